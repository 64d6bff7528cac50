#pragma once
// "Showcase": a street corner that shows off the renderer. Buildings with window facades along a
// road, a car and a character built from parts, a fountain of particles, a marker icon over a
// mission spot, the gradient sky, sun and fog. The benchmark adds a city block of boxes and traffic.
#include <functional>

#include "engine/core/object.h"

namespace sky {

struct ShowcaseOptions {
    int cityBoxes = 0;    // extra static boxes in a grid of blocks behind the street
    int movers = 0;       // extra cars driving loops through the view
    int trafficCars = 3;  // cars driving along the street
    // Let the player turn the view: drag to orbit the street's focal point, scroll to zoom; after a
    // second without input it turns slowly by itself (CameraRotate). The registered scene has it on.
    bool orbitCamera = false;
};

// Register the "Showcase" scene by name. Call once at start-up (no static registration).
void RegisterShowcaseScene();
// Build the showcase into the running engine's active scene.
void BuildShowcase(const ShowcaseOptions& options = {});

// The UI may add its widget panel: set a builder and the scene calls it with the object tagged
// "MainCanvas" once the world is built. Set at start-up; it lasts for the process like the scene list.
void SetShowcaseUiBuilder(std::function<void(GameObject& canvasParent)> build);

}  // namespace sky
