#pragma once
// The built shapes that follow from a city layout: road pieces, crossings, the grass margins and the
// hedge round the land, the sea wall and pier rails, and the structures of the helipad and police-post
// blocks. The world builder draws and collides them and the navmesh is made from the same shapes, so
// what a pedestrian walks round is what a car bumps into.
#include <vector>

#include "scenes/city/city_layout.h"

namespace sky::city {

// A police post: the station stands behind the point where policemen appear, facing the apron.
struct PostPlan {
    Placement spawn;  // in front of the station, on the apron (the layout's post position)
    Box station;      // the building
    Box sign;         // the blue sign over the door
    Box apron;        // the parking apron (a thin slab on the block)
    Box driveway;     // from the apron out to the kerb
    std::vector<Placement> parkedPoliceCars;
};

struct HelipadPlan {
    Box pad;       // the landing pad, tagged "Street"
    Box terminal;  // a low building beside it
    Vector3 windsock{0, 0, 0};
};

struct CityPlan {
    std::vector<Box> roadSegments;  // between junctions; local Z runs along the road
    std::vector<Box> junctions;
    std::vector<Box> crossings;  // zebra crossings where a road meets a junction; local Z along the road
    std::vector<Rect> margins;   // grass strips between the outer roads and the edge of the land
    std::vector<Box> hedges;     // round the land on the west, north and east
    std::vector<Box> seaWall;    // along the quay's water edge, open at the piers
    std::vector<Box> pierRails;
    std::vector<PostPlan> posts;
    HelipadPlan helipad;
    // Blocks that are neither parks nor built up (the helipad and the posts): grass round their structures.
    std::vector<Rect> specialBlocks;
};

CityPlan MakeCityPlan(const CityLayout& layout);

// Return the world position of a point given in a placement's own frame (x right, z forward).
Vector3 AtPlacement(const Placement& p, const Vector3& local);

}  // namespace sky::city
