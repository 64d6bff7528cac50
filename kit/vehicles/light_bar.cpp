/*
 * Flashes two lamps in turn: Update wraps a timer at `period`, turns red white for the first half
 * and blue for the second, and dims both when flashing is off.
 */
#include "kit/vehicles/light_bar.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/render/mesh_renderer.h"

namespace sky::kit {

namespace {
constexpr Color kDim{0.25f, 0.25f, 0.25f, 1.f};
}

void LightBar::Update() {
    if (flashing && period > 0) {
        t_ = std::fmod(t_ + Time::deltaTime(), period);
        redLit_ = t_ < 0.5f * period;
    } else {
        redLit_ = false;
    }
    if (MeshRenderer* r = red.Get()) r->color = flashing && redLit_ ? Color::White() : kDim;
    if (MeshRenderer* b = blue.Get()) b->color = flashing && !redLit_ ? Color::White() : kDim;
}

}  // namespace sky::kit
