/*
 * Builds the scene shared by the character tests: ground, a tagged main camera and, on request, a
 * player whose components are reached through short accessors. The accessors look components up on
 * whatever `player` points to at that moment, so they need a spawned character and follow a
 * replaced one. Keys are fed to the input system and stay down until they are let go.
 */
#pragma once
// A flat physics world with a main camera and the player, driven through real input.
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "kit/character/character_rig.h"
#include "kit/character/character_templates.h"
#include "kit/character/third_person_character.h"
#include "kit/character/third_person_user_control.h"
#include "support/physics_fixture.h"

namespace sky::test {

class CharacterFixture : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        MakeGround();
        camera = Make("Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<Camera>();
        AimCamera(0);
    }

    // Put the camera behind the origin, looking along the heading `yaw` (degrees), a little down.
    void AimCamera(float yaw) {
        const Quaternion r = Euler(15, yaw, 0);
        // Steps back 5 m from a point 1.6 m above the origin. At yaw 0 that is about (0, 2.9,
        // -4.8), so the origin stays in view from every heading.
        camera->transform().SetPositionAndRotation(Vector3(0, 1.6f, 0) - r * vec3::forward * 5.f, r);
    }

    GameObject* SpawnPlayer(const Vector3& at = {0, 0, 0}, float yaw = 0) {
        // Overwrites the pointer without destroying the earlier player, so loops that spawn
        // repeatedly destroy it themselves.
        player = Instantiate(kit::PlayerTemplate(), at, Euler(0, yaw, 0));
        return player;
    }
    kit::ThirdPersonCharacter* motor() const { return player->GetComponent<kit::ThirdPersonCharacter>(); }
    kit::ThirdPersonUserControl* control() const {
        return player->GetComponent<kit::ThirdPersonUserControl>();
    }
    kit::CharacterRig* rig() const { return player->GetComponent<kit::CharacterRig>(); }
    Animator* anim() const { return player->GetComponent<Animator>(); }
    Vector3 pos() const { return player->transform().position(); }

    static void Hold(KeyCode k) { Input::FeedKey(k, true); }
    static void Let(KeyCode k) { Input::FeedKey(k, false); }
    static float Yaw(const Vector3& dir) { return YawOf(dir); }

    GameObject* camera = nullptr;
    GameObject* player = nullptr;
};

}  // namespace sky::test
