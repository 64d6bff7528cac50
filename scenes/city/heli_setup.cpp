/*
 * Puts a flyable helicopter on the city's helipad and connects it to the HUD, the doors and the
 * keyboard. SetUpHelicopter works in one pass whose order matters: the craft, the flight
 * controller with its joystick, the doors, and then the rig, buttons, chooser and key reader,
 * which need the earlier pieces. In flight, touch buttons go through the rig's handlers while
 * HeliKeys writes the controller's flags directly, so fingers and keys share the same state. The
 * button callbacks hold Refs and check them, so one whose target is gone does nothing.
 */
#include "scenes/city/heli_setup.h"

#include <functional>
#include <string_view>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_kit.h"
#include "game/cameras/follow_target_camera.h"
#include "game/core/prefs_keys.h"
#include "game/level/constant.h"
#include "game/vehicles/game_control.h"
#include "game/vehicles/helicopter_controller.h"
#include "game/vehicles/vehicle_settings.h"
#include "kit/character/joystick.h"
#include "kit/hud/in_game_ui.h"
#include "kit/vehicles/rotor.h"
#include "kit/vehicles/vehicle_door.h"
#include "kit/vehicles/vehicle_templates.h"
#include "scenes/city/city_scene.h"

namespace sky::city {
namespace {

// ---- the helicopter's tuning table ----
struct HeliTable {
    float yaw = 270;        // on the pad facing west, over the downtown blocks
    float drop = 0.05f;     // m above the pad it is placed at
    float gyroX = 0.3f;     // g sideways before tilt turns: about 17 degrees of a phone's roll
    float gyroY = 0.05f;    // backward step a frame with the phone tilted back
    float stickSize = 230;  // the helicopter's own joystick, canvas units (as the on-foot one)
    Vector2 controlsButtonPos{-105, 395};
    Vector2 controlsButtonSize{190, 64};
};
const HeliTable kHeli;

// In the order of the chooser's buttons: BuildChooser pairs the two lists by index, so reordering
// one alone would make a button pick the wrong scheme.
constexpr std::string_view kSchemes[] = {prefs_values::joystick, prefs_values::buttons, prefs_values::tilt};

// A flight control acts while it is held, so each needs a press and a release handler on the rig;
// the member pointers let one helper wire all six. A button the HUD lacks is left out without an
// error.
void BindFlightButtons(kit::InGameUI& hud, FollowTargetCamera& rig) {
    using Op = void (FollowTargetCamera::*)();
    auto hold = [&](kit::HudButton id, Op down, Op up) {
        Button* b = hud.button(id);
        if (!b) return;
        // The listeners copy this Ref rather than the reference to the rig, so a press after the
        // rig is destroyed finds null and does nothing.
        Ref<FollowTargetCamera> r(rig);
        b->onPointerDown.AddListener([r, down] {
            if (FollowTargetCamera* c = r.Get()) (c->*down)();
        });
        b->onPointerUp.AddListener([r, up] {
            if (FollowTargetCamera* c = r.Get()) (c->*up)();
        });
    };
    using F = FollowTargetCamera;
    hold(kit::HudButton::HeliUp, &F::speedup_pointerdown, &F::speedup_pointerup);
    hold(kit::HudButton::HeliDown, &F::speeddown_pointerdown, &F::speeddown_pointerup);
    hold(kit::HudButton::HeliForward, &F::Forward_move_pointerdown, &F::Forward_move_pointerdoUp);
    hold(kit::HudButton::HeliBack, &F::Backward_move_pointerdown, &F::Backward_move_pointerdoUp);
    hold(kit::HudButton::HeliLeft, &F::Left_move_pointerdown, &F::Left_move_pointerdoUp);
    hold(kit::HudButton::HeliRight, &F::Right_move_pointerdown, &F::Right_move_pointerdoUp);
    // Out through the game's get-out request: its lockout holds as in a car, and the door lets the
    // player off.
    if (Button* out = hud.button(kit::HudButton::HeliGetOut))
        out->onClick.AddListener([] {
            if (GameControl* g = GameControl::manager.Get()) g->GetOutVehicle();
        });
}

// Null means the HUD has no such button, and the rig's field for it is then null too.
GameObject* ObjectOf(const kit::InGameUI& hud, kit::HudButton id) {
    Button* b = hud.button(id);
    return b ? &b->gameObject() : nullptr;
}

// The helicopter's stick where the walking one sits, inside the helicopter panel.
kit::Joystick* BuildStick(kit::InGameUI& hud, GameObject& panel) {
    // Kept only when the HUD has no walking stick to copy the place from.
    Vector2 anchor{0, 0}, pos{170, 170};
    if (RectTransform* area = hud.joystickArea.Get()) {
        anchor = area->anchorMin();
        pos = area->anchoredPosition();
    }
    kit::Joystick* stick = kit::CreateJoystick(&panel.transform(), pos, kHeli.stickSize, anchor);
    stick->gameObject().SetName("HeliJoystick");
    stick->horizontalAxisName = "HeliHorizontal";
    stick->verticalAxisName = "HeliVertical";
    return stick;
}

// The CONTROLS button and the chooser it opens (the game pauses while it is up).
void BuildChooser(HeliSetup& out, GameObject& panel, GameObject* screens, FollowTargetCamera& rig,
                  HelicopterController& heli) {
    // Without a screens canvas the pop-up goes into the helicopter panel itself.
    Transform* host = screens ? &screens->transform() : &panel.transform();
    ui::PopupParts popup = ui::Popup(
        host,
        {.name = "ControlSchemePopup",
         .title = "CONTROLS",
         .body = "How do you want to fly?",
         .cardSize = {760, 340},
         .buttons = {{.name = "JoystickScheme", .text = "JOYSTICK", .size = {210, 84}, .pos = {-235, -90}},
                     {.name = "ButtonsScheme", .text = "BUTTONS", .size = {210, 84}, .pos = {0, -90}},
                     {.name = "TiltScheme", .text = "TILT", .size = {210, 84}, .pos = {235, -90}}}});
    // The component sits on the very pop-up it switches, so the CONTROLS button, which is outside
    // it, reaches it through the Ref below.
    auto* settings = popup.root->AddComponent<VehicleSettings>();
    settings->Switchcontrol = popup.root;
    settings->vehicleCamera = &rig;
    settings->helicontrol = &heli;
    out.chooser = settings;
    Ref<VehicleSettings> s(settings);
    // Stops at the shorter of the two lists. Each listener gets its own copy of the scheme, since
    // i no longer exists when the click comes.
    for (size_t i = 0; i < popup.buttons.size() && i < std::size(kSchemes); ++i)
        popup.buttons[i]->onClick.AddListener([s, scheme = kSchemes[i]] {
            if (VehicleSettings* v = s.Get()) v->ControlSelection(scheme);
        });
    Button* open = ui::Button(&panel.transform(), {.name = "ControlsButton",
                                                   .text = "CONTROLS",
                                                   .style = ui::Style::Secondary,
                                                   .size = kHeli.controlsButtonSize,
                                                   .anchor = ui::kBottomRight,
                                                   .pos = kHeli.controlsButtonPos,
                                                   .fontSize = 26,
                                                   .onClick = [s] {
                                                       if (VehicleSettings* v = s.Get()) v->Switch_Control();
                                                   }});
    out.controlsButton = &open->gameObject();
}

}  // namespace

// ---- the desktop keys ----

void HeliKeys::PickButtonsScheme() {
    // Stored before the rig is told, because the rig lays the controls out by the stored scheme.
    Constant::SetVehicleControl(prefs_values::buttons);
    if (FollowTargetCamera* r = rig.Get()) r->SetButtonsPosition();
}

// Reads the keys, switches the scheme if needed, then passes on what changed. While the helicopter
// is not flown the remembered key states stand still: if W is let go after getting out, fwd_ is
// still true, and the first frame of the next flight writes the flag back to false.
void HeliKeys::Update() {
    HelicopterController* h = helicopter.Get();
    if (!h || !h->isFlown()) return;
    // Either key counts, so letting go of W while Up is held keeps the direction pressed.
    auto key = [](KeyCode a, KeyCode b) { return Input::GetKey(a) || Input::GetKey(b); };
    const bool up = Input::GetKey(KeyCode::Space);
    const bool down = key(KeyCode::LeftShift, KeyCode::RightShift);
    const bool fwd = key(KeyCode::W, KeyCode::UpArrow), back = key(KeyCode::S, KeyCode::DownArrow);
    const bool left = key(KeyCode::A, KeyCode::LeftArrow), right = key(KeyCode::D, KeyCode::RightArrow);

    // GetKeyDown is used here so that a held key asks once and not on every frame; Space and Shift
    // do not ask at all. In mode 3 an arrow key leaves the scheme alone but still sets its flag
    // below.
    if (!Input::touchSupported() && h->controlMode != 1) {
        const bool letters = Input::GetKeyDown(KeyCode::W) || Input::GetKeyDown(KeyCode::A) ||
                             Input::GetKeyDown(KeyCode::S) || Input::GetKeyDown(KeyCode::D);
        const bool arrows = Input::GetKeyDown(KeyCode::UpArrow) || Input::GetKeyDown(KeyCode::DownArrow) ||
                            Input::GetKeyDown(KeyCode::LeftArrow) || Input::GetKeyDown(KeyCode::RightArrow);
        // Under the tilt scheme the arrows are the desktop's tilt; anything else asks for the buttons.
        if (letters || (arrows && h->controlMode != 3)) PickButtonsScheme();
    }
    // With a finger on the forward button and W untouched, now and was are both false, so the
    // finger's true is left standing. Letting go of W does clear the flag, finger or not.
    auto write = [](bool now, bool& was, bool& flag) {
        if (now != was) flag = was = now;
    };
    // Done after the scheme switch, so the press that picks the buttons scheme also sets its flag
    // in the same frame.
    write(up, up_, h->Move_up);
    write(down, down_, h->Move_Down);
    write(fwd, fwd_, h->Forward_move);
    write(back, back_, h->Backward_move);
    write(left, left_, h->Left_move);
    write(right, right_, h->Right_move);
}

// ---- set-up ----

HeliSetup SetUpHelicopter(CityScene& scene, GameObject* screens) {
    Engine::BuildScope build;
    HeliSetup out;
    kit::InGameUI* hud = scene.hud.Get();
    const GameObject* pad = scene.helipad.Get();
    GameObject* player = scene.player.Get();
    // No object has been created yet, so leaving here adds nothing to the scene. The player is
    // only required to exist; the steps below do not use it.
    if (!hud || !pad || !player) return out;

    // 1. On the pad.
    const Transform& p = pad->transform();
    // Takes the pad to be one unit high before scaling and centred on its position, so half its y
    // scale reaches the top. A scale of 0.4 puts the helicopter 0.2 + 0.05 = 0.25 m above the
    // pad's centre.
    const Vector3 top = p.position() + Vector3(0, p.localScale().y * 0.5f + kHeli.drop, 0);
    GameObject* heli = Instantiate(kit::HelicopterTemplate(), top, Euler(0, kHeli.yaw, 0));
    heli->SetName("Helicopter");
    out.helicopter = heli;

    // 2. The flight model, off until the player boards.
    GameObject* panel = hud->ControlSetObject(kit::ControlSet::Helicopter);
    auto* control = heli->AddComponent<HelicopterController>();
    control->gyroX = kHeli.gyroX;
    control->gyroY = kHeli.gyroY;
    control->HelicopterSound = heli->GetComponent<AudioSource>();
    control->HelicopterModel = heli->GetComponent<Rigidbody>();
    // The parts are looked up by child name, so renaming one in the kit's template leaves its
    // field unset without an error.
    if (Transform* r = heli->transform().Find("MainRotor"))
        control->MainRotorController = r->gameObject().GetComponent<kit::Rotor>();
    if (Transform* r = heli->transform().Find("TailRotor"))
        control->SubRotorController = r->gameObject().GetComponent<kit::Rotor>();
    if (Transform* d = heli->transform().Find("HandleTrigger")) control->getOutPoint = &d->gameObject();
    if (panel) {
        out.joystick = BuildStick(*hud, *panel);
        control->joystick = out.joystick;
    }
    control->SetEnabled(false);
    out.controller = control;

    // 3. The kit's doors board the flight model (it lets the player off itself when `driving` goes).
    for (kit::VehicleDoor* door : heli->GetComponentsInChildren<kit::VehicleDoor>()) door->vehicle = control;

    // 4. The rig that lays the flight controls out, and the controls themselves.
    GameObject* rigObject = CreateGameObject("HeliCameraRig");
    // The rig is an object of its own, not a child of the helicopter, so it has to be given the
    // starting pose here.
    rigObject->transform().SetPositionAndRotation(heli->transform().position(), heli->transform().rotation());
    auto* rig = rigObject->AddComponent<FollowTargetCamera>();
    rig->Target = heli;
    rig->forward = ObjectOf(*hud, kit::HudButton::HeliForward);
    rig->backward = ObjectOf(*hud, kit::HudButton::HeliBack);
    rig->leftBtn = ObjectOf(*hud, kit::HudButton::HeliLeft);
    rig->rightBtn = ObjectOf(*hud, kit::HudButton::HeliRight);
    if (out.joystick) rig->joystick = &out.joystick->gameObject();
    out.rig = rig;
    BindFlightButtons(*hud, *rig);
    if (panel) BuildChooser(out, *panel, screens, *rig, *control);

    // Kept on the rig's object and left enabled; Update itself checks that the helicopter is being
    // flown.
    auto* keys = rigObject->AddComponent<HeliKeys>();
    keys->helicopter = control;
    keys->rig = rig;
    return out;
}

}  // namespace sky::city
