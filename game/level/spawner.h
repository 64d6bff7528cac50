#pragma once
// Spawner: a spawn area. Every `TimeSpawn` seconds of game time, while fewer than `ObjectCount` objects
// tagged "Enemy" exist, it drops a copy of `ObjectSpawn` 20 m above a random point of the square of
// half-size `Radiun` round itself, scaled up by a random whole factor of 5..19. It hides its own
// renderer when the level starts (the area is drawn only in the editor's sense: not in play).
#include <cstdint>

#include "engine/core/engine.h"

namespace sky {

class Spawner : public Behaviour {
public:
    static constexpr float kDropHeight = 20.f;           // metres above the spawner
    static constexpr int kMinScale = 5, kMaxScale = 20;  // half-open: 5..19

    Template ObjectSpawn;     // scene: what is spawned
    float timeSpawnTemp = 0;  // game time of the last spawn
    float TimeSpawn = 20;     // seconds between spawns
    float ObjectCount = 0;    // scene: no spawning while this many "Enemy" objects exist
    int32_t Radiun = 0;       // scene: half-size of the square area, metres

    void Start() override;
    void Update() override;
};

}  // namespace sky
