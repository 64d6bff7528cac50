#pragma once
// The sea of a scene: a WaveField on the game clock. Floating bodies ask it for the height at a point,
// splashes register interactions with it, and an OceanSurface draws it.
//
// One per scene (Ocean::Main() is the one woken first that still lives). Heights follow game time
// (Time::time(), the fixed step's time inside FixedUpdate), so a paused game has a still sea and a
// run with the same frames gives the same sea.
#include "engine/core/instance_ref.h"
#include "engine/core/object.h"
#include "kit/water/wave_field.h"

namespace sky::kit {

class Ocean : public Behaviour {
public:
    WaveField field;

    // Return the first live ocean woken, or nullptr.
    static Ocean* Main();

    // Return the water height (world y) under a world point, now.
    float GetWaterHeight(const Vector3& p) const;
    // Return the height and the up-facing normal under a world point, now.
    WaterSample GetWaterSample(const Vector3& p) const;
    // Register a splash at `p` with `strength` 0..1: a ring runs out from it and dies away.
    void RegisterInteraction(const Vector3& p, float strength);
    // Return the clock the heights are taken at (seconds).
    float now() const;

    void Awake() override;
    void Update() override;

private:
    static inline InstanceRef<Ocean> main_;
};

// The sea a small harbour gets: a long swell from the south and two shorter chops across it, about
// 0.3 m from trough to crest.
std::vector<Wave> HarbourWaves();

}  // namespace sky::kit
