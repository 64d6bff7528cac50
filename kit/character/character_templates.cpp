/*
 * Builds people out of primitive meshes hung on a tree of named joints, and wraps that
 * construction in templates that run it on a fresh root object. A look supplies the colours and
 * the cap and badge options; the root gets its physics, animation and outfit components first,
 * then joints and parts are added from the hips outwards. Joint names are the contract with the
 * rest of the kit, since the rig and the hit volumes find limbs by name. Meshes and the material
 * come from one per-engine cache. The player is the same body with controls, an aim point and limb
 * triggers added on top.
 */
#include "kit/character/character_templates.h"

#include <map>
#include <tuple>

#include "engine/anim/animator.h"
#include "engine/core/per_engine.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "kit/character/character_outfit.h"
#include "kit/character/character_rig.h"
#include "kit/character/third_person_character.h"
#include "kit/character/third_person_user_control.h"

namespace sky::kit {
namespace {

// Every character shares a handful of white meshes and one material; the renderers tint them, so
// a crowd draws in a few instanced batches.
struct Parts {
    MaterialPtr material;
    MeshPtr box;
    MeshPtr cylinder;
    // The number of sides belongs in the key because the near and far versions of a limb share
    // radius and height and would otherwise collide.
    std::map<std::tuple<int, int, int>, MeshPtr> capsules;  // by radius and height in millimetres, sides
};

// Limbs go coarse a few metres off; past these distances parts stop drawing (a face detail is under a
// pixel, a whole person a few pixels in the fog).
constexpr int kCapsuleSides = 10, kFarCapsuleSides = 6;
constexpr float kLimbLodDistance = 15.f;
constexpr float kDetailCullDistance = 40.f;
constexpr float kBodyCullDistance = 140.f;
Parts& SharedParts() {
    // Filled on first use, with the material standing as the flag for all three shared resources,
    // so anything added to this block must be created together with it. The box has unit sides and
    // the cylinder unit diameter and height, which lets a part's scale double as its size in
    // metres.
    Parts& p = PerEngine<Parts>::Get();
    if (!p.material) {
        p.material = Material::Create(Color::White(), "Character");
        p.box = MeshBuilder::Box({1, 1, 1});
        p.cylinder = MeshBuilder::Cylinder(0.5f, 1.f, 14);
    }
    return p;
}

MeshPtr Capsule(float radius, float height, int sides) {
    Parts& p = SharedParts();
    // Sizes are cut to whole millimetres, so two capsules that differ by less can resolve to the
    // same entry, and the first one built is used for both.
    const auto key = std::make_tuple(static_cast<int>(radius * 1000), static_cast<int>(height * 1000), sides);
    // Taken by reference so that the assignment below fills the cache slot; a copy would rebuild
    // the mesh on every call.
    MeshPtr& m = p.capsules[key];
    if (!m) m = MeshBuilder::Capsule(radius, height, sides);
    return m;
}

// Sets a position only. Sizes go on separate "Mesh" children, so stretching a part never distorts
// the joints further down the limb.
GameObject* Joint(const std::string& name, Transform& parent, const Vector3& local) {
    GameObject* go = CreateGameObject(name, &parent);
    go->transform().SetLocalPosition(local);
    return go;
}

// A coloured piece fixed to a joint: a box (or cylinder) of `size`, or a capsule.
MeshRenderer* BoxPart(Transform& joint, const Vector3& center, const Vector3& size, const Color& color,
                      bool round = false, float cullDistance = kBodyCullDistance) {
    Parts& p = SharedParts();
    GameObject* go = CreateGameObject("Mesh", &joint);
    go->transform().SetLocalPosition(center);
    go->transform().SetLocalScale(size);
    auto* r = go->AddComponent<MeshRenderer>(round ? p.cylinder : p.box, p.material, color);
    r->cullDistance = cullDistance;
    return r;
}

// A face detail: gone where it would be under a pixel.
void DetailPart(Transform& joint, const Vector3& center, const Vector3& size, const Color& color) {
    BoxPart(joint, center, size, color, false, kDetailCullDistance);
}

MeshRenderer* CapsulePart(Transform& joint, const Vector3& center, float radius, float height,
                          const Color& color) {
    GameObject* go = CreateGameObject("Mesh", &joint);
    go->transform().SetLocalPosition(center);
    // The capsule is built at its real size instead of being scaled like a box, which keeps its
    // rounded ends undistorted.
    auto* r =
        go->AddComponent<MeshRenderer>(Capsule(radius, height, kCapsuleSides), SharedParts().material, color);
    r->lodMesh = Capsule(radius, height, kFarCapsuleSides);
    r->lodDistance = kLimbLodDistance;
    r->cullDistance = kBodyCullDistance;
    return r;
}

// Register a clothed part in the slot of the character's outfit (the nearest up the joints).
void Wear(Transform& joint, int slot, MeshRenderer* part) {
    if (!part) return;
    // The search runs upwards from the joint, so the outfit must already be on the root and the
    // joint parented under it. Without an outfit the part keeps its colour and is simply not
    // registered.
    if (auto* outfit = joint.gameObject().GetComponentInParent<CharacterOutfit>()) outfit->Add(slot, *part);
}

Color Darker(const Color& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// One arm hanging from the shoulder at `side` (-1 left, +1 right).
void BuildArm(Transform& spine, const CharacterLook& look, float side) {
    const char* prefix = side < 0 ? "Left" : "Right";
    GameObject* upper = Joint(std::string(prefix) + "UpperArm", spine, {0.235f * side, 0.49f, 0});
    Wear(spine, CharacterOutfit::kUpperBody,
         CapsulePart(upper->transform(), {0, -0.14f, 0}, 0.058f, 0.31f, look.shirt));
    GameObject* fore = Joint(std::string(prefix) + "Forearm", upper->transform(), {0, -0.29f, 0});
    MeshRenderer* sleeve = CapsulePart(fore->transform(), {0, -0.13f, 0}, 0.05f, 0.28f, look.sleeves);
    // A forearm counts as clothing only when its colour equals the shirt's exactly. Pedestrians
    // have skin-coloured sleeves, so their forearms stay out of the outfit and a change of clothes
    // leaves them alone.
    if (look.sleeves == look.shirt) Wear(spine, CharacterOutfit::kUpperBody, sleeve);
    GameObject* hand = Joint(std::string(prefix) + "Hand", fore->transform(), {0, -0.27f, 0});
    BoxPart(hand->transform(), {0, -0.04f, 0}, {0.08f, 0.1f, 0.07f}, look.skin);
}

void BuildLeg(Transform& hips, const CharacterLook& look, float side) {
    const char* prefix = side < 0 ? "Left" : "Right";
    GameObject* thigh = Joint(std::string(prefix) + "Thigh", hips, {0.1f * side, -0.02f, 0});
    Wear(hips, CharacterOutfit::kLegs,
         CapsulePart(thigh->transform(), {0, -0.21f, 0}, 0.078f, 0.46f, look.pants));
    GameObject* shin = Joint(std::string(prefix) + "Shin", thigh->transform(), {0, -0.43f, 0});
    Wear(hips, CharacterOutfit::kLegs,
         CapsulePart(shin->transform(), {0, -0.2f, 0}, 0.066f, 0.44f, look.pants));
    GameObject* foot = Joint(std::string(prefix) + "Foot", shin->transform(), {0, -0.42f, 0});
    // The offsets add up to put the sole on the ground: hips 0.95 - 0.02 - 0.43 - 0.42 leaves the
    // ankle at 0.08, the box centre sits 0.035 lower at 0.045, and half its 0.09 height reaches 0.
    // Changing a leg length means changing the hip height in BuildCharacter too. The forward shift
    // makes the toes point along +Z.
    BoxPart(foot->transform(), {0, -0.035f, 0.05f}, {0.12f, 0.09f, 0.27f}, look.shoes);
}

void BuildHead(Transform& spine, const CharacterLook& look) {
    // The neck hangs on the spine, not the head, so it stays put when the head turns. It spans
    // 0.51 to 0.59 and so bridges the gap between the torso top at 0.53 and the head's underside
    // at 0.585.
    GameObject* neck = CreateGameObject("Mesh", &spine);
    neck->transform().SetLocalPosition({0, 0.55f, 0});
    neck->transform().SetLocalScale({0.1f, 0.08f, 0.1f});
    neck->AddComponent<MeshRenderer>(SharedParts().box, SharedParts().material, look.skin)->cullDistance =
        kBodyCullDistance;

    Transform& head = Joint("Head", spine, {0, 0.57f, 0})->transform();
    BoxPart(head, {0, 0.14f, 0.005f}, {0.22f, 0.25f, 0.24f}, look.skin);
    // Eyes and a nose tell front from back at a glance.
    const Color eye{0.08f, 0.08f, 0.1f, 1};
    // The face of the head box lies at z = 0.005 + 0.12 = 0.125, and the eyes reach 0.132. Details
    // must stick out past the surface like this or they would be hidden inside it.
    DetailPart(head, {-0.05f, 0.17f, 0.122f}, {0.04f, 0.035f, 0.02f}, eye);
    DetailPart(head, {0.05f, 0.17f, 0.122f}, {0.04f, 0.035f, 0.02f}, eye);
    DetailPart(head, {0, 0.12f, 0.13f}, {0.035f, 0.05f, 0.03f}, Darker(look.skin, 0.9f));
    if (look.cap) {
        BoxPart(head, {0, 0.3f, 0}, {0.25f, 0.08f, 0.26f}, look.capColor, true);
        BoxPart(head, {0, 0.275f, 0.15f}, {0.2f, 0.025f, 0.09f}, Darker(look.capColor, 0.6f));
        DetailPart(head, {0, 0.3f, 0.13f}, {0.05f, 0.04f, 0.01f}, {0.95f, 0.8f, 0.25f, 1});
    } else {
        // Hair is a slab on top and one behind, both slightly wider than the head so they wrap its
        // edges. A cap replaces both.
        BoxPart(head, {0, 0.285f, -0.005f}, {0.235f, 0.06f, 0.255f}, look.hair);
        BoxPart(head, {0, 0.2f, -0.115f}, {0.235f, 0.16f, 0.04f}, look.hair);
    }
}

// Components go on before any part is made because Wear looks for the outfit while the limbs are
// being built. The joint names and their nesting must match what CharacterRig looks up.
void BuildCharacter(GameObject& root, const CharacterLook& look) {
    root.SetTag("Human");
    auto* rb = root.AddComponent<Rigidbody>();
    rb->SetMass(70);
    // Physics may turn the body about the vertical axis only, so a collision cannot tip the
    // capsule over; the fall on death is played by the rig on the "Body" joint instead.
    rb->SetConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
    rb->SetAngularDrag(0);
    auto* capsule = root.AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.3f);
    capsule->SetHeight(1.8f);
    // Half the height, which puts the capsule's bottom at the root's origin, level with the soles.
    capsule->SetCenter({0, 0.9f, 0});
    root.AddComponent<Animator>();
    root.AddComponent<ThirdPersonCharacter>();
    root.AddComponent<CharacterRig>();
    root.AddComponent<CharacterOutfit>();

    Transform& model = Joint("Model", root.transform(), vec3::zero)->transform();
    Transform& body = Joint("Body", model, vec3::zero)->transform();
    Transform& hips = Joint("Hips", body, {0, 0.95f, 0})->transform();
    Wear(hips, CharacterOutfit::kLegs, BoxPart(hips, {0, 0, 0}, {0.34f, 0.17f, 0.21f}, look.pants));
    Transform& spine = Joint("Spine", hips, {0, 0.05f, 0})->transform();
    Wear(spine, CharacterOutfit::kUpperBody, BoxPart(spine, {0, 0.27f, 0}, {0.4f, 0.52f, 0.22f}, look.shirt));
    if (look.badge) DetailPart(spine, {0.1f, 0.4f, 0.115f}, {0.06f, 0.07f, 0.015f}, {0.95f, 0.8f, 0.25f, 1});
    BuildHead(spine, look);
    BuildArm(spine, look, -1);
    BuildArm(spine, look, 1);
    BuildLeg(hips, look, -1);
    BuildLeg(hips, look, 1);
}

// A disabled trigger on a limb end, opened by the attack animations' events.
template <class C>
C* HitVolume(GameObject& root, const char* limb, const char* tag) {
    // The limb must already exist, so this runs after BuildCharacter. If the name is not found the
    // result is null and the caller skips sizing the volume.
    Transform* t = root.transform().FindDeep(limb);
    if (!t) return nullptr;
    t->gameObject().SetTag(tag);
    auto* c = t->gameObject().AddComponent<C>();
    c->SetIsTrigger(true);
    c->SetEnabled(false);
    return c;
}

}  // namespace

CharacterLook CharacterLook::Player() {
    CharacterLook l;
    l.name = "Player";
    l.shirt = {0.85f, 0.15f, 0.12f, 1};
    l.sleeves = {0.85f, 0.15f, 0.12f, 1};
    l.pants = {0.12f, 0.16f, 0.32f, 1};
    l.shoes = {0.92f, 0.92f, 0.92f, 1};
    l.hair = {0.12f, 0.08f, 0.05f, 1};
    return l;
}

namespace {
// Holds only what varies between pedestrians: the sleeves are taken from the skin, and the shoes
// keep the CharacterLook default.
struct PedestrianStyle {
    Color shirt, pants, skin, hair;
};
constexpr PedestrianStyle kPedestrians[] = {
    {{0.2f, 0.6f, 0.25f, 1}, {0.6f, 0.52f, 0.36f, 1}, {0.93f, 0.76f, 0.62f, 1}, {0.3f, 0.2f, 0.1f, 1}},
    {{0.95f, 0.8f, 0.2f, 1}, {0.35f, 0.35f, 0.38f, 1}, {0.55f, 0.38f, 0.26f, 1}, {0.08f, 0.06f, 0.05f, 1}},
    {{0.55f, 0.3f, 0.7f, 1}, {0.12f, 0.12f, 0.14f, 1}, {0.98f, 0.84f, 0.72f, 1}, {0.85f, 0.7f, 0.35f, 1}},
    {{0.95f, 0.55f, 0.15f, 1}, {0.25f, 0.35f, 0.6f, 1}, {0.78f, 0.6f, 0.45f, 1}, {0.2f, 0.12f, 0.08f, 1}},
    {{0.92f, 0.92f, 0.9f, 1}, {0.4f, 0.26f, 0.16f, 1}, {0.36f, 0.24f, 0.16f, 1}, {0.05f, 0.05f, 0.05f, 1}},
    {{0.2f, 0.65f, 0.75f, 1}, {0.5f, 0.5f, 0.52f, 1}, {0.93f, 0.76f, 0.62f, 1}, {0.6f, 0.6f, 0.62f, 1}},
};
// Derived from the table, so adding a row is enough to extend both the variant count and the
// wrapping.
constexpr int kPedestrianCount = static_cast<int>(sizeof(kPedestrians) / sizeof(kPedestrians[0]));
}  // namespace

int CharacterLook::pedestrianVariants() { return kPedestrianCount; }

CharacterLook CharacterLook::Pedestrian(int variant) {
    // The remainder of a negative number is negative in C++, hence the second step: with six
    // styles, -1 gives -1, then 5, and 5 stays 5, while 8 gives 2, then 8, then 2 again.
    const int i = ((variant % kPedestrianCount) + kPedestrianCount) % kPedestrianCount;
    const PedestrianStyle& s = kPedestrians[i];
    CharacterLook l;
    l.name = "Pedestrian";
    l.shirt = s.shirt;
    l.pants = s.pants;
    l.skin = s.skin;
    l.sleeves = s.skin;
    l.hair = s.hair;
    return l;
}

CharacterLook CharacterLook::Policeman() {
    CharacterLook l;
    l.name = "Police";
    l.shirt = {0.16f, 0.32f, 0.78f, 1};
    // Copied from the shirt so the two match exactly, which is what makes BuildArm register the
    // forearms as part of the upper-body clothing.
    l.sleeves = l.shirt;
    l.pants = {0.08f, 0.12f, 0.3f, 1};
    l.shoes = {0.05f, 0.05f, 0.05f, 1};
    l.cap = true;
    l.capColor = {0.06f, 0.09f, 0.28f, 1};
    l.badge = true;
    return l;
}

Template CharacterTemplate(const CharacterLook& look) {
    // The look is captured by value, so the template keeps its own copy and the caller's may go
    // out of scope before a character is made.
    return Template{look.name, [look](GameObject& root) { BuildCharacter(root, look); }};
}

Template PlayerTemplate() {
    return Template{"Player", [](GameObject& root) {
                        BuildCharacter(root, CharacterLook::Player());
                        // Must follow BuildCharacter, which tags the root "Human".
                        root.SetTag("Player");
                        auto* control = root.AddComponent<ThirdPersonUserControl>();
                        // Parented to the root rather than to the spine, so the aim point does not
                        // sway with the animation or drop with the body.
                        GameObject* aim = Joint("pTarget", root.transform(), {0, 1.3f, 0});
                        aim->SetTag("pTarget");
                        if (auto* c = HitVolume<BoxCollider>(root, "RightHand", "Punch"))
                            c->SetSize({0.14f, 0.18f, 0.14f});
                        if (auto* c = HitVolume<BoxCollider>(root, "LeftHand", "Punch"))
                            c->SetSize({0.14f, 0.18f, 0.14f});
                        if (auto* c = HitVolume<SphereCollider>(root, "RightFoot", "Kick"))
                            c->SetRadius(0.13f);
                        if (auto* c = HitVolume<SphereCollider>(root, "LeftFoot", "Kick"))
                            c->SetRadius(0.13f);
                        // The rig stores the listener, so it holds a Ref rather than a raw
                        // pointer; once the control is gone, Get() yields null and events are
                        // dropped.
                        Ref<ThirdPersonUserControl> ctrl(control);
                        root.GetComponent<CharacterRig>()->AddEventListener([ctrl](std::string_view e) {
                            ThirdPersonUserControl* u = ctrl.Get();
                            if (!u) return;
                            // Only the four whole-move events are forwarded; the per-limb ones,
                            // such as "RightHandPunchEnable", match no branch and are ignored by
                            // this listener.
                            if (e == "PlayerPunchEnable")
                                u->PlayerPunchEnable();
                            else if (e == "PlayerPunchDisable")
                                u->PlayerPunchDisable();
                            else if (e == "PlayerKickEnable")
                                u->PlayerKickEnable();
                            else if (e == "PlayerKickDisable")
                                u->PlayerKickDisable();
                        });
                    }};
}

}  // namespace sky::kit
