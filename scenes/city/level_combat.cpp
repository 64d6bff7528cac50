#include "scenes/city/level_combat.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_clips.h"
#include "engine/audio/audio_source.h"
#include "engine/core/per_engine.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/sprite.h"
#include "game/characters/basic_launcher.h"
#include "game/characters/civilian_damage.h"
#include "game/characters/player_damage.h"
#include "game/characters/police_shoot.h"
#include "game/core/names.h"
#include "game/level/biker_trigger.h"
#include "game/level/level_manager.h"
#include "game/level/police_car.h"
#include "kit/character/character_outfit.h"
#include "kit/character/character_rig.h"
#include "kit/character/character_templates.h"
#include "kit/character/third_person_character.h"
#include "kit/hud/mini_map.h"
#include "kit/pedestrians/pedestrian_control.h"
#include "kit/pedestrians/pedestrian_spawner.h"
#include "kit/pedestrians/pedestrian_templates.h"
#include "kit/traffic/ai_vehicle.h"
#include "kit/traffic/traffic_manager.h"
#include "kit/traffic/traffic_templates.h"
#include "kit/vehicles/vehicle_entry.h"
#include "kit/vehicles/vehicle_templates.h"
#include "kit/weapons/weapon_templates.h"
#include "scenes/city/city_scene.h"

namespace sky::city {
namespace {

// ---- the police's tuning table ----
struct PoliceTable {
    float chaseSpeed = 5.f;  // m/s within 100 m of the player
    float agentRadius = 0.35f;
    float agentAcceleration = 14.f;
    float carSpeed = 18.f;  // m/s: a police car on a call, through junctions
    float bikeSpeed = 9.f;  // m/s: a motorbike in the traffic, under the 10 m/s that kills
    Color riderShirt{0.85f, 0.55f, 0.15f, 1};
    Color driverShirt{0.16f, 0.32f, 0.78f, 1};
    // Uniform variants: upper body and trousers, picked as a pair.
    struct Uniform {
        Color shirt, shirtWeave, trousers, trouserWeave;
    };
    std::vector<Uniform> uniforms{
        {{0.16f, 0.32f, 0.78f, 1},
         {0.12f, 0.26f, 0.66f, 1},
         {0.08f, 0.12f, 0.3f, 1},
         {0.06f, 0.09f, 0.24f, 1}},
        {{0.55f, 0.72f, 0.92f, 1}, {0.48f, 0.64f, 0.86f, 1}, {0.1f, 0.1f, 0.14f, 1}, {0.07f, 0.07f, 0.1f, 1}},
        {{0.1f, 0.14f, 0.36f, 1}, {0.07f, 0.1f, 0.28f, 1}, {0.2f, 0.22f, 0.26f, 1}, {0.16f, 0.17f, 0.2f, 1}},
    };
    // The gun: a pistol in the right hand, its muzzle 0.14 m ahead along the arm.
    Vector3 gunSize{0.045f, 0.11f, 0.2f};
    float muzzleAhead = 0.14f;
    // The mini-map's blips: red for the police, smaller than the mission icons.
    Color blip{0.95f, 0.15f, 0.12f, 1};
    float blipSize = 16.f;
    float carBlipSize = 20.f;
};
const PoliceTable kPolice;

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

// What the police of one scene share: one round for every gun (its bullets pool together), the uniform
// textures and the blip.
struct PoliceArt {
    kit::AmmunitionPtr round;
    std::vector<TextureId> shirts, trousers;
    const Sprite* blip = nullptr;
    MeshPtr gun;
    MaterialPtr gunMetal;
};
PoliceArt& Art() {
    PoliceArt& a = PerEngine<PoliceArt>::Get();
    if (a.round) return a;
    // The policeman sounds his own shot through the sound controller after each pull: a fire sound of the
    // round as well would make every shot crack twice.
    kit::AmmunitionDesc round = kit::PistolAmmunition()->desc();
    round.fireSound = nullptr;
    a.round = kit::Ammunition::Create(std::move(round));
    uint32_t seed = 11;
    for (const PoliceTable::Uniform& u : kPolice.uniforms) {
        a.shirts.push_back(PatternTexture(
            {.pattern = TexturePattern::Noise, .a = u.shirt, .b = u.shirtWeave, .size = 32, .seed = seed++}));
        a.trousers.push_back(PatternTexture({.pattern = TexturePattern::Noise,
                                             .a = u.trousers,
                                             .b = u.trouserWeave,
                                             .size = 32,
                                             .seed = seed++}));
    }
    // The blip: a white disc with a dark rim, tinted per marker; textures live for the process.
    static const Sprite* blip = Sprite::FromImage(MakeDiscImage(32, 0.2f), "PoliceBlip");
    a.blip = blip;
    a.gun = MeshBuilder::Box(kPolice.gunSize);
    a.gunMetal = Material::Create({0.12f, 0.12f, 0.14f, 1}, "Gun Metal");
    return a;
}

void ShowAsBlip(GameObject& go, float size, std::function<bool()> available) {
    auto* blip = go.AddComponent<kit::MapMarker>();
    blip->icon = Art().blip;
    blip->tint = kPolice.blip;
    blip->arrowColor = kPolice.blip;
    blip->iconSize = size;
    blip->available = std::move(available);
}

// The pistol in the right hand, pointing down the arm (forward when he aims), with its muzzle and ejector.
void GiveGun(GameObject& root) {
    Transform* hand = root.transform().FindDeep("RightHand");
    GameObject* gun = CreateGameObject("Gun", hand ? hand : &root.transform());
    gun->transform().SetLocalPosition({0, -0.08f, 0.02f});
    gun->transform().SetLocalRotation(Euler(90, 0, 0));
    gun->AddComponent<MeshRenderer>(Art().gun, Art().gunMetal);
    GameObject* muzzle = CreateGameObject("Muzzle", &gun->transform());
    muzzle->transform().SetLocalPosition({0, 0, kPolice.muzzleAhead});
    GameObject* ejector = CreateGameObject("Ejector", &gun->transform());
    ejector->transform().SetLocalPosition({0.03f, 0.02f, 0.02f});
    auto* launcher = gun->AddComponent<BasicLauncher>();
    launcher->ammo = Art().round;
    launcher->_muzzleTransform = muzzle;
    launcher->_ejectorTransform = ejector;
    launcher->_missfireSound = AudioClips::Get("misfire");
    launcher->_reloadSound = AudioClips::Get("reload");
    launcher->_animator = root.GetComponent<Animator>();
}

void FitOutPoliceman(GameObject& root) {
    root.SetTag(std::string(tags::Human));
    auto* agent = root.AddComponent<NavMeshAgent>();
    agent->radius = kPolice.agentRadius;
    agent->height = 1.8f;
    agent->acceleration = kPolice.agentAcceleration;
    agent->angularSpeed = 360.f;
    agent->stoppingDistance = 1.f;
    agent->obstacleAvoidance = ObstacleAvoidance::Medium;  // as the pedestrians he runs among
    // His body follows the agent as a pedestrian's does (the motor's ground probes stay off, as theirs
    // do); the chase decides where the agent goes.
    if (auto* motor = root.GetComponent<kit::ThirdPersonCharacter>()) motor->SetEnabled(false);
    if (auto* rb = root.GetComponent<Rigidbody>()) {
        rb->SetUseGravity(false);
        rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    }
    root.AddComponent<kit::PedestrianControl>()->wander = false;
    root.AddComponent<kit::VehicleEntry>();
    GiveGun(root);
    auto* shoot = root.AddComponent<PoliceShoot>();
    shoot->speed = kPolice.chaseSpeed;
    shoot->UpperBodyMaterial = Art().shirts;
    shoot->LegMaterial = Art().trousers;
    shoot->bodyMesh = root.GetComponent<kit::CharacterOutfit>();
    ShowAsBlip(root, kPolice.blipSize,
               [cd = Ref<CivilianDamage>(root.GetComponent<CivilianDamage>())] { return cd && !cd->isDied; });
}

Template PoliceCarTemplate() {
    Template car =
        kit::WithAIVehicle(kit::CarTemplate(kit::CarKind::Police),
                           {.speed = kPolice.carSpeed, .obeyJunctions = false, .seatDriver = false});
    return {"PoliceCar", [build = std::move(car.build)](GameObject& root) {
                build(root);
                auto* pc = root.AddComponent<PoliceCar>();
                Transform* seat = root.transform().FindDeep("Seat");
                Transform* at = seat ? seat : &root.transform();
                pc->fakeDriver = Instantiate(kit::DriverTemplate(kPolice.driverShirt), at);
                // The policeman who gets out rides hidden in the driver's place.
                GameObject* man = Instantiate(PolicemanTemplate(), &root.transform());
                man->SetName(std::string(object_names::PoliceClone));
                man->transform().SetPosition(at->position());
                man->SetActive(false);
                pc->PoliceMan = man;
                ShowAsBlip(root, kPolice.carBlipSize,
                           [pc = Ref<PoliceCar>(pc)] { return pc && !pc->manOut; });
            }};
}

// A traffic rider: a seated figure with a ragdoll's body and capsule (held off while he rides), the
// volume that feels a punch or a vehicle coming at him or his bike, and a cry.
Template RiderTemplate() {
    Template figure = kit::DriverTemplate(kPolice.riderShirt);
    return {"Rider", [build = std::move(figure.build)](GameObject& root) {
                build(root);
                auto* rb = root.AddComponent<Rigidbody>();
                rb->SetMass(70);
                rb->SetIsKinematic(true);
                auto* body = root.AddComponent<CapsuleCollider>();
                body->SetRadius(0.25f);
                body->SetHeight(1.2f);
                body->SetCenter({0, 0.6f, 0});
                body->SetEnabled(false);
                auto* volume = root.AddComponent<BoxCollider>();
                // As long as the bike: whatever runs into the bike reaches the rider.
                volume->SetSize({0.9f, 1.4f, 2.3f});
                volume->SetCenter({0, 0.4f, 0.1f});
                volume->SetIsTrigger(true);
                auto* cry = root.AddComponent<AudioSource>();
                cry->clip = AudioClips::Get("death");
                cry->playOnAwake = false;
                cry->spatialBlend = 1.f;
                root.AddComponent<bikerTrigger>();
            }};
}

}  // namespace

Template AIMotorbikeTemplate() {
    Template bike =
        kit::WithAIVehicle(kit::MotorbikeTemplate(), {.speed = kPolice.bikeSpeed, .seatDriver = false});
    return {bike.name, [build = std::move(bike.build)](GameObject& root) {
                build(root);
                if (auto* ai = root.GetComponent<kit::AIVehicle>()) ai->driver = RiderTemplate();
            }};
}

Template PolicemanTemplate() {
    Template look = kit::CharacterTemplate(kit::CharacterLook::Policeman());
    // The level names every copy it spawns at a post "Police(Clone)".
    return {"Police", [build = look.build](GameObject& root) {
                build(root);
                root.AddComponent<CivilianDamage>();
                FitOutPoliceman(root);
            }};
}

std::vector<Template> PoliceCarTemplates() { return {PoliceCarTemplate()}; }

void SetUpCombat(CityScene& scene, LevelManager& level) {
    if (GameObject* player = scene.player.Get()) GivePlayerHealth(*player);
    if (kit::PedestrianSpawner* people = scene.pedestrians.Get()) {
        std::vector<Template> looks = people->pedestrianTemplates;
        if (looks.empty()) looks = kit::PedestrianTemplates();
        people->pedestrianTemplates.clear();
        for (Template& t : looks) people->pedestrianTemplates.push_back(WithHealth(std::move(t)));
    }
    level.policeMan = PolicemanTemplate();
    level.policeCar = PoliceCarTemplates();
    // Motorbikes among the traffic, whose riders can be knocked off.
    if (kit::TrafficManager* traffic = scene.traffic.Get())
        traffic->carTemplates.push_back(AIMotorbikeTemplate());
}

}  // namespace sky::city
