#pragma once
// Keeps a rickshaw's visible front wheel turned like its steering wheel collider, every physics step.
#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace sky {

class RikshawFrontWheel : public Behaviour {
public:
    // The object whose local rotation the visible wheel copies; set up in the scene.
    Ref<GameObject> wheelCollider;

    void FixedUpdate() override;
};

}  // namespace sky
