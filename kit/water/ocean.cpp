/*
 * Puts the wave field on the game clock: queries, new rings and their expiry all take their time
 * from now(), so ring ages and wave phases share one time base.
 */
#include "kit/water/ocean.h"

#include "engine/core/time.h"

namespace sky::kit {

Ocean* Ocean::Main() { return main_.Get(); }

void Ocean::Awake() { main_.Claim(*this); }

float Ocean::now() const { return Time::time(); }

float Ocean::GetWaterHeight(const Vector3& p) const { return field.Height(p.x, p.z, now()); }

WaterSample Ocean::GetWaterSample(const Vector3& p) const { return field.Sample(p.x, p.z, now()); }

// The field clamps strength to 0..1, ignores anything under 0.001 and drops its oldest ring when
// full.
void Ocean::RegisterInteraction(const Vector3& p, float strength) { field.AddRing(p, strength, now()); }

// Heights don't depend on this running promptly, since the field already skips rings past their
// lifetime.
void Ocean::Update() { field.Expire(now()); }

// Amplitudes sum to 0.157 m, so trough to crest stays within 0.314 m.
std::vector<Wave> HarbourWaves() {
    return {
        {.direction = 8, .wavelength = 24, .amplitude = 0.08f, .phase = 0},
        {.direction = 40, .wavelength = 9, .amplitude = 0.04f, .phase = 1.3f},
        {.direction = -35, .wavelength = 5.5f, .amplitude = 0.025f, .phase = 2.1f},
        {.direction = 75, .wavelength = 3.2f, .amplitude = 0.012f, .phase = 0.7f},
    };
}

}  // namespace sky::kit
