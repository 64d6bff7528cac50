#include "scenes/service/service_scene.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/per_engine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/ui/selectable.h"
#include "game/audio/sound_controller.h"
#include "game/carservice/player_controller.h"
#include "game/carservice/ui_manager.h"
#include "game/missions/level_selection.h"
#include "game/vehicles/game_control.h"
#include "game/vehicles/garage_vehicles.h"
#include "kit/cameras/vehicle_camera.h"
#include "kit/hud/in_game_ui.h"
#include "kit/tween/tween_components.h"
#include "kit/vehicles/vehicle_controller.h"
#include "kit/vehicles/vehicle_templates.h"
#include "scenes/city/level_components.h"

namespace sky::service {
namespace {

// ---- the scene's look ----
struct Look {
    Color skyTop{0.30f, 0.42f, 0.62f, 1}, skyHorizon{0.78f, 0.80f, 0.84f, 1}, skyGround{0.4f, 0.4f, 0.42f, 1};
    Color ambient{0.50f, 0.52f, 0.56f, 1};
    Color sun{1.f, 0.97f, 0.9f, 1};
    float sunIntensity = 0.75f;
    Vector3 sunAngles{55, -30, 0};
    Color floor{0.52f, 0.54f, 0.57f, 1}, wall{0.86f, 0.84f, 0.78f, 1}, laneLine{1.f, 0.82f, 0.1f, 1};
    Color gate{0.85f, 0.25f, 0.15f, 1}, post{0.25f, 0.27f, 0.32f, 1}, barrier{0.95f, 0.95f, 0.95f, 1};
    Color bayFrame{0.20f, 0.36f, 0.62f, 1}, bayRing{1.f, 0.85f, 0.1f, 0.55f};
    Color greenRing{0.2f, 0.95f, 0.35f, 0.8f}, star{1.f, 0.86f, 0.15f, 1};
    Color hurdle{1.f, 0.45f, 0.05f, 1}, parking{0.2f, 0.8f, 0.35f, 0.5f};
    float gateOpenHeight = 3.6f;  // metres the gate slides up
    float gateSeconds = 0.45f;
    float barrierOpenAngle = 80.f;  // degrees the barrier arm swings up
    float liftHeight = 1.1f;        // metres the scissor lift raises the car
    float liftSpeed = 0.8f;         // metres per second
    float cameraFov = 60.f;
};
constexpr Look kLook;

struct Art {
    MeshPtr box = MeshBuilder::Box();
    MeshPtr cylinder = MeshBuilder::Cylinder(0.5f, 1.f, 20);
    MeshPtr ring = MeshBuilder::Cylinder(0.5f, 1.f, 32);
    MeshPtr star = MeshBuilder::Sphere(0.5f, 5, 2);
    MaterialPtr solid = Material::Create(Color::White(), "Solid");
    MaterialPtr glow = Material::Unlit(Color::White(), "Glow");
};

struct SceneInUse {
    std::unique_ptr<ServiceScene> scene;
};
std::unique_ptr<ServiceScene>& CurrentScene() { return PerEngine<SceneInUse>::Get().scene; }

GameObject* Prop(std::string name, Transform* parent, const Vector3& at, const Vector3& size,
                 const MeshPtr& mesh, const MaterialPtr& mat, const Color& tint) {
    GameObject* go = CreateGameObject(std::move(name), parent);
    go->transform().SetLocalPosition(at);
    go->transform().SetLocalScale(size);
    go->AddComponent<MeshRenderer>(mesh, mat, tint);
    return go;
}

// A static solid box with its picture.
GameObject* Solid(std::string name, Transform* parent, const Box& b, const Art& art, const Color& tint) {
    GameObject* go = Prop(std::move(name), parent, b.center, b.size, art.box, art.solid, tint);
    go->AddComponent<BoxCollider>();
    return go;
}

// A trigger box (no picture) named and tagged as the car's contacts expect.
GameObject* Trigger(std::string name, std::string_view tag, Transform* parent, const Box& b) {
    GameObject* go = CreateGameObject(std::move(name), parent);
    go->transform().SetLocalPosition(b.center);
    if (!tag.empty()) go->SetTag(std::string(tag));
    auto* c = go->AddComponent<BoxCollider>();
    c->SetSize(b.size);
    c->SetIsTrigger(true);
    return go;
}

// ---- small scene components ----

// Spins and bobs the star.
class StarSpin : public Behaviour {
public:
    void Update() override {
        angle_ += 90.f * Time::deltaTime();
        transform().SetLocalEulerAngles({0, angle_, 0});
    }

private:
    float angle_ = 0;
};

// A bay's effects run while its task does: the car is in the bay and the task clock runs. The lift
// raises the car on the way up and lets it down before the clock ends, so the car is back on the floor
// when the task panel lets it go.
class ServiceBayFx : public Behaviour {
public:
    BayKind kind = BayKind::Paint;
    Ref<UIManager> ui;
    Ref<GameObject> car;
    Ref<ParticleSystem> particles;
    Ref<GameObject> lift;               // the lifter's platform
    std::vector<Ref<GameObject>> spin;  // washing brushes, the engine's fan
    float reach = 4.f;                  // metres from the bay's middle the car counts as in it

    void Update() override {
        UIManager* u = ui.Get();
        GameObject* c = car.Get();
        const bool in = c && Distance(Flat(c->transform().position()), Flat(transform().position())) < reach;
        const bool on = u && in && u->istasktimerStart;
        if (ParticleSystem* p = particles.Get()) {
            if (on && !p->isPlaying()) p->Play();
            if (!on && p->isPlaying()) p->Stop();
        }
        if (on) {
            elapsed_ += Time::deltaTime();
            for (const Ref<GameObject>& s : spin)
                if (GameObject* g = s.Get()) g->transform().Rotate({0, 360.f * Time::deltaTime(), 0});
        } else if (!in) {
            elapsed_ = 0;
        }
        GameObject* l = lift.Get();
        if (!l || !u) return;
        const float left = on ? u->localtasktimer : 0;
        const float h = std::clamp(std::min(elapsed_, left) * kLook.liftSpeed, 0.f, kLook.liftHeight);
        Vector3 p = l->transform().localPosition();
        p.y = h;
        l->transform().SetLocalPosition(p);
        // The car rides the lift while raised; the task panel detaches it at the end.
        if (on && c && c->transform().parent() != &l->transform())
            c->transform().SetParent(&l->transform(), true);
    }

private:
    float elapsed_ = 0;
};

// The direction line follows the task index: the next bay's line, then the parking bay.
class DirectionLine : public Behaviour {
public:
    Ref<UIManager> ui;
    int bays = 0;

    void Update() override {
        UIManager* u = ui.Get();
        if (!u || u->counterOfTaskDone == shown_) return;
        shown_ = u->counterOfTaskDone;
        if (shown_ < 0) return;
        if (shown_ < bays && shown_ < UIManager::kTasks)
            u->CurrentTaskMsg(u->TaskDescriptionList2[static_cast<size_t>(shown_)]);
        else
            u->CurrentTaskMsg("Drive on to the parking bay");
    }

private:
    int shown_ = -2;
};

// Esc pauses and resumes on the desktop, as the pause button and the pause panel's resume do.
class PauseKey : public Behaviour {
public:
    Ref<UIManager> ui;
    Ref<Button> resume;

    void Update() override;
};

// ---- the garage ----

void BuildLook() {
    RenderSettings::skybox =
        Material::GradientSky(kLook.skyTop, kLook.skyHorizon, kLook.skyGround, "Garage Sky");
    RenderSettings::ambientLight = kLook.ambient;
    RenderSettings::fog = false;
    GameObject* sun = CreateGameObject("Directional Light");
    sun->transform().SetEulerAngles(kLook.sunAngles);
    Light* l = sun->AddComponent<Light>();
    l->color = kLook.sun;
    l->intensity = kLook.sunIntensity;
}

kit::PositionTween* GateTween(GameObject& gate, const Vector3& closed) {
    auto* t = gate.AddComponent<kit::PositionTween>();
    t->from = closed;
    t->to = closed + Vector3(0, kLook.gateOpenHeight, 0);
    t->duration = kLook.gateSeconds;
    t->ease = kit::Ease::OutQuad;
    t->playOnEnable = false;
    return t;
}

void BuildGate(ServiceScene& s, PlayerController& pc, Transform* root, const Art& art, const Vector3& at,
               float half, const Box& trigger, std::string_view tag, int index) {
    const std::string n = "Gate_" + std::to_string(index + 1);
    for (const float side : {-1.f, 1.f})
        Prop(n + "Post", root, at + Vector3(side * (half - 0.2f), 2.f, 0), {0.4f, 4.f, 0.4f}, art.box,
             art.solid, kLook.post);
    Prop(n + "Lintel", root, at + Vector3(0, 4.1f, 0), {half * 2, 0.3f, 0.5f}, art.box, art.solid,
         kLook.post);
    // The gate: a shutter that slides up out of the way (no collider: it is open before the car gets there).
    GameObject* gate = CreateGameObject(n, root);
    const Vector3 closed = at + Vector3(0, 1.8f, 0);
    gate->transform().SetLocalPosition(closed);
    Prop("Shutter", &gate->transform(), {0, 0, 0}, {half * 2 - 0.8f, 3.6f, 0.15f}, art.box, art.solid,
         kLook.gate);
    pc.gateList.emplace_back(GateTween(*gate, closed));
    // The barrier arm beside it swings up.
    GameObject* pivot = CreateGameObject(n + "Barrier", root);
    pivot->transform().SetLocalPosition(at + Vector3(half - 0.5f, 1.1f, 1.2f));
    Prop("Arm", &pivot->transform(), {-(half - 1.f) * 0.5f, 0, 0}, {half - 1.f, 0.15f, 0.15f}, art.box,
         art.solid, kLook.barrier);
    auto* arm = pivot->AddComponent<kit::RotationTween>();
    arm->to = {0, 0, -kLook.barrierOpenAngle};
    arm->duration = kLook.gateSeconds;
    arm->playOnEnable = false;
    pc.trafficGateList.emplace_back(arm);
    Trigger(n + "Trigger", tag, root, trigger);
    (void)s;
}

// Each bay's effect while its task runs: paint mist, foam, the lift's warning sparkle, oil drips, sparks.
ParticleDesc BayEffect(BayKind kind) {
    switch (kind) {
        case BayKind::Paint:
            return {.startLifetime = {0.8f, 1.2f},
                    .startSpeed = {1.5f, 2.5f},
                    .startColor = {0.9f, 0.2f, 0.3f, 0.8f},
                    .maxParticles = 300,
                    .emissionRate = 60,
                    .coneAngle = 40,
                    .shapeRadius = 1.5f};
        case BayKind::Washing:
            return {.startSpeed = {0.5f, 1.2f},
                    .startSize = {0.4f, 0.7f},
                    .startColor = {1, 1, 1, 0.9f},
                    .gravityModifier = 0.05f,
                    .maxParticles = 300,
                    .emissionRate = 80,
                    .shapeRadius = 2.f};
        case BayKind::Lifter:
            return {.startSize = {0.1f, 0.15f},
                    .startColor = {1.f, 0.8f, 0.3f, 1},
                    .maxParticles = 300,
                    .emissionRate = 20,
                    .additive = true};
        case BayKind::Oil:
            return {.startSpeed = {0.2f, 0.5f},
                    .startSize = {0.08f, 0.12f},
                    .startColor = {0.15f, 0.12f, 0.05f, 1},
                    .gravityModifier = 0.6f,
                    .maxParticles = 300,
                    .emissionRate = 15};
        case BayKind::Engine:
            return {.startSpeed = {2.f, 4.f},
                    .startSize = {0.05f, 0.1f},
                    .startColor = {1.f, 0.7f, 0.2f, 1},
                    .gravityModifier = 0.5f,
                    .maxParticles = 300,
                    .emissionRate = 40,
                    .additive = true};
    }
    return {};
}

ParticleSystem* Particles(GameObject& host, const Vector3& at, const ParticleDesc& d) {
    GameObject* go = CreateGameObject("Effect", &host.transform());
    go->transform().SetLocalPosition(at);
    ParticleDesc desc = d;
    desc.playOnAwake = false;
    return go->AddComponent<ParticleSystem>(desc);
}

void BuildBay(ServiceScene& s, UIManager& ui, Transform* root, const Art& art, const BayPlan& bay,
              float half) {
    GameObject* b = CreateGameObject(std::string(BayRingName(bay.kind)).substr(11) + "Bay", root);
    b->transform().SetLocalPosition(bay.center);
    Transform* t = &b->transform();
    // A frame over the lane: posts, a roof beam and a sign strip in the bay's colour.
    const float len = kBayLength;
    for (const float side : {-1.f, 1.f})
        for (const float end : {-1.f, 1.f})
            Prop("Post", t, {side * (half - 0.25f), 1.75f, end * len * 0.5f}, {0.3f, 3.5f, 0.3f}, art.box,
                 art.solid, kLook.bayFrame);
    for (const float end : {-1.f, 1.f})
        Prop("Beam", t, {0, 3.6f, end * len * 0.5f}, {half * 2, 0.3f, 0.3f}, art.box, art.solid,
             kLook.bayFrame);
    Prop("Marking", t, {0, 0.01f, 0}, {half * 2 - 1.f, 0.02f, len - 0.6f}, art.box, art.glow, kLook.bayRing);

    auto* fx = b->AddComponent<ServiceBayFx>();
    fx->kind = bay.kind;
    fx->ui = &ui;
    fx->car = s.car;
    switch (bay.kind) {
        case BayKind::Paint:
            // The spray booth: side panels with nozzles that mist paint.
            for (const float side : {-1.f, 1.f})
                Prop("BoothWall", t, {side * (half - 0.1f), 1.5f, 0}, {0.15f, 3.f, len - 0.8f}, art.box,
                     art.solid, {0.9f, 0.9f, 0.95f, 1});
            fx->particles = Particles(*b, {0, 3.2f, 0}, BayEffect(bay.kind));
            break;
        case BayKind::Washing:
            // Wash: two spinning brushes and foam.
            for (const float side : {-1.f, 1.f}) {
                GameObject* brush = Prop("Brush", t, {side * (half - 0.9f), 1.2f, 0}, {0.9f, 2.4f, 0.9f},
                                         art.cylinder, art.solid, {0.2f, 0.5f, 0.95f, 1});
                fx->spin.emplace_back(brush);
            }
            fx->particles = Particles(*b, {0, 2.6f, 0}, BayEffect(bay.kind));
            break;
        case BayKind::Lifter: {
            // The scissor lift: a platform on crossed arms; the car rides it up.
            GameObject* lift = CreateGameObject("LiftPlatform", t);
            Prop("Deck", &lift->transform(), {0, -0.05f, 0}, {2.6f, 0.1f, 5.f}, art.box, art.solid,
                 {0.35f, 0.37f, 0.4f, 1});
            for (const float side : {-1.f, 1.f})
                Prop("Scissor", t, {side * 1.1f, 0.3f, 0}, {0.12f, 0.6f, 4.f}, art.box, art.solid,
                     kLook.laneLine);
            fx->lift = lift;
            fx->particles = Particles(*b, {0.8f, 0.4f, 1.2f}, BayEffect(bay.kind));
            break;
        }
        case BayKind::Oil:
            // The oil pit: a dark pit marked in yellow under the car, oil cans beside it.
            Prop("Pit", t, {0, 0.015f, 0}, {1.6f, 0.03f, 4.f}, art.box, art.solid, {0.08f, 0.08f, 0.09f, 1});
            Prop("Can", t, {half - 0.7f, 0.45f, 1.5f}, {0.5f, 0.9f, 0.5f}, art.cylinder, art.solid,
                 {0.1f, 0.35f, 0.1f, 1});
            fx->particles = Particles(*b, {0, 0.4f, 0}, BayEffect(bay.kind));
            break;
        case BayKind::Engine:
            // The engine bay: a tool cabinet and a fan; sparks and a little smoke.
            Prop("Cabinet", t, {half - 0.6f, 0.8f, 0}, {0.7f, 1.6f, 2.f}, art.box, art.solid,
                 {0.75f, 0.1f, 0.1f, 1});
            fx->spin.emplace_back(Prop("Fan", t, {-(half - 0.6f), 2.4f, 0}, {1.f, 0.1f, 1.f}, art.cylinder,
                                       art.solid, kLook.post));
            fx->particles = Particles(*b, {0, 1.2f, 2.2f}, BayEffect(bay.kind));
            break;
    }
    GameObject* ring = Trigger(std::string(BayRingName(bay.kind)), {}, root, bay.ring);
    Prop("Ring", &ring->transform(), {0, -0.98f, 0}, {3.f, 0.03f, 3.f}, art.ring, art.glow, kLook.bayRing);
    s.bayRings.emplace_back(ring);
}

void BuildGarage(ServiceScene& s, UIManager& ui, PlayerController& pc) {
    const Art art;
    const GaragePlan& p = s.plan;
    const float half = p.laneWidth * 0.5f;
    GameObject* garage = CreateGameObject("Garage");
    Transform* root = &garage->transform();
    Solid("Floor", root, p.floor, art, kLook.floor);
    for (size_t i = 0; i < p.walls.size(); ++i) Solid("Wall", root, p.walls[i], art, kLook.wall);
    // Lane edge lines.
    for (const float side : {-1.f, 1.f})
        Prop("LaneLine", root,
             {kLaneX + side * (half - 0.4f), kFloorY + 0.01f, (kHallStartZ + kHallEndZ) * 0.5f},
             {0.15f, 0.02f, kHallStartZ - kHallEndZ}, art.box, art.glow, kLook.laneLine);

    BuildGate(s, pc, root, art, p.gate1, half, p.gate1Trigger, carservice_tags::Gate_1, 0);
    BuildGate(s, pc, root, art, p.gate2, half, p.gate2Trigger, carservice_tags::Gate_2, 1);
    for (const BayPlan& b : p.bays) BuildBay(s, ui, root, art, b, half);

    for (const Vector3& r : p.rings) {
        GameObject* ring = Trigger("GreenPointer", carservice_tags::GreenPointer, root,
                                   {r + Vector3(0, 1.5f, 0), {p.laneWidth - 1.f, 3.f, 1.f}});
        GameObject* hoop = Prop("Hoop", &ring->transform(), {0, 0.2f, 0}, {2.6f, 0.05f, 2.6f}, art.ring,
                                art.glow, kLook.greenRing);
        hoop->transform().SetLocalEulerAngles({90, 0, 0});
        s.rings.emplace_back(ring);
    }

    GameObject* holder = CreateGameObject("StarHolder", root);
    holder->transform().SetLocalPosition(p.star + Vector3(0, 1.2f, 0));
    GameObject* star = CreateGameObject("Star", &holder->transform());
    star->SetTag(std::string(carservice_tags::Star));
    auto* sc = star->AddComponent<SphereCollider>();
    sc->SetRadius(1.2f);
    sc->SetIsTrigger(true);
    Prop("Picture", &star->transform(), {0, 0, 0}, {0.9f, 0.9f, 0.25f}, art.star, art.glow, kLook.star);
    star->AddComponent<StarSpin>();
    s.star = star;

    for (const Box& h : p.hurdles) {
        GameObject* go = CreateGameObject("Hurdle", root);
        go->SetTag(std::string(carservice_tags::Hurdles));
        go->transform().SetLocalPosition(h.center);
        go->AddComponent<BoxCollider>()->SetSize(h.size);
        Prop("Barrel", &go->transform(), {0, 0, 0}, {h.size.x * 0.9f, h.size.y, h.size.z * 0.9f},
             art.cylinder, art.solid, kLook.hurdle);
        Prop("Stripe", &go->transform(), {0, 0.15f, 0}, {h.size.x * 0.92f, 0.18f, h.size.z * 0.92f},
             art.cylinder, art.solid, Color::White());
        s.hurdles.emplace_back(go);
    }

    GameObject* dest = Trigger("FinalDestination", carservice_tags::FinalDestination, root, p.destination);
    Prop("Parking", &dest->transform(), {0, -0.98f, 0},
         {p.destination.size.x, 0.02f, p.destination.size.z + 2.f}, art.box, art.glow, kLook.parking);
    s.destination = dest;
}

Template StarBurst() {
    return {"StarBurst", [](GameObject& root) {
                ParticleDesc d;
                d.loop = false;
                d.duration = 0.5f;
                d.emissionRate = 0;
                d.bursts = {{.time = 0, .count = 40}};
                d.startColor = kLook.star;
                d.startSpeed = {3, 6};
                d.startLifetime = {0.5f, 0.9f};
                d.additive = true;
                d.coneAngle = 90;
                root.AddComponent<ParticleSystem>(d);
                Destroy(root, 2.f);
            }};
}

}  // namespace

void PauseKey::Update() {
    if (!Input::GetKeyDown(KeyCode::Escape)) return;
    UIManager* u = ui.Get();
    if (!u) return;
    GameObject* p = u->pause.Get();
    if (p && p->activeSelf()) {
        if (Button* r = resume.Get()) r->onClick.Invoke();
    } else if (Time::timeScale() > 0) {
        u->GamePause();
    }
}

ServiceScene& ServiceScene::Current() {
    std::unique_ptr<ServiceScene>& s = CurrentScene();
    if (!s) s = std::make_unique<ServiceScene>();
    return *s;
}

namespace {

// The scene in steps, so the loading screen's bar moves while it builds: the look and sound, the car and
// its camera, the HUD and the controls, the screens, the garage, and the last wiring.
SceneSteps ServiceBuildSteps() {
    SceneSteps steps;
    const auto step = [](std::function<void(ServiceScene&)> part) {
        return [part = std::move(part)] {
            Engine::BuildScope build;
            part(ServiceScene::Current());
            return true;
        };
    };
    steps.steps = {
        step([](ServiceScene&) {
            CurrentScene() = std::make_unique<ServiceScene>();
            ServiceScene& s = *CurrentScene();
            s.plan =
                MakeGaragePlan(ServiceLevel(UIController::SelectedMissionMode, UIController::SelectedLevel));
            // The sound controller first (the menu's survives the load, so this copy then removes itself).
            GameObject* soundObj = CreateGameObject("SoundController");
            soundObj->AddComponent<AudioSource>()->loop = true;
            UseBuiltInClips(*soundObj->AddComponent<SoundController>());
        }),
        step([](ServiceScene&) { BuildLook(); }),
        step([](ServiceScene& s) {
            // The player's car, driven through the shared driving input: the one chosen in the garage
            // in its paint when the player owns it, else the sports car.
            const int chosen = ChosenGarageVehicle();
            GameObject* car = Instantiate(chosen >= 0 ? GarageVehicles()[static_cast<size_t>(chosen)].make
                                                      : kit::CarTemplate(kit::CarKind::Sports),
                                          s.plan.start + Vector3(0, 0.05f, 0), Euler(0, 180, 0));
            if (chosen >= 0) PaintWithChosenColour(*car);
            car->SetName("PlayerCar");
            car->SetTag("Driving");
            s.car = car;
            auto* pc = car->AddComponent<PlayerController>();
            pc->starParticlesEffect = StarBurst();
            s.controller = pc;
            if (auto* v = car->GetComponent<kit::VehicleController>()) v->DriveByPlayer();

            GameObject* cam = CreateGameObject("MainCamera");
            cam->SetTag("MainCamera");
            cam->transform().SetPositionAndRotation(s.plan.start + Vector3(0, 3, 7), Euler(15, 180, 0));
            cam->AddComponent<Camera>()->fieldOfView = kLook.cameraFov;
            cam->AddComponent<AudioListener>();
            cam->AddComponent<kit::VehicleCamera>()->target = car;
            s.camera = cam;
        }),
        step([](ServiceScene& s) {
            // The HUD's driving controls and the keyboard, through GameControl.
            // No fights, police or walking here: the HUD keeps the cash (which pays for a skip) and the
            // driving controls, and leaves the top middle to the direction line and the task clock.
            kit::InGameUI* hud =
                kit::BuildInGameUI({.controlSet = kit::ControlSet::Vehicle, .combat = false});
            s.hud = hud;
            hud->ShowMiniMap(false);
            GameObject* controlObj = CreateGameObject("GameControl");
            auto* control = controlObj->AddComponent<GameControl>();
            auto* controls = controlObj->AddComponent<city::LevelControls>();
            controls->control = control;
            controls->hud = hud;
        }),
        step([](ServiceScene& s) { BuildServiceScreens(s); }),
        step([](ServiceScene& s) { BuildGarage(s, *s.ui.Get(), *s.controller.Get()); }),
        step([](ServiceScene& s) {
            auto* line = s.ui->gameObject().AddComponent<DirectionLine>();
            line->ui = s.ui;
            line->bays = static_cast<int>(s.plan.bays.size());
            auto* key = s.ui->gameObject().AddComponent<PauseKey>();
            key->ui = s.ui;
            key->resume = s.resume;
        }),
    };
    return steps;
}

}  // namespace

ServiceScene& BuildServiceScene() {
    Engine::BuildScope build;
    for (auto& step : ServiceBuildSteps().steps) step();
    return ServiceScene::Current();
}

void RegisterServiceScene() {
    SceneManager::RegisterScene(std::string(kSceneName),
                                SceneManager::StepsBuilder([] { return ServiceBuildSteps(); }));
}

}  // namespace sky::service
