#pragma once
// Hides an auxiliary mesh (a buoyancy hull, a collision stand-in): when created it removes its object's
// mesh renderer, then itself.
#include "engine/core/object.h"

namespace sky {

class Proxies : public Behaviour {
public:
    void Awake() override;
};

}  // namespace sky
