#pragma once
// The on-foot camera: orbits the player from behind at `distance`, looking at a pivot above the feet.
//
// The player turns it by dragging: the mouse anywhere on the desktop, a finger on the right half of a
// touch screen (the left half is the joystick's). A drag that starts on a UI control is the control's.
// A while after the last drag, and only while the player moves, the camera swings back behind the
// player (not when the player runs towards it, so walking "down" on the stick stays a straight line).
// Buildings between the pivot and the camera pull it in at once, never past the first one (a sphere
// cast at least as wide as the camera's near plane, which looks past the player's own colliders); it
// eases back out when the view clears. Pulled in closer than `hideDistance`, the player's renderers are
// hidden until it moves out again (or this camera is disabled).
//
// It follows the player's physics pose between the last two 50 Hz steps, like the character's rig, so
// the view stays smooth at any frame rate. Position and angles are set in LateUpdate.
#include <cstdint>

#include "engine/core/object.h"
#include "engine/physics/physics.h"
#include "kit/cameras/camera_collision.h"

namespace sky::kit {

class FreeLookCam : public Behaviour {
public:
    // The player; the object tagged "Player" when left empty.
    Ref<GameObject> target;
    Vector3 pivotOffset{0, 1.55f, 0};  // world offset of the point looked at from the target's origin
    float distance = 4.5f;             // metres from the pivot, wanted
    float hideDistance = 0.6f;         // metres from the pivot within which the player is hidden
    float pitch = 15.f;                // degrees above the horizon, current (the start value is the default)
    float defaultPitch = 15.f;
    float minPitch = -30.f, maxPitch = 70.f;
    float yaw = 0;            // degrees, current
    float dragSpeed = 0.25f;  // degrees per pixel dragged
    bool touchRightHalfOnly = true;
    float followRate = 18.f;            // 1/s: how tightly the pivot follows the target
    float autoReturnDelay = 1.2f;       // seconds after a drag before the swing back
    float autoReturnSpeed = 120.f;      // deg/s at run speed and more
    float autoReturnMinSpeed = 0.5f;    // m/s the target must move for the swing back
    float collisionRadius = 0.25f;      // metres; widened to the near plane's reach when that is more
    float collisionRecoverSpeed = 3.f;  // m/s the camera eases back out
    uint32_t collisionMask = Physics::kDefaultRaycastLayers;

    // Put the camera behind the target now, without smoothing.
    void Snap();
    // Return the distance in use after the collision, and the pivot looked at.
    float currentDistance() const { return current_; }
    Vector3 pivot() const { return pivot_; }
    bool isDragging() const { return dragPointer_ >= 0; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    GameObject* Target();
    Vector3 TargetPoint(GameObject& t) const;
    void ReadDrag(float dt);
    void Place(float dt, bool snap);

    Vector3 pivot_{0, 0, 0};
    float current_ = 0;
    int dragPointer_ = -1;
    float sinceDrag_ = 100;
    bool placed_ = false;
    // The target's pose before the latest physics step, and its last frame position (speed).
    Vector3 prevTarget_{0, 0, 0};
    bool havePrev_ = false;
    Vector3 lastPoint_{0, 0, 0};
    bool haveLast_ = false;
    float targetSpeed_ = 0;
    BodyHider hider_;
};

}  // namespace sky::kit
