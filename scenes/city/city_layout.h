#pragma once
// The open city as data: a road grid with junctions carrying the road nodes, pavements, blocks of
// buildings, parks, a harbour with open water, a helipad, police posts, start positions and parked
// vehicles. Pure data from a seed, so the scene, the navmesh and the tests agree on where things are.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace sky::city {

struct Box {
    Vector3 center;
    Vector3 size;
    float yaw = 0;  // degrees about Y
};

// Downtown buildings that stand out on the skyline.
enum class Landmark : uint8_t { None, SpireTower, GlassTower, DomeHall };

struct Building {
    Box box;
    int style = 0;  // picks the facade colours and texture
    Landmark landmark = Landmark::None;
};

struct Rect {
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    float Width() const { return maxX - minX; }
    float Depth() const { return maxZ - minZ; }
    Vector3 Center(float y = 0) const { return {(minX + maxX) * 0.5f, y, (minZ + maxZ) * 0.5f}; }
    bool Contains(float x, float z) const { return x >= minX && x <= maxX && z >= minZ && z <= maxZ; }
};

// A junction of the road grid. Links are indices of neighbouring nodes along a road.
struct RoadNode {
    Vector3 position;
    std::vector<int> links;
    int lanesPerDirection = 2;
};

struct Placement {
    Vector3 position;
    float yaw = 0;
};

struct Tree {
    Vector3 position;
    float height = 6;
};

struct CityLayout {
    // Grid
    int blocksX = 0, blocksZ = 0;
    float blockSize = 0;      // kerb to kerb of a block
    float roadWidth = 0;      // kerb to kerb of a road
    float pavementWidth = 0;  // inside each block, along its kerb
    float laneWidth = 0;
    float pavementHeight = 0;
    Rect bounds;                      // the land
    std::vector<float> roadX, roadZ;  // centre lines of the north-south and east-west roads

    std::vector<RoadNode> nodes;
    std::vector<Rect> blocks;  // every block, pavement included
    std::vector<Rect> parks;   // blocks kept green
    Rect downtown;             // the blocks of tall buildings in the middle
    std::vector<Building> buildings;
    std::vector<Tree> trees;

    // Harbour: a quay at road level between the south road and the water (its west end a sand
    // beach), open water south of the land, and piers whose decks are flush with the quay.
    Rect quay;
    Rect beach;
    Rect water;
    float waterLevel = -1.5f;
    std::vector<Box> piers;

    // Street furniture on the pavements: lamps along the kerbs, traffic lights on two corners of every
    // junction where three or four roads meet. Yaw turns the lamp's arm (or the light's face) to the road.
    std::vector<Placement> streetLamps;
    std::vector<Placement> trafficLights;

    Placement helipad;
    std::vector<Placement> policePosts;   // two
    std::vector<Placement> playerStarts;  // at least five, on pavements
    std::vector<Placement> parkedCars;
    std::vector<Placement> parkedBikes;

    // Mission markers and the two motorbike routes.
    std::vector<Placement> missionStarts;          // start points 1, 2 (bike routes), 3 (rampage)
    std::vector<std::vector<Vector3>> bikeRoutes;  // about eight route points each, on the road
    Vector3 RoadPoint(int ix, int iz, float y = 0) const { return {roadX[ix], y, roadZ[iz]}; }
    int NodeAt(int ix, int iz) const { return iz * static_cast<int>(roadX.size()) + ix; }
};

struct CitySettings {
    uint32_t seed = 7;
    int blocksX = 12, blocksZ = 12;
    float blockSize = 116, roadWidth = 14, pavementWidth = 4, laneWidth = 3.5f;
    float quayWidth = 24;
    float pavementHeight = 0.15f;  // kerb height: pavements and blocks stand this far above the road
};

CityLayout GenerateCity(const CitySettings& settings = {});

}  // namespace sky::city
