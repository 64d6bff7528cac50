#pragma once
// The car-service levels as data: one row per level of each mission mode (easy, medium, hard, ten
// each), and the garage plan worked out of a row, which the scene builds and the tests check.
//
// The hall runs along -Z on the lane x = kLaneX: the car starts at z = kStartZ, passes "Gate_1", the
// bays in task order (paint, washing, lifter, oil, engine; a level uses the first ones), "Gate_2" and
// parks at the destination, whose spot is PlayerController's parking position. The floor's top is
// kFloorY, so the parked car stands on it.
#include <array>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace sky::service {

enum class BayKind { Paint, Washing, Lifter, Oil, Engine };
inline constexpr int kBayKinds = 5;

// Return the bay's trigger name ("YellowRing_Paint", ...).
std::string_view BayRingName(BayKind kind);

struct HurdleRow {
    float x;      // metres off the lane's centre line (+ right when looking down the hall)
    float z;      // metres along the hall
    float width;  // metres across
};

struct ServiceLevelRow {
    int mode;         // 1 easy, 2 medium, 3 hard
    int level;        // 1..10
    float laneWidth;  // metres between the hall's walls
    std::vector<BayKind> bays;
    std::vector<float> rings;  // z of each green ring on the centre line
    Vector2 star;              // (x off the centre line, z)
    std::vector<HurdleRow> hurdles;
};

// Return all thirty rows, mode by mode, level by level.
const std::vector<ServiceLevelRow>& ServiceLevels();
// Return the row of `mode` (1..3) and `level` (1..10); out-of-range values read as the nearest row.
const ServiceLevelRow& ServiceLevel(int mode, int level);

inline constexpr float kLaneX = -5.01f;
inline constexpr float kFloorY = 0.5f;
inline constexpr float kStartZ = 62.f;
inline constexpr float kGate1Z = 52.f;
inline constexpr float kBaysFrom = 40.f, kBaysTo = -40.f;  // the stretch the bays share
inline constexpr float kBayLength = 7.f;
inline constexpr float kGate2Z = -52.f;
inline constexpr float kDestinationZ = -69.74f;
inline constexpr float kHallEndZ = -78.f, kHallStartZ = 70.f;
inline constexpr float kWallHeight = 4.f;

struct Box {
    Vector3 center;
    Vector3 size;
};

struct BayPlan {
    BayKind kind;
    Vector3 center;  // on the floor
    Box ring;        // the trigger
};

struct GaragePlan {
    float laneWidth = 0;
    Vector3 start;  // the car's start, facing -Z
    Box floor;
    std::vector<Box> walls;
    Box gate1Trigger, gate2Trigger;
    Vector3 gate1, gate2;  // the gates' closed centres
    std::vector<BayPlan> bays;
    std::vector<Vector3> rings;
    Vector3 star;
    std::vector<Box> hurdles;
    Box destination;
};

// Return the garage of `row`.
GaragePlan MakeGaragePlan(const ServiceLevelRow& row);

}  // namespace sky::service
