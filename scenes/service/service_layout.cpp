/*
 * Holds the car-service levels as a constant table and turns one row into the positions and boxes
 * of a garage. ServiceLevel picks the row by mode and level, and MakeGaragePlan combines its lane
 * width, bays and offsets with the fixed hall constants from the header. The result is plain data:
 * no objects are created and no state changes, so the same row gives the same plan each time.
 * Travel runs towards smaller z, so "before" something means a larger z.
 */
#include "scenes/service/service_layout.h"

#include <algorithm>

namespace sky::service {
namespace {

using enum BayKind;

// The thirty levels. Each mode's bay counts follow the level selection's task icons; harder modes
// have narrower lanes and more hurdles along the walls.
const std::vector<ServiceLevelRow> kLevels = {
    // ---- easy: 10 m lanes ----
    {1, 1, 10.f, {Paint}, {45, 20, -20, -45}, {0, -30}, {{3.6f, 30, 1.2f}}},
    {1, 2, 10.f, {Paint, Washing}, {45, 0, -45}, {2, 0}, {{-3.6f, 37, 1.2f}}},
    {1, 3, 10.f, {Paint, Washing}, {45, 38, 0, -45}, {-2, -38}, {{3.6f, 0, 1.2f}, {-3.6f, -44, 1.2f}}},
    {1, 4, 10.f, {Paint, Washing}, {45, 0, -38}, {2, 38}, {{3.6f, 44, 1.2f}, {-3.6f, 0, 1.2f}}},
    {1, 5, 10.f, {Paint, Washing}, {38, 0, -38}, {-2, 0}, {{-3.6f, 44, 1.2f}, {3.6f, -37, 1.2f}}},
    {1, 6, 10.f, {Paint, Washing}, {45, 38, -38, -45}, {2, -44}, {{3.6f, 37, 1.2f}, {-3.6f, 0, 1.2f}}},
    {1,
     7,
     10.f,
     {Paint, Washing, Lifter},
     {45, 15, -15, -45},
     {-2, 15},
     {{3.6f, 44, 1.2f}, {-3.6f, -15, 1.2f}}},
    {1, 8, 10.f, {Paint, Washing, Lifter}, {45, 38, -38}, {2, -15}, {{-3.6f, 15, 1.2f}, {3.6f, -44, 1.2f}}},
    {1,
     9,
     10.f,
     {Paint, Washing, Lifter},
     {38, 15, -15, -38},
     {-2, 44},
     {{3.6f, 15, 1.2f}, {-3.6f, -37, 1.2f}}},
    {1,
     10,
     10.f,
     {Paint, Washing, Lifter},
     {45, 15, -15, -45},
     {2, -38},
     {{-3.6f, 44, 1.2f}, {3.6f, -15, 1.2f}}},
    // ---- medium: 8.5 m lanes ----
    {2,
     1,
     8.5f,
     {Paint, Washing},
     {45, 0, -45},
     {-1.8f, 38},
     {{2.8f, 44, 1.2f}, {-2.8f, 0, 1.2f}, {2.8f, -37, 1.2f}}},
    {2,
     2,
     8.5f,
     {Paint, Washing},
     {45, 38, -38, -45},
     {1.8f, 0},
     {{-2.8f, 44, 1.2f}, {2.8f, 0, 1.2f}, {-2.8f, -44, 1.2f}}},
    {2,
     3,
     8.5f,
     {Paint, Washing, Lifter},
     {45, 15, -15},
     {-1.8f, -38},
     {{2.8f, 44, 1.2f}, {-2.8f, 15, 1.2f}, {2.8f, -15, 1.2f}}},
    {2,
     4,
     8.5f,
     {Paint, Washing, Lifter},
     {38, 15, -15, -38},
     {1.8f, 44},
     {{-2.8f, 37, 1.2f}, {2.8f, 15, 1.2f}, {-2.8f, -44, 1.2f}}},
    {2,
     5,
     8.5f,
     {Paint, Washing, Lifter},
     {45, 15, -45},
     {-1.8f, -15},
     {{2.8f, 44, 1.2f}, {-2.8f, 15, 1.2f}, {2.8f, -37, 1.2f}, {-2.8f, -44, 1.2f}}},
    {2,
     6,
     8.5f,
     {Paint, Washing, Lifter},
     {45, 38, -15, -38},
     {1.8f, 15},
     {{-2.8f, 44, 1.2f}, {2.8f, 37, 1.2f}, {-2.8f, -15, 1.2f}, {2.8f, -44, 1.2f}}},
    {2,
     7,
     8.5f,
     {Paint, Washing, Lifter, Oil},
     {45, 0, -45},
     {-1.8f, 38},
     {{2.8f, 44, 1.2f}, {-2.8f, 0, 1.2f}, {2.8f, -37, 1.2f}, {-2.8f, -44, 1.2f}}},
    {2,
     8,
     8.5f,
     {Paint, Washing, Lifter, Oil},
     {38, 0, -38},
     {1.8f, -44},
     {{-2.8f, 44, 1.2f}, {2.8f, 20, 1.2f}, {-2.8f, -20, 1.2f}, {2.8f, -37, 1.2f}}},
    {2,
     9,
     8.5f,
     {Paint, Washing, Lifter, Oil},
     {45, 20, -20, -45},
     {-1.8f, 0},
     {{2.8f, 37, 1.2f}, {-2.8f, 20, 1.2f}, {2.8f, 0, 1.2f}, {-2.8f, -37, 1.2f}}},
    {2,
     10,
     8.5f,
     {Paint, Washing, Lifter, Oil},
     {45, 38, -38, -45},
     {1.8f, 20},
     {{-2.8f, 44, 1.2f}, {2.8f, 20, 1.2f}, {-2.8f, 0, 1.2f}, {2.8f, -20, 1.2f}}},
    // ---- hard: 7 m lanes ----
    {3,
     1,
     7.f,
     {Paint, Washing, Lifter},
     {45, 15, -15, -45},
     {-1.4f, 38},
     {{2.2f, 44, 1.2f}, {-2.2f, 15, 1.2f}, {2.2f, -15, 1.2f}, {-2.2f, -37, 1.2f}, {2.2f, -44, 1.2f}}},
    {3,
     2,
     7.f,
     {Paint, Washing, Lifter},
     {45, 38, -38},
     {1.4f, -15},
     {{-2.2f, 44, 1.2f}, {2.2f, 37, 1.2f}, {-2.2f, 15, 1.2f}, {2.2f, -37, 1.2f}, {-2.2f, -44, 1.2f}}},
    {3,
     3,
     7.f,
     {Paint, Washing, Lifter},
     {38, 15, -15, -38},
     {-1.4f, 44},
     {{2.2f, 37, 1.2f},
      {-2.2f, 15, 1.2f},
      {2.2f, -15, 1.2f},
      {-2.2f, -37, 1.2f},
      {2.2f, -44, 1.2f},
      {-2.2f, 44, 1.2f}}},
    {3,
     4,
     7.f,
     {Paint, Washing, Lifter, Oil},
     {45, 0, -45},
     {1.4f, 20},
     {{-2.2f, 44, 1.2f}, {2.2f, 37, 1.2f}, {-2.2f, 0, 1.2f}, {2.2f, -20, 1.2f}, {-2.2f, -44, 1.2f}}},
    {3,
     5,
     7.f,
     {Paint, Washing, Lifter, Oil},
     {38, 0, -38},
     {-1.4f, -20},
     {{2.2f, 44, 1.2f}, {-2.2f, 20, 1.2f}, {2.2f, 0, 1.2f}, {-2.2f, -37, 1.2f}, {2.2f, -44, 1.2f}}},
    {3,
     6,
     7.f,
     {Paint, Washing, Lifter, Oil},
     {45, 20, -20, -45},
     {1.4f, 0},
     {{-2.2f, 44, 1.2f},
      {2.2f, 37, 1.2f},
      {-2.2f, 20, 1.2f},
      {2.2f, -20, 1.2f},
      {-2.2f, -37, 1.2f},
      {2.2f, -44, 1.2f}}},
    {3,
     7,
     7.f,
     {Paint, Washing, Lifter, Oil},
     {45, 38, -38, -45},
     {-1.4f, 20},
     {{2.2f, 44, 1.2f},
      {-2.2f, 37, 1.2f},
      {2.2f, 20, 1.2f},
      {-2.2f, 0, 1.2f},
      {2.2f, -20, 1.2f},
      {-2.2f, -44, 1.2f}}},
    {3,
     8,
     7.f,
     {Paint, Washing, Lifter, Oil},
     {45, 0, -45},
     {1.4f, -38},
     {{-2.2f, 44, 1.2f},
      {2.2f, 37, 1.2f},
      {-2.2f, 20, 1.2f},
      {2.2f, 0, 1.2f},
      {-2.2f, -20, 1.2f},
      {2.2f, -37, 1.2f}}},
    {3,
     9,
     7.f,
     {Paint, Washing, Lifter, Oil},
     {38, 20, -20, -38},
     {-1.4f, 0},
     {{2.2f, 44, 1.2f},
      {-2.2f, 37, 1.2f},
      {2.2f, 20, 1.2f},
      {-2.2f, -20, 1.2f},
      {2.2f, -37, 1.2f},
      {-2.2f, -44, 1.2f}}},
    {3,
     10,
     7.f,
     {Paint, Washing, Lifter, Oil},
     {45, 38, 0, -38, -45},
     {1.4f, 20},
     {{-2.2f, 44, 1.2f},
      {2.2f, 37, 1.2f},
      {-2.2f, 20, 1.2f},
      {2.2f, 0, 1.2f},
      {-2.2f, -20, 1.2f},
      {2.2f, -37, 1.2f},
      {-2.2f, -44, 1.2f}}},
};

// Gate 1 stands at z = 52, so its trigger begins at 64. The car starts at 62 and is therefore
// inside that trigger from the outset.
constexpr float kGateTriggerAhead = 12.f;  // metres before a gate where it starts opening
constexpr float kGateTriggerBehind = 5.f;  // metres past it where it closes again
// The walls are added outside the lane, so a change here leaves the drivable width as it is.
constexpr float kWallThickness = 0.6f;

}  // namespace

// BuildBay cuts the first 11 characters, "YellowRing_", off this name to label the bay, so every
// name must keep that prefix. The views point at string literals and stay valid for the whole run.
std::string_view BayRingName(BayKind kind) {
    switch (kind) {
        case Paint:
            return "YellowRing_Paint";
        case Washing:
            return "YellowRing_Washing";
        case Lifter:
            return "YellowRing_Lifter";
        case Oil:
            return "YellowRing_Oil";
        case Engine:
            return "YellowRing_Engine";
    }
    // Reached only by a value outside the enum. The empty view would make BuildBay's substr(11)
    // throw, so a new BayKind needs its own case above.
    return {};
}

// The table is filled during static initialisation, so do not call this from another file's static
// initialiser, which may run earlier.
const std::vector<ServiceLevelRow>& ServiceLevels() { return kLevels; }

// Finds the row by position alone and never reads the row's own mode and level fields, so the
// table must keep ten rows per mode in ascending order. Mode 2, level 3 gives index 10 + 2 = 12;
// mode 0, level 15 is clamped to mode 1, level 10 and gives index 9.
const ServiceLevelRow& ServiceLevel(int mode, int level) {
    const int m = std::clamp(mode, 1, 3), l = std::clamp(level, 1, 10);
    return kLevels[static_cast<size_t>((m - 1) * 10 + (l - 1))];
}

// Boxes are given as centre and full size, so each height below is half the box's height added to
// its base. The row is used as it is: offsets are not checked against the lane width, and a star
// or hurdle placed too far out would land in a wall.
GaragePlan MakeGaragePlan(const ServiceLevelRow& row) {
    GaragePlan p;
    p.laneWidth = row.laneWidth;
    const float half = row.laneWidth * 0.5f;
    // With the hall from z = 70 to -78, length is 148 and midZ is -4.
    const float length = kHallStartZ - kHallEndZ, midZ = (kHallStartZ + kHallEndZ) * 0.5f;
    p.start = {kLaneX, kFloorY, kStartZ};
    // Centred at half of kFloorY with a thickness of kFloorY, the slab spans y = 0 to 0.5, which
    // puts its top at kFloorY. The extra 20 m reach 10 m past the hall on each side, so the walls
    // stand on floor too.
    p.floor = {{kLaneX, kFloorY * 0.5f, midZ}, {row.laneWidth + 20.f, kFloorY, length + 20.f}};
    // Shifting each wall outwards by half its thickness puts its inner face exactly on the lane's
    // edge: in a 10 m lane the centre is 5.3 m out and the face 5 m out.
    for (const float side : {-1.f, 1.f})
        p.walls.push_back(
            {{kLaneX + side * (half + kWallThickness * 0.5f), kFloorY + kWallHeight * 0.5f, midZ},
             {kWallThickness, kWallHeight, length}});
    // The end walls lie just outside the hall as well, this one centred at z = -78.3 with its face
    // at -78. Two extra thicknesses of width, 11.2 m for a 10 m lane, cover the ends of the side
    // walls and close the corners.
    p.walls.push_back({{kLaneX, kFloorY + kWallHeight * 0.5f, kHallEndZ - kWallThickness * 0.5f},
                       {row.laneWidth + 2 * kWallThickness, kWallHeight, kWallThickness}});
    p.walls.push_back({{kLaneX, kFloorY + kWallHeight * 0.5f, kHallStartZ + kWallThickness * 0.5f},
                       {row.laneWidth + 2 * kWallThickness, kWallHeight, kWallThickness}});

    // Here from is the larger z, because the car arrives from there, and from - to stays positive
    // as a size. For gate 1 they are 64 and 47, giving a box 17 m long centred at 55.5.
    const auto gateTrigger = [&](float z) {
        const float from = z + kGateTriggerAhead, to = z - kGateTriggerBehind;
        return Box{{kLaneX, kFloorY + 1.f, (from + to) * 0.5f}, {row.laneWidth, 2.f, from - to}};
    };
    p.gate1Trigger = gateTrigger(kGate1Z);
    p.gate2Trigger = gateTrigger(kGate2Z);
    p.gate1 = {kLaneX, kFloorY, kGate1Z};
    p.gate2 = {kLaneX, kFloorY, kGate2Z};

    const float n = static_cast<float>(row.bays.size());
    for (size_t i = 0; i < row.bays.size(); ++i) {
        // Splits the stretch from kBaysFrom to kBaysTo into equal slots and takes each slot's
        // middle. Two bays land at 20 and -20, four at 30, 10, -10 and -30. A row without bays
        // skips the loop, so n = 0 is never divided by.
        const float z = kBaysFrom - (static_cast<float>(i) + 0.5f) * (kBaysFrom - kBaysTo) / n;
        // The trigger sits 1 m towards the start and is 1.5 m deep, covering z + 0.25 to z + 1.75,
        // so an arriving car meets it before the bay's centre.
        const Vector3 c{kLaneX, kFloorY, z};
        // The ring is short, so the car stops near the bay's middle.
        p.bays.push_back(
            {row.bays[i], c, {{kLaneX, kFloorY + 1.f, z + 1.f}, {row.laneWidth - 1.f, 2.f, 1.5f}}});
    }
    // Rings and the star are left at floor height; BuildGarage lifts them when it places the
    // objects.
    for (const float z : row.rings) p.rings.push_back({kLaneX, kFloorY, z});
    // The row's star is a Vector2 whose y holds the distance along the hall, so it goes into z
    // here.
    p.star = {kLaneX + row.star.x, kFloorY, row.star.y};
    // Only the width comes from the row; height and depth are fixed at 1 m, and the half metre
    // above the floor makes the hurdle stand on it. An offset of 3.6 with width 1.2 covers 3.0 to
    // 4.2 m from the centre line, leaving 0.8 m to the wall of a 10 m lane.
    for (const HurdleRow& h : row.hurdles)
        p.hurdles.push_back({{kLaneX + h.x, kFloorY + 0.5f, h.z}, {h.width, 1.f, 1.f}});
    // Three metres deep around kDestinationZ, this covers z = -68.24 to -71.24 and ends well short
    // of the end wall at -78.
    p.destination = {{kLaneX, kFloorY + 1.f, kDestinationZ}, {row.laneWidth - 1.f, 2.f, 3.f}};
    return p;
}

}  // namespace sky::service
