#pragma once
// A cash pick-up left where a civilian died. The player takes it by touching it on foot or flying, in a
// car or on a motorbike (root tag "Player", "Driving" or "Biker") and gets 100 to 499 cash. Anything else
// touching it first makes it disappear 10 s later, unless the player takes it before then.
#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace sky {

class Collider;
class SoundController;

class PickUp_Script : public Behaviour {
public:
    // Amounts are drawn from [kMinCash, kMaxCash).
    static constexpr int kMinCash = 100;
    static constexpr int kMaxCash = 500;
    // Seconds a pick-up touched by something else than the player lives on.
    static constexpr float kExpireDelay = 10.f;

    // The amount granted; drawn when the pick-up is collected.
    int cash = 0;
    Ref<SoundController> sC;

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace sky
