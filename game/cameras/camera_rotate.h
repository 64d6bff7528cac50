#pragma once
// CameraRotate: a showcase orbit. The camera circles `targetObject` (plus `targetOffset`) at a distance
// between `minDistance` and `maxDistance`: a drag turns it (yaw by horizontal, pitch by vertical movement,
// pitch kept within [yMinLimit, yMaxLimit]), the scroll wheel zooms in proportion to the distance, and
// the middle button with left Alt and left Control zooms by vertical movement. Rotation and distance
// ease with `zoomDampening`. After `rotateOnOff` seconds without a drag (counted in steps of 0.02 a
// frame) it starts turning by itself, ramping up smoothly; 0 or less never does.
//
// Every step works in fixed amounts of 0.02 rather than the frame time, so the feel is per frame. Without
// a target it makes one, "Cam Target", `averageDistance` in front of itself. Placed in LateUpdate.
#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace sky {

class CameraRotate : public Behaviour {
public:
    Ref<GameObject> targetObject;  // scene, or created: the orbit centre
    Vector3 targetOffset{0, 0, 0};
    float averageDistance = 5;
    float maxDistance = 20;
    float minDistance = 0.6f;
    float xSpeed = 200;  // degrees per unit of pointer movement, per 0.02
    float ySpeed = 200;
    int yMinLimit = -80;
    int yMaxLimit = 80;
    int zoomSpeed = 40;
    float zoomDampening = 5;
    float rotateOnOff = 1;  // idle seconds before the spin starts; 0 or less: never
    float xDeg = 0, yDeg = 0;
    float currentDistance = 0, desiredDistance = 0;
    Quaternion currentRotation{1, 0, 0, 0}, desiredRotation{1, 0, 0, 0}, rotation{1, 0, 0, 0};
    Vector3 position{0, 0, 0};
    float idleTimer = 0, idleSmooth = 0;

    // Start over from the camera's pose: the target (made when missing), distances and angles.
    void Init();
    static float ClampAngle(float angle, float min, float max);

    void OnEnable() override { Init(); }
    void Start() override { Init(); }
    void LateUpdate() override;
};

}  // namespace sky
