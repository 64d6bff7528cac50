#pragma once
// The police car's roof lights: the red and the blue half flash in turn while `flashing` is on.
#include "engine/core/object.h"

namespace sky {
class MeshRenderer;
}

namespace sky::kit {

class LightBar : public Behaviour {
public:
    Ref<MeshRenderer> red, blue;
    bool flashing = true;
    float period = 0.5f;  // seconds for one red-blue cycle

    // Return true while the red half is lit.
    bool redLit() const { return redLit_; }

    void Update() override;

private:
    float t_ = 0;
    bool redLit_ = true;
};

}  // namespace sky::kit
