#pragma once
// The level fixture's small city with the combat pieces: a player carrying PlayerDamage, its
// third-person input and animator, one hit volume per limb for each of two selectable characters, a
// GameControl for the choice, and helpers that make pedestrians and policemen of bare parts.
#include <string>
#include <vector>

#include "engine/physics/colliders.h"
#include "game/characters/civilian_damage.h"
#include "game/characters/player_damage.h"
#include "game/level/level_fixture.h"
#include "game/vehicles/game_control.h"
#include "kit/character/third_person_user_control.h"
#include "kit/pedestrians/pedestrian_control.h"

namespace sky::test {

// Stands in for the chase-and-shoot component where only its presence matters.
class StandInPoliceGun : public PoliceShootBase {};

class CharactersFixture : public LevelFixture {
protected:
    static constexpr int kCharacters = 2;

    void SetUp() override {
        LevelFixture::SetUp();
        control = Make("GameControl")->AddComponent<GameControl>();
    }

    void MakePlayer() override {
        Engine::BuildScope build;
        player = test::MakePlayer({.body = StandInBody::None});
        anim = player->AddComponent<Animator>();
        input = player->AddComponent<kit::ThirdPersonUserControl>();
        damage = player->AddComponent<PlayerDamage>();
        health = damage;
        for (int i = 0; i < kCharacters; ++i) {
            damage->rightHandCollider.push_back(Limb<BoxCollider>("RightHand", i));
            damage->leftHandCollider.push_back(Limb<BoxCollider>("LeftHand", i));
            damage->swordCollider.push_back(Limb<BoxCollider>("Sword", i));
            damage->rightFootCollider.push_back(Limb<SphereCollider>("RightFoot", i));
            damage->leftFootCollider.push_back(Limb<SphereCollider>("LeftFoot", i));
        }
    }

    // A character of bare parts tagged "Human": animator, agent-less, with CivilianDamage and, when
    // `pedestrian`, the kit's pedestrian control (which its death goes through).
    GameObject* MakeCharacter(const std::string& name, bool pedestrian = true, bool policeGun = false) {
        Engine::BuildScope build;
        GameObject* go = Make(name);
        go->SetTag("Human");
        go->transform().SetPosition({5, 0, 5});
        go->AddComponent<Animator>();
        if (pedestrian) go->AddComponent<kit::PedestrianControl>()->wander = false;
        if (policeGun) go->AddComponent<StandInPoliceGun>();
        go->AddComponent<CivilianDamage>();
        return go;
    }

    template <class C>
    C* Limb(const std::string& name, int character) {
        GameObject* go = Make(name + std::to_string(character + 1), &player->transform());
        go->SetTag(name.find("Foot") != std::string::npos ? "Kick" : "Punch");
        auto* c = go->AddComponent<C>();
        c->SetIsTrigger(true);
        return c;
    }

    GameControl* control = nullptr;
    PlayerDamage* damage = nullptr;
    kit::ThirdPersonUserControl* input = nullptr;
};

}  // namespace sky::test
