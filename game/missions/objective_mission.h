#pragma once
// On the objective panel: the mini-map of the HUD hides while the panel is open, so the two never
// overlap, and comes back when the panel closes.
#include "engine/core/object.h"

namespace sky {

class ObjectiveMission : public Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace sky
