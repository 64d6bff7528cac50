#pragma once
// The chase camera for cars, bikes, boats and the helicopter.
//
// View 0 chases the target from `distance` behind and `height` above, swinging round after its heading
// with `rotationDamping` and rising and falling with `heightDamping`; it looks a little ahead of the
// target along its velocity (`lookAhead` seconds of travel, at most `maxLookAhead` metres), so the road
// ahead shows at speed. Views 1..switchViews.size() are the entries of `switchViews`: further chases, or
// a camera mounted on the target (the bonnet view). `Switch` picks the view; the game's camera button
// cycles it 0, 1, ..., count, 0 (NextView does the same).
//
// Chase views pull in at once in front of walls between the target and the camera, never past them (a
// sweep at least as wide as the near plane, looking past the target's own colliders), and ease back
// out at `collisionRecoverSpeed`; pulled into the target's own shape, they hide its renderers until
// out again. The camera follows the target's physics pose between the last two steps, so it stays
// smooth at any frame rate. It is a component to enable and disable (CameraDirector does it); enabling
// it places it behind the target.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/physics/physics.h"
#include "kit/cameras/camera_collision.h"

namespace sky::kit {

struct CameraView {
    enum class Kind { Chase, Mounted };
    std::string name;
    Kind kind = Kind::Chase;
    // Chase views.
    float height = 3.f;
    float distance = 9.f;
    // Mounted views, in the target's local axes.
    Vector3 offset{0, 1.3f, 0.4f};
    Vector3 lookOffset{0, 1.1f, 10.f};
    float fieldOfView = 0;  // degrees; 0 keeps the camera's own
};

class VehicleCamera : public Behaviour {
public:
    // What to chase: the vehicle's root.
    Ref<GameObject> target;
    float height = 2.4f;                // metres above the target's origin (view 0)
    float distance = 6.5f;              // metres behind it (view 0)
    float heightDamping = 3.f;          // 1/s
    float rotationDamping = 3.f;        // 1/s
    float lookHeight = 1.f;             // metres above the target's origin looked at
    float lookAhead = 0.3f;             // seconds of the target's travel looked ahead
    float maxLookAhead = 8.f;           // metres
    float collisionRadius = 0.3f;       // metres; widened to the near plane's reach when that is more
    float collisionRecoverSpeed = 4.f;  // m/s the camera eases back out
    uint32_t collisionMask = Physics::kDefaultRaycastLayers;
    // The view index: 0 is the chase above, i >= 1 is switchViews[i - 1]. Out of range reads as 0.
    int Switch = 0;
    std::vector<CameraView> switchViews = {
        {.name = "FarChase", .kind = CameraView::Kind::Chase, .height = 4.f, .distance = 11.f},
        {.name = "Bonnet",
         .kind = CameraView::Kind::Mounted,
         .offset = {0, 1.25f, 0.6f},
         .lookOffset = {0, 1.05f, 12.f}},
    };

    // Set the target (a transform's object); nullptr clears it.
    void SetTarget(Transform* t) { target = t ? &t->gameObject() : nullptr; }
    // Advance Switch the way the game's camera button does: past the last view it returns to 0.
    void NextView();
    // Return the number of views besides the chase (the highest value Switch takes).
    int viewCount() const { return static_cast<int>(switchViews.size()); }
    // Put the camera at its place in the current view now, without smoothing.
    void Snap();

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    void Place(float dt, bool snap);

    Ref<GameObject> placedFor_;  // the target the camera was last placed for
    float yaw_ = 0, camHeight_ = 0;
    int lastSwitch_ = -1;
    bool placed_ = false;
    Vector3 prevPos_{0, 0, 0};
    Quaternion prevRot_{1, 0, 0, 0};
    bool havePrev_ = false;
    Vector3 lastPos_{0, 0, 0};
    bool haveLast_ = false;
    Vector3 velocity_{0, 0, 0};
    float defaultFov_ = -1;
    float pull_ = 0;  // metres from the pivot towards the eye in use after the walls
    BodyHider hider_;
};

}  // namespace sky::kit
