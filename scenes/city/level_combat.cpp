#include "scenes/city/level_combat.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/physics/colliders.h"
#include "game/characters/civilian_damage.h"
#include "game/characters/player_damage.h"
#include "game/core/names.h"
#include "game/level/level_manager.h"
#include "kit/character/character_rig.h"
#include "kit/character/character_templates.h"
#include "kit/pedestrians/pedestrian_spawner.h"
#include "kit/pedestrians/pedestrian_templates.h"
#include "scenes/city/city_scene.h"

namespace sky::city {
namespace {

// Every skin's entry is the one model's volume.
template <class C>
std::vector<Ref<C>> PerSkin(GameObject& player, const char* limb) {
    Transform* t = player.transform().FindDeep(limb);
    C* c = t ? t->gameObject().GetComponent<C>() : nullptr;
    return std::vector<Ref<C>>(kPlayerSkins, Ref<C>(c));
}

void GivePlayerHealth(GameObject& player) {
    auto* damage = player.AddComponent<PlayerDamage>();
    damage->rightHandCollider = PerSkin<BoxCollider>(player, "RightHand");
    damage->leftHandCollider = PerSkin<BoxCollider>(player, "LeftHand");
    damage->rightFootCollider = PerSkin<SphereCollider>(player, "RightFoot");
    damage->leftFootCollider = PerSkin<SphereCollider>(player, "LeftFoot");
    // The attack moves' events open and close the volumes.
    if (auto* rig = player.GetComponent<kit::CharacterRig>())
        rig->AddEventListener([d = Ref<PlayerDamage>(damage)](std::string_view e) {
            if (PlayerDamage* pd = d.Get()) pd->HandleAnimationEvent(e);
        });
}

// A template that builds `base` and then gives the character its health.
Template WithHealth(Template base) {
    return {base.name, [build = std::move(base.build)](GameObject& root) {
                build(root);
                root.AddComponent<CivilianDamage>();
            }};
}

}  // namespace

Template PolicemanTemplate() {
    Template look = kit::CharacterTemplate(kit::CharacterLook::Policeman());
    // A policeman stands where he spawns; the level names every copy "Police(Clone)".
    return WithHealth({"Police", [build = look.build](GameObject& root) {
                           build(root);
                           root.SetTag(std::string(tags::Human));
                       }});
}

void SetUpCombat(CityScene& scene, LevelManager& level) {
    if (GameObject* player = scene.player.Get()) GivePlayerHealth(*player);
    if (kit::PedestrianSpawner* people = scene.pedestrians.Get()) {
        std::vector<Template> looks = people->pedestrianTemplates;
        if (looks.empty()) looks = kit::PedestrianTemplates();
        people->pedestrianTemplates.clear();
        for (Template& t : looks) people->pedestrianTemplates.push_back(WithHealth(std::move(t)));
    }
    level.policeMan = PolicemanTemplate();
}

}  // namespace sky::city
