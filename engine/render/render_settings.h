#pragma once
// Scene-wide look: fog, ambient light and the sky. A scene's builder sets them; they return to their
// defaults when a scene unloads, so one scene's fog never leaks into the next.
#include "engine/core/math.h"
#include "engine/render/material.h"

namespace sky {

class RenderSettings {
public:
    static inline bool fog = false;
    static inline Color fogColor = {0.75f, 0.85f, 0.95f, 1.f};
    // Exponential-squared fog: the share of colour kept at distance d is exp(-(density * d)^2).
    static inline float fogDensity = 0.01f;
    static inline Color ambientLight = {0.42f, 0.45f, 0.5f, 1.f};
    // The sky drawn behind everything by cameras that clear to the sky; a Shading::Sky material.
    // Null draws the camera's background colour.
    static inline MaterialPtr skybox;

    // Put every value back to its default.
    static void Reset();
};

}  // namespace sky
