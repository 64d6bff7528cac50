/*
 * Turns player mode events into a choice of which camera component is enabled, and builds the main
 * camera object that carries both. Awake fills empty camera references before it subscribes, so
 * the handler has them when an event arrives. Player keeps what it finds for later calls.
 */
#include "kit/cameras/camera_director.h"

#include "engine/audio/audio_listener.h"
#include "engine/render/camera.h"
#include "kit/cameras/free_look_cam.h"
#include "kit/cameras/vehicle_camera.h"

namespace sky::kit {

void CameraDirector::Awake() {
    if (!footCamera) footCamera = GetComponent<FreeLookCam>();
    if (!chaseCamera) chaseCamera = GetComponent<VehicleCamera>();
    VehicleEvents::Get().playerModeChanged.Subscribe(*this, [this](PlayerMode m) { OnPlayerModeChanged(m); });
}

GameObject* CameraDirector::Player() {
    if (!player && footCamera && footCamera->target) player = footCamera->target;
    if (!player)
        if (GameObject* p = FindWithTag("Player")) player = p;
    return player.Get();
}

void CameraDirector::OnPlayerModeChanged(PlayerMode mode) {
    mode_ = mode;
    if (mode == PlayerMode::Walk) {
        if (chaseCamera) chaseCamera->SetEnabled(false);
        if (footCamera) footCamera->SetEnabled(true);
        return;
    }
    GameObject* p = Player();
    if (chaseCamera) {
        // Seated, the player rides in the vehicle's hierarchy: its root is the vehicle.
        if (p) chaseCamera->target = &p->transform().root().gameObject();
        // Enabled after the target is set, because VehicleCamera::OnEnable snaps to the target it
        // holds at that moment.
        chaseCamera->SetEnabled(true);
    }
    // Without a chase camera to take over, the on-foot one stays as it is.
    if (footCamera && chaseCamera) footCamera->SetEnabled(false);
}

Template MainCameraTemplate() {
    return Template{"MainCamera", [](GameObject& root) {
                        root.SetTag("MainCamera");
                        root.AddComponent<Camera>();
                        root.AddComponent<AudioListener>();
                        root.AddComponent<FreeLookCam>();
                        // Starts disabled, as both cameras write this object's transform in
                        // LateUpdate.
                        root.AddComponent<VehicleCamera>()->SetEnabled(false);
                        root.AddComponent<CameraDirector>();
                    }};
}

}  // namespace sky::kit
