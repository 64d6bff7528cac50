/*
 * Instantiates the player, policeman and pedestrian templates and checks what the rest of the game
 * can find on them: tags, aim point, limb colliders, body constraints, colours, height and outfit
 * slots. Nothing is driven by input here; at most a step runs before the parts are inspected.
 * Expected colours are read from the same CharacterLook that built the character, so a palette can
 * change without touching these tests, as long as the policeman's shirt stays clearly blue.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "character_test_support.h"
#include "engine/render/mesh_renderer.h"
#include "kit/character/character_outfit.h"

using namespace sky;
using namespace sky::kit;
using sky::test::CharacterFixture;

namespace {

class CharacterTemplateTest : public CharacterFixture {};

TEST_F(CharacterTemplateTest, ThePlayerCarriesTheTagsAimPointAndClosedHitVolumesTheGameLooksFor) {
    SpawnPlayer({2, 0, 3});
    Steps(1);
    EXPECT_EQ(player->tag(), "Player");
    // The search by tag has to give the root object itself, not one of its children.
    EXPECT_EQ(FindWithTag("Player"), player);
    GameObject* aim = FindWithTag("pTarget");
    ASSERT_NE(aim, nullptr);
    EXPECT_EQ(aim->name(), "pTarget");
    // Being a direct child of the root, the aim point moves and turns with the player.
    EXPECT_EQ(aim->transform().parent(), &player->transform());
    // The player stands at y = 0, so this world height is also the height above its feet: about
    // the chest.
    EXPECT_GT(aim->transform().position().y, 1.1f);
    EXPECT_LT(aim->transform().position().y, 1.5f);

    struct Limb {
        const char* name;
        const char* tag;
    };
    for (const Limb& l : {Limb{"RightHand", "Punch"}, Limb{"LeftHand", "Punch"}, Limb{"RightFoot", "Kick"},
                          Limb{"LeftFoot", "Kick"}}) {
        SCOPED_TRACE(l.name);
        Transform* t = player->transform().FindDeep(l.name);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->gameObject().tag(), l.tag);
        auto* c = t->gameObject().GetComponent<Collider>();
        ASSERT_NE(c, nullptr);
        // A limb's collider must be a trigger and start switched off, or merely brushing against
        // something while standing would count as a blow.
        EXPECT_TRUE(c->isTrigger());
        EXPECT_FALSE(c->enabled());
    }
    auto* rb = player->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    // Freezing X and Z stops contacts from tipping the capsule over, while Y stays free for
    // turning.
    EXPECT_TRUE(HasAny(rb->constraints(), RigidbodyConstraints::FreezeRotationX));
    EXPECT_TRUE(HasAny(rb->constraints(), RigidbodyConstraints::FreezeRotationZ));
    EXPECT_FALSE(HasAny(rb->constraints(), RigidbodyConstraints::FreezeRotationY)) << "it must turn";
    EXPECT_NE(player->GetComponent<CapsuleCollider>(), nullptr);
    EXPECT_NE(player->GetComponent<ThirdPersonUserControl>(), nullptr);
}

// Return the set of colours a character is drawn in.
std::set<std::tuple<float, float, float>> Colours(GameObject* go) {
    // A set drops order and repeats, so two characters compare equal when they use the same
    // colours, however many parts wear each one. Alpha is left out.
    std::set<std::tuple<float, float, float>> out;
    for (MeshRenderer* r : go->GetComponentsInChildren<MeshRenderer>())
        out.insert({r->color.r, r->color.g, r->color.b});
    return out;
}

TEST_F(CharacterTemplateTest, LooksTellPeopleApartAndThePolicemanWearsBlueAndACap) {
    GameObject* cop = Instantiate(CharacterTemplate(CharacterLook::Policeman()), {0, 0, 0}, kIdentity);
    GameObject* a = Instantiate(CharacterTemplate(CharacterLook::Pedestrian(0)), {2, 0, 0}, kIdentity);
    GameObject* b = Instantiate(CharacterTemplate(CharacterLook::Pedestrian(1)), {4, 0, 0}, kIdentity);
    Steps(1);
    EXPECT_EQ(cop->tag(), "Human");
    EXPECT_NE(Colours(a), Colours(b));
    EXPECT_NE(Colours(cop), Colours(a));
    const Color shirt = CharacterLook::Policeman().shirt;
    // Blue has to exceed red by a clear margin, so a grey or white shirt fails.
    EXPECT_GT(shirt.b, shirt.r + 0.3f);
    EXPECT_TRUE(
        Colours(cop).count({CharacterLook::Policeman().capColor.r, CharacterLook::Policeman().capColor.g,
                            CharacterLook::Policeman().capColor.b}));
    // Variants wrap, also from below.
    EXPECT_EQ(CharacterLook::Pedestrian(-1).shirt,
              CharacterLook::Pedestrian(CharacterLook::pedestrianVariants() - 1).shirt);
    // The head sits on top: a standing figure about 1.8 m tall.
    float top = 0;
    // Takes the highest point of any drawn part. The feet are at y = 0, so that is the height of
    // the whole figure.
    for (MeshRenderer* r : a->GetComponentsInChildren<MeshRenderer>())
        top = std::max(top, r->bounds().max().y);
    EXPECT_NEAR(top, 1.8f, 0.1f);
}

TEST_F(CharacterTemplateTest, TheOutfitDressesTheShirtAndTrouserPartsOfItsOwnCharacterOnly) {
    // Built under a parent, as a policeman riding in a car is: the parts still find their own outfit.
    GameObject* car = CreateGameObject("Car");
    // The car is passed as parent, so the root of the hierarchy is no longer the character itself.
    GameObject* cop =
        Instantiate(CharacterTemplate(CharacterLook::Policeman()), {0, 0, 0}, kIdentity, &car->transform());
    auto* outfit = cop->GetComponent<CharacterOutfit>();
    ASSERT_NE(outfit, nullptr);
    const Color shirt = CharacterLook::Policeman().shirt, pants = CharacterLook::Policeman().pants;
    struct Slot {
        int slot;
        Color colour;
        size_t parts;  // torso and two upper arms and forearms; hips and two thighs and shins
    };
    for (const Slot& s :
         {Slot{CharacterOutfit::kUpperBody, shirt, 5}, Slot{CharacterOutfit::kLegs, pants, 5}}) {
        SCOPED_TRACE(s.slot);
        // The count is checked first and is fatal, because the loops below would pass without
        // checking anything on an empty slot.
        ASSERT_EQ(outfit->parts(s.slot).size(), s.parts);
        for (const auto& r : outfit->parts(s.slot)) EXPECT_EQ(r->color, s.colour);
        // Setting a texture also has to turn the colour white, otherwise the plain cloth colour
        // would remain along with the texture.
        outfit->SetTexture(s.slot, 7);
        for (const auto& r : outfit->parts(s.slot)) {
            EXPECT_EQ(r->material->texture, 7u);
            EXPECT_EQ(r->color, Color::White());
        }
        EXPECT_EQ(outfit->texture(s.slot), 7u);
    }
    // Dressing the policeman must not have put an outfit on the object he rides in.
    EXPECT_EQ(car->GetComponent<CharacterOutfit>(), nullptr);
    // Short sleeves are skin, not shirt: the forearms stay out of the slot.
    GameObject* a = Instantiate(CharacterTemplate(CharacterLook::Pedestrian(0)), {2, 0, 0}, kIdentity);
    // Of the five upper body parts only the torso and the two upper arms are left: 5 - 2 forearms
    // = 3.
    EXPECT_EQ(a->GetComponent<CharacterOutfit>()->parts(CharacterOutfit::kUpperBody).size(), 3u);
}

}  // namespace
