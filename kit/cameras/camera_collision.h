#pragma once
// Keeping a camera out of walls and out of the body it follows: what the on-foot and the chase
// cameras share.
#include <cstdint>
#include <vector>

#include "engine/core/object.h"

namespace sky {
class Camera;
class MeshRenderer;
}  // namespace sky

namespace sky::kit {

// Return how far (metres, 0..length) the camera may sit from `from` along the unit `dir`: a sphere of
// `radius` swept that way, stopped by the first collider outside `own`'s hierarchy (its own body,
// wheels and rider are looked past). When the sphere already overlaps a wall at `from` (the sweep would
// not see that wall), a thin ray stands in and the camera stops `radius` short of what it meets.
float ClearDistance(const Vector3& from, const Vector3& dir, float length, float radius, GameObject& own,
                    uint32_t mask);

// Return the radius round the eye that holds `cam`'s near plane, corners included, metres. A sweep at
// least this wide keeps the near plane from cutting into a wall.
float NearPlaneReach(const Camera& cam);

// Hides the renderers of the followed body while the camera is too close to see past it, and shows
// again exactly the ones it hid (not those someone else switched off).
class BodyHider {
public:
    // Hide `body`'s renderers (once; a new body shows the old one first).
    void Hide(GameObject& body);
    // Show what Hide hid.
    void Show();
    bool hidden() const { return !hidden_.empty(); }

private:
    Ref<GameObject> body_;
    std::vector<Ref<MeshRenderer>> hidden_;
};

}  // namespace sky::kit
