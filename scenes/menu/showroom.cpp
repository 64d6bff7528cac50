/*
 * Builds lit 3D stages with a turntable and an orbiting camera, and swaps them with the menu's
 * flat picture while a screen is up. BuildShowroom returns its stage switched off; ShowWithScreen
 * puts a ShowroomShow on a screen and gives it the stage, the sky and the menu parts to hide. From
 * then on enabling the screen turns the stage on and the parts off, and disabling it does the
 * reverse. The ad banner follows the same switch, except while the loading screen is up.
 */
#include "scenes/menu/showroom.h"

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/ui/ui_kit.h"
#include "game/ads/ads_manager.h"
#include "game/cameras/camera_rotate.h"
#include "scenes/menu/menu_scene.h"

namespace sky::menu {
namespace {

// The city's clear day: sky, ambient, sun colour, strength and direction.
constexpr Color kSkyTop{0.20f, 0.45f, 0.86f, 1}, kSkyHorizon{0.78f, 0.87f, 0.97f, 1},
    kSkyGround{0.52f, 0.56f, 0.60f, 1};
constexpr Color kAmbient{0.42f, 0.45f, 0.52f, 1};
constexpr Color kSun{1.f, 0.95f, 0.86f, 1};
constexpr float kSunIntensity = 0.85f;
constexpr Vector3 kSunAngles{44, -35, 0};
constexpr float kCameraHeight = 2.6f;

}  // namespace

GameObject* BuildShowroom(const ShowroomDesc& d) {
    GameObject* stage = CreateGameObject(d.name);
    stage->transform().SetPosition(d.at);
    GameObject* table = CreateGameObject("Turntable", &stage->transform());
    table->transform().SetLocalEulerAngles({0, 180, 0});  // what stands on it faces the camera first
    GameObject* disc = CreateGameObject("Disc", &table->transform());
    // The disc is 0.2 thick and lowered by half of that, so its upper face is at the turntable's
    // zero height and a model placed at height 0 stands on it.
    disc->AddComponent<MeshRenderer>(MeshBuilder::Cylinder(d.radius, 0.2f, 48),
                                     Material::Create({0.30f, 0.32f, 0.36f, 1}, "Turntable"));
    disc->transform().SetLocalPosition({0, -0.1f, 0});
    GameObject* floor = CreateGameObject("Floor", &stage->transform());
    floor->AddComponent<MeshRenderer>(MeshBuilder::Plane(60, 60),
                                      Material::Create({0.16f, 0.17f, 0.2f, 1}, "Floor"));
    // Just below the disc's lower face at -0.2; at the same height the two surfaces would flicker.
    floor->transform().SetLocalPosition({0, -0.21f, 0});
    GameObject* sun = CreateGameObject("Sun", &stage->transform());
    auto* light = sun->AddComponent<Light>();
    light->color = kSun;
    light->intensity = kSunIntensity;
    sun->transform().SetEulerAngles(kSunAngles);

    GameObject* target = CreateGameObject("Target", &stage->transform());
    target->transform().SetLocalPosition({0, d.targetHeight, 0});
    GameObject* cam = CreateGameObject("Camera", &stage->transform());
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->fieldOfView = 45;
    // Set in world space, hence the stage's own place is added. The target must already be placed
    // and the camera moved before LookAt, which turns it from where it stands at that moment.
    cam->transform().SetPosition(d.at + Vector3(0, kCameraHeight, -d.distance));
    cam->transform().LookAt(target->transform().position());
    auto* orbit = cam->AddComponent<CameraRotate>();
    orbit->targetObject = target;
    // The view starts at its farthest, so it can come closer but not back away: with a distance of
    // 10 the range is 6 to 10.
    orbit->averageDistance = orbit->maxDistance = d.distance;
    orbit->minDistance = d.distance * 0.6f;
    orbit->ySpeed = 0;  // a drag turns it round, the height stays
    orbit->yMinLimit = 10;
    orbit->yMaxLimit = 25;
    orbit->rotateOnOff = 1;
    // Kept off until a ShowroomShow turns it on, so that its camera and sun don't act on the menu.
    stage->SetActive(false);
    return stage;
}

void ShowroomShow::OnEnable() {
    if (GameObject* s = stage.Get()) s->SetActive(true);
    for (const Ref<GameObject>& p : menuParts)
        if (p) p->SetActive(false);
    if (AdsManager* ads = AdsManager::Instance.Get()) ads->HideBanner();
    RenderSettings::skybox = sky;
    RenderSettings::fog = false;
    RenderSettings::ambientLight = kAmbient;
}

// Turns each part on whatever its state was before, so the list should hold just parts that belong
// on screen when no showroom is up.
void ShowroomShow::OnDisable() {
    if (GameObject* s = stage.Get()) s->SetActive(false);
    for (const Ref<GameObject>& p : menuParts)
        if (p) p->SetActive(true);
    // Not on the way into a level: the loading screen keeps the banner away.
    const MenuScene& m = MenuScene::Current();
    // The loading screen must be activated before this screen is disabled, or the test misses it
    // and the banner returns.
    if (AdsManager* ads = AdsManager::Instance.Get(); ads && !(m.loading && m.loading->activeSelf()))
        ads->ShowBanner();
}

// The title's middle lies 45 below the top, half the bar's height, and the button covers 13 to 77,
// so both sit centred in the bar. The button is returned without a listener for the caller to
// bind.
Button* ShowroomHeader(Transform* parent, std::string_view title) {
    ui::Panel(parent, {.name = "TopBar",
                       .color = ui::kTheme.palette.glassDeep,
                       .size = {1280, 90},
                       .anchor = ui::kTopCentre,
                       .pivot = ui::kTopCentre});
    ui::Label(parent, {.name = "Title",
                       .text = title,
                       .fontSize = 48,
                       .fontStyle = FontStyle::Bold,
                       .color = ui::kTheme.palette.amber,
                       .size = {400, 70},
                       .anchor = ui::kTopCentre,
                       .pos = {0, -45}});
    return ui::Button(parent, {.name = "BackButton",
                               .text = "BACK",
                               .style = ui::Style::Secondary,
                               .size = {170, 64},
                               .anchor = ui::kTopLeft,
                               .pos = {24, -13},
                               .pivot = ui::kTopLeft});
}

// The fields are filled after AddComponent, so call this inside a build or on an inactive screen,
// before OnEnable can run. m.canvas and m.mainPanel must be set by then.
ShowroomShow& ShowWithScreen(GameObject& screen, GameObject& stage, MenuScene& m) {
    auto* show = screen.AddComponent<ShowroomShow>();
    show->stage = &stage;
    // Looked up by name under the canvas; a name that isn't found is left out.
    for (const char* name : {"Background", "Shade"})
        if (Transform* t = m.canvas->transform().Find(name)) show->menuParts.emplace_back(&t->gameObject());
    show->menuParts.push_back(m.mainPanel);
    show->sky = Material::GradientSky(kSkyTop, kSkyHorizon, kSkyGround, "Showroom Sky");
    return *show;
}

}  // namespace sky::menu
