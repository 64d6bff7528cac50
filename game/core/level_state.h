#pragma once
// The open city's play state and the way the player moves, read by every in-level component.
#include <cstdint>

namespace sky {

// What the level is doing. Free roaming is Default; the timed offers and the police run only there.
enum class LevelState : int32_t {
    Default = 0,             // free roaming, no mission running
    Start = 1,               // a route mission from a start point is running
    Complete = 2,            // a mission was completed; the level-complete screen is up
    Failed = 3,              // a mission was failed or the player died; a game-over screen is up
    RampageStart = 4,        // a rampage (kill-counting) mission is running
    TargetMissionStart = 5,  // declared; nothing enters it
    FlyingMission = 6,       // a flying mission is running
};

// How the player moves. The vehicle kit sets the first three as the player gets in and out; the
// flying hero switches between Walk and Fly.
enum class PlayerState : int32_t {
    CarDrive = 0,
    BikeDrive = 1,
    Walk = 2,
    Fly = 3,
};

}  // namespace sky
