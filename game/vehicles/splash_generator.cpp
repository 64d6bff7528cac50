/*
 * Polls the object's position every 0.2 seconds and disturbs the ocean when a fast move carries
 * the offset point under the surface.
 */
#include "game/vehicles/splash_generator.h"

#include "engine/core/engine.h"
#include "kit/water/ocean.h"

namespace sky {

void SplashGenerator::Awake() {
    ocean = kit::Ocean::Main();
    if (!ocean) ocean = FindObjectOfType<kit::Ocean>();
    speed = 0;
    lastPosition = transform().position();
    InvokeRepeating(&SplashGenerator::Check, 0.1f, 0.2f);
}

void SplashGenerator::Check() {
    const Vector3 position = transform().position();
    // Twice the distance from the stored position: 1.5 metres just passes the threshold, and 7.5
    // or more gives the full strength of 0.5.
    speed = 2.f * Distance(lastPosition, position);
    if (speed < 3.f) return;
    if (kit::Ocean* o = ocean.Get()) {
        const Vector3 q = position + transform().rotation() * offset;
        const float w = o->GetWaterHeight(q);
        if (q.y < w && lastPosition.y > w) o->RegisterInteraction(q, Clamp01(speed / 15.f) * 0.5f);
    }
    lastPosition = position;
}

}  // namespace sky
