#pragma once
// The flying hero, on the player. The hold-to-fly button (PointerDown / PointerUp) lifts the walking
// player off: root motion off, the body kinematic without gravity, the level's player state Fly. While
// held the player rises with an upward speed that grows from 10 towards 15 m/s (by 2.5 m/s each second,
// never reset between flights) to a ceiling at height 80, where it hangs. The animator's integer
// "Player" shows the pose: 10 rising below 75, 11 from 75 up (and when a flight starts above 80), 0
// after release. Releasing gives the body back to gravity and the player to walking.
//
// Forward flight comes from the kit's ThirdPersonUserControl (its `isFlying` is bound here to the
// level's Fly state). Entering a trigger tagged "LOC" (the no-fly zone) fails the level with its own
// game-over screen (LevelManager::LevelFailed1), unless the level has failed already.
#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace sky {

class Animator;
class Collider;
class Rigidbody;
namespace kit {
class ThirdPersonCharacter;
}

class FlyingController : public Behaviour {
public:
    // Heights (world y, metres): the ceiling of the rise and where the hover pose starts.
    static constexpr float kCeiling = 80.f;
    static constexpr float kHoverHeight = 75.f;
    // Upward speed, m/s: its start value, its top and how fast it grows (m/s per second).
    static constexpr float kStartUpward = 10.f;
    static constexpr float kTopUpward = 15.f;
    static constexpr float kUpwardGrowth = 2.5f;
    // The animator's "Player" poses.
    static constexpr int kFlyPose = 10;
    static constexpr int kHoverPose = 11;

    // ---- fields, in declaration order ----
    float upwardforce = kStartUpward;  // current rise speed; carries over from one flight to the next
    bool flying = false;               // between press and release
    Ref<Animator> m_Animator;          // own, taken at start
    Ref<kit::ThirdPersonCharacter> m_Character;  // own, taken at start; held only
    Ref<Rigidbody> m_Rigidbody;                  // own, taken at start

    // The fly button: press lifts off (walking only), release lands (flying only).
    void PointerDown();
    void PointerUp();

    void Start() override;
    // The rise, see the header comment.
    void Update() override;
    // The no-fly zone.
    void OnTriggerEnter(Collider& other) override;

private:
    void SetPose(int pose);
};

}  // namespace sky
