#pragma once
// Fighting on foot in the city: the melee controls, the damage of the player's hit volumes, the sword,
// the floating health bars of pedestrians and policemen, and the placed civilians who react to a fight
// nearby.
//
// Controls: the HUD's Punch, Kick and Sword buttons while held (on foot), and on the desktop J or the
// right mouse button (punch), K (kick), L (sword). The user control checks them in that order every frame;
// a held control repeats its move at the rig's pace.
//
// Placed civilians (a talking pair, a clapping group round a cheering one, a guard, by the first start
// positions) stand in their calm poses; an attack of the player within `FightAlarm::radius` alerts them,
// and `FightAlarm::calmAfter` seconds without one calms them again. They take blows and die like the
// pedestrians.
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace sky {
class CharacterBehaviour;
class CivilianDamage;
class EnemyLocator;
class LevelManager;
namespace kit {
class CharacterRig;
}
}  // namespace sky

namespace sky::city {

struct CityScene;

// Damage of one blow by hit volume, hit points of 100.
struct BlowTable {
    float punch = 20;
    float kick = 30;
    float sword = 50;
};
inline constexpr BlowTable kBlows{};

// Feeds a character's floating bar with its CivilianDamage's hit points / 100 whenever they drop.
class HealthBarFeed : public Behaviour {
public:
    Ref<CivilianDamage> health;
    Ref<EnemyLocator> bar;

    void Start() override;
    void Update() override;

private:
    float shown_ = 100;
};

// Shows the player's sword from the first swing until a punch or a kick, and never while seated.
class SwordHolder : public Behaviour {
public:
    Ref<GameObject> sword;
    Ref<kit::CharacterRig> rig;

    void LateUpdate() override;

private:
    bool chosen_ = false;
};

// Alerts the placed civilians near the player's attacks and calms them after a quiet while.
class FightAlarm : public Behaviour {
public:
    Ref<GameObject> player;
    std::vector<Ref<CharacterBehaviour>> civilians;
    float radius = 18.f;     // metres from the player
    float calmAfter = 20.f;  // seconds without an attack nearby

    // An attack of the player starts now (the rig's move events call it).
    void PlayerAttacked();

    void Update() override;

private:
    std::vector<float> sinceAlert_;  // per civilian; < 0 while calm
};

// Return the floating health bar's panel: a dark track with a "Bar" fill and a CanvasGroup.
Template EnemyHealthBarTemplate();
// Give `base` a floating health bar fed by its CivilianDamage (which it must carry).
Template WithHealthBar(Template base);

// Give the built city its fighting; runs inside SetUpLevel after the combat set-up.
void SetUpFighting(CityScene& scene, LevelManager& level);

}  // namespace sky::city
