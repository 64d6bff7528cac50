#pragma once
// The short-lived race controller an ATV race makes (from the mission's MissionInstance template): it
// fades the screen, makes the opponent on the race line, seats the player on the ATV, counts "3", "2",
// "1", "GO" a second apart on the HUD and lets the opponent go half a second after "GO".
//
// The opponent is a child of the controller, so it stays with the race it was made for. A controller of
// type Boat only fades and seats the player (no mission makes one).
#include <cstdint>

#include "engine/core/engine.h"
#include "engine/core/ref.h"

namespace sky {

class Mission;
namespace kit {
class AISpawner;
class RoadNode;
}  // namespace kit

enum class MissionInstanceType : int32_t { ATV_Quad = 0, Boat = 1 };

class MissionInstance : public Behaviour {
public:
    // Seconds of each step of the race start: the fade, the seating, each count and the wait after "GO".
    static constexpr float kFadeTime = 3.f;
    static constexpr float kCountStep = 1.f;
    static constexpr float kGoToOpponent = 0.5f;

    MissionInstanceType missionInstanceType = MissionInstanceType::ATV_Quad;  // scene
    Ref<kit::AISpawner> createAI;  // scene, or the scene's spawner found at start
    Template QuadAI;               // scene: the opponent's ATV
    // Start node of the next opponent; written by the mission just before it makes a controller.
    static inline Ref<kit::RoadNode> spawningNode;
    Ref<GameObject> player;  // given by the mission
    Ref<Mission> mission;    // the mission that made this controller

    // Set `player` and `mission` (nothing in the game calls it: the mission writes both).
    void SetProperties(GameObject* mainPlayer, Mission* selectedmission);

    // Find the spawner when none is set and run the start of the race.
    void Start() override;

    // Return the opponent made for this race, or nullptr before step 2 (or without a spawner).
    GameObject* opponent() const { return opponent_.Get(); }

private:
    Routine RaceStart();
    Routine BoatStart();
    // Steps 1 and 2 shared by both kinds: fade in, then seat the player and fade out.
    void FadeIn() const;
    void SeatPlayer();
    void Count(const char* text) const;
    void ResetCount() const;

    Ref<GameObject> opponent_;
};

}  // namespace sky
