// FlyScript: the velocity is only steered on the ground; in the air it keeps what it had, less gravity.
#include "game/vehicles/fly_script.h"

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/character_controller.h"

namespace sky {

void FlyScript::Update() {
    auto* controller = GetComponent<CharacterController>();
    if (!controller) return;
    const float dt = Time::deltaTime();
    if (controller->isGrounded()) {
        const Vector3 input(Input::GetAxis("Horizontal"), 0, Input::GetAxis("Vertical"));
        moveDirection = transform().rotation() * input * speed;
        if (jump) moveDirection.y += kLift * dt;
    }
    moveDirection.y -= gravity * dt;
    controller->Move(moveDirection * dt);
}

}  // namespace sky
