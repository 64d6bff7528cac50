#pragma once
// TimedDestroy removes its object a fixed time of game time after the object becomes active (spent
// effects, casings, debris). Deactivating the object stops the wait; activating it again starts anew.
#include "engine/core/object.h"

namespace sky {

class TimedDestroy : public Behaviour {
public:
    float _destroyDelay = 5;  // seconds from activation to removal

    void OnEnable() override;

private:
    Routine DestroyLater();
};

}  // namespace sky
