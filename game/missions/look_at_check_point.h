#pragma once
// An arrow that keeps pointing at the current route point (the object tagged "CheckPoint"). With no
// route point showing it keeps its last orientation.
#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace sky {

class LookAtCheckPoint : public Behaviour {
public:
    // The route point pointed at; looked up every frame.
    Ref<GameObject> target;

    void Update() override;
};

}  // namespace sky
