#pragma once
// The cash pick-up that PickUpManager.cashPickUp copies where a civilian dies: a green banknote with a
// "$" on both faces, spinning and bobbing above the ground, a few golden sparkles, and a trigger the
// player walks or drives through.
//
// Layout: root "CashPickUp(Clone)" (trigger BoxCollider, kinematic Rigidbody, PickUp_Script) with the
// children "Note" (MeshRenderer, PickUpSpin) and "Sparkle" (ParticleSystem). The root never moves; its
// body is there so the trigger also reports the ground and bodies at rest it lies on (the 10 s expiry).
// Only the note turns.
#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace sky {

// Turns its object about the world up axis and bobs it up and down around its start height.
class PickUpSpin : public Behaviour {
public:
    float degreesPerSecond = 150.f;
    float bobHeight = 0.08f;  // metres above and below the rest height
    float bobSpeed = 2.5f;    // radians of bob phase per second

    void Start() override;
    void Update() override;

private:
    float restY_ = 0;
    float phase_ = 0;
};

// Size of the pick-up's trigger volume, metres: large enough to catch a car driving over it.
inline constexpr Vector3 kCashPickUpTriggerSize{1.2f, 1.6f, 1.2f};

// Return the cash pick-up template.
Template CashPickUpTemplate();

}  // namespace sky
