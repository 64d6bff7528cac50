#pragma once
// CharacterRotation turns a displayed character (a skin on a stand) about its own vertical axis: while
// the first touch on the screen moves, by its horizontal drag in pixels x `speed` x -0.8 degrees per
// second of frame time (dragging right turns it left); otherwise slowly, `speed` x -0.1 degrees a second.
#include "engine/core/object.h"

namespace sky {

class CharacterRotation : public Behaviour {
public:
    float speed = 2;
    Ref<GameObject> target;  // not read

    void Update() override;
};

}  // namespace sky
