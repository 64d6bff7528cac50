/*
 * Puts the shared fog, ambient and sky values back to the same defaults the header starts them
 * with.
 */
#include "engine/render/render_settings.h"

#include "engine/core/statics.h"

namespace sky {

SKY_STATIC_RESET { RenderSettings::Reset(); }

void RenderSettings::Reset() {
    fog = false;
    fogColor = {0.75f, 0.85f, 0.95f, 1.f};
    fogDensity = 0.01f;
    ambientLight = {0.42f, 0.45f, 0.5f, 1.f};
    skybox.reset();
}

}  // namespace sky
