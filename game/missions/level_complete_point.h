#pragma once
// The last point of a route. A bike on a running bike route completes the mission at once; a walking
// player on a flying mission, or a boat, completes it 2 s later, after a celebration effect. Completing
// pays 1000 cash, shows the level-complete screen, makes the mission's marker usable again and hides
// the point.
#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace sky {

class Collider;
class LevelManager;
class SoundController;

class LevelCompletePoint : public Behaviour {
public:
    // Cash a completed mission pays.
    static constexpr int kReward = 1000;
    // Seconds between a walking or boat arrival and the completion.
    static constexpr float kCompleteDelay = 2.f;

    Ref<SoundController> sC;                // found when the level starts
    Ref<GameObject> sprite;                 // scene: the start marker's icon, shown again on completion
    Ref<GameObject> particle;               // scene: the flying marker's effect, shown again
    Ref<GameObject> levelCompletePartcale;  // scene: shown during the 2 s before a delayed completion

    void Start() override;
    void OnTriggerEnter(Collider& other) override;

    // Delayed, 2 s after an accepted walking or boat arrival: complete the mission.
    void LevelComplete();

private:
    void CompleteBikeRoute(LevelManager& level);
    void ShowSprite();
    // Complete, pay, show the screen and play the sound.
    void Finish(LevelManager& level);
};

}  // namespace sky
