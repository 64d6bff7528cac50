#pragma once
// CameraCustomControls: an orbit that keeps out of walls. A drag turns it about `target` (the cursor is
// hidden meanwhile), the scroll wheel sets the distance within [distanceMin, distanceMax], and a line
// from the target to the camera that meets something pulls the distance in by the hit's distance from
// the target; in open space it eases out a metre a frame (so it rests one metre beyond distanceMax).
// The camera takes the wanted rotation at once and glides to its place at `speedOfPositin` metres a
// second. Nothing happens without a target. Placed in LateUpdate.
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/physics/physics.h"

namespace sky {

class CameraCustomControls : public Behaviour {
public:
    Ref<GameObject> target;  // scene: the orbit centre
    float distance = 10;
    float xSpeed = 250, ySpeed = 120;
    float yMinLimit = -20, yMaxLimit = 80;
    float distanceMin = 3, distanceMax = 15;
    float x = 0, y = 0;  // yaw and pitch, degrees; from the camera's pose at start
    RaycastHit hit;      // the last obstacle met
    float speedOfPositin = 10;

    static float ClampAngle(float angle, float min, float max);

    void Start() override;
    void LateUpdate() override;
};

}  // namespace sky
