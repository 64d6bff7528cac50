/*
 * Turns the object a little every frame, a drag angle replacing the idle one; a finger held still
 * leaves the idle turn running.
 */
#include "game/characters/character_rotation.h"

#include "engine/core/time.h"
#include "engine/input/input.h"

namespace sky {

void CharacterRotation::Update() {
    const float dt = Time::deltaTime();
    float degrees = speed * -0.1f * dt;
    if (Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Moved)
        degrees = Input::GetTouch(0).deltaPosition.x * speed * -0.8f * dt;
    transform().Rotate(vec3::up, degrees, Space::Self);
}

}  // namespace sky
