#pragma once
// The kit's in-game UI: the HUD canvas "MainCanvas" (tag "MainCanvas") of a level, laid out for a
// 1280x720 landscape phone screen.
//
//   MainCanvas                      InGameUI, Canvas (matches the screen height: wide phones get
//                                   more room at the sides, never smaller buttons)
//     GamePlayPanel                 everything of the HUD below, kept to the screen's safe area
//                                   (SafeArea); the level shows and hides it
//       PauseButton, StatsPanel (HealthText, CashText, KillsText), RampageKillImage (RampageKillText),
//       Stars (Star1..Star3 on their dim slots, beside the rampage counter), KillCivilians, MiniMap
//       (its MissionMarkers, CheckpointMarker, PlayerArrow); laid out so nothing overlaps from a
//       4:3 screen (960 canvas units wide) to 21:9
//       EntryPrompt                 the get-in key ("F") beside the ENTER button, while a door is in reach
//       Controls
//         JoystickArea              bottom left; the on-screen joystick goes in here
//         CarControls               set 0: cars and motorbikes, with the Speedometer (km/h)
//         OnFootControls            set 1
//         BoatControls              set 2
//         HeliControls              set 3
//     racingStartTime               the race countdown, with its PopInAnimation
//     ObjectivePanel                a dimmed screen with the objective card: ObjectiveText, OkButton
//
// Exactly one control set shows at a time (or none). The joystick area shows with the on-foot set,
// whose movement the joystick drives; the helicopter set carries a stick of its own where the scene
// puts one (its control scheme shows either that stick or the turn buttons in the same place). Every button
// has a stable object name (HudButtonName) and fires the engine's onPointerDown / onPointerUp (hold-to-act)
// and onClick, which the game binds to its operations; a button hidden while held reports its release.
#include <array>
#include <string_view>

#include "engine/core/instance_ref.h"
#include "engine/core/object.h"
#include "engine/core/prepared.h"
#include "engine/render/ui_draw_list.h"

namespace sky {
class Button;
class Canvas;
class Image;
class RectTransform;
class Text;
}  // namespace sky

namespace sky::kit {

class MiniMap;
class PopInAnimation;
struct MiniMapData;

// The control sets by the index the game switches them with.
struct ControlSet {
    static constexpr int None = -1;
    static constexpr int Vehicle = 0;  // cars and motorbikes
    static constexpr int OnFoot = 1;
    static constexpr int Boat = 2;
    static constexpr int Helicopter = 3;
    static constexpr int Count = 4;
};

enum class HudButton : uint8_t {
    // Cars and motorbikes.
    Accel,
    Brake,
    Left,
    Right,
    HandBrake,
    GetOut,
    Camera,
    Shift,
    // On foot.
    GetIn,
    Jump,
    Punch,
    Kick,
    Sword,
    Fly,
    // Boat.
    BoatForward,
    BoatBack,
    BoatLeft,
    BoatRight,
    BoatGetOut,
    // Helicopter: climb and descend always show; the four directions are for the buttons scheme.
    HeliUp,
    HeliDown,
    HeliForward,
    HeliBack,
    HeliLeft,
    HeliRight,
    HeliGetOut,
    // Outside the control sets.
    Pause,
    Ok,
    Count
};
inline constexpr size_t kHudButtonCount = static_cast<size_t>(HudButton::Count);

// Return the object name of a button ("AccelButton", "BoatForward", "OkButton", ...).
std::string_view HudButtonName(HudButton b);
// Return the control set a button belongs to, or ControlSet::None for the pause and OK buttons.
int HudButtonControlSet(HudButton b);

class InGameUI : public Behaviour {
public:
    // Return the in-game UI of the running scene (the last one woken), or nullptr.
    static InGameUI* Instance();

    // The widgets, wired by BuildInGameUI.
    Ref<Canvas> canvas;
    Ref<GameObject> gamePlayPanel;
    Ref<GameObject> objectivePanel;
    Ref<Text> objectiveText;
    Ref<Button> okButton;
    Ref<Text> racingStartTime;
    Ref<PopInAnimation> racingStartAnimation;
    Ref<Text> healthText, killsText, cashText, rampageKillText;
    Ref<GameObject> rampageKillImage;      // the rampage counter's panel (hidden until a rampage)
    Ref<GameObject> killCivilians;         // the rampage banner (hidden until a rampage)
    std::array<Ref<GameObject>, 3> stars;  // the lit violence stars (hidden while not lit)
    Ref<GameObject> miniMapObject;
    Ref<MiniMap> miniMap;
    Ref<RectTransform> joystickArea;
    std::array<Ref<GameObject>, ControlSet::Count> controlSets;
    std::array<Ref<Button>, kHudButtonCount> buttons;
    Ref<Text> speedText;             // the speedometer's figure; shows with the vehicle set
    Ref<GameObject> entryPrompt;     // the get-in key, shown while a door is in reach
    Ref<Image> enterRim, enterIcon;  // the ENTER button's pictures, lit while a door is in reach

    // Show control set `index` (ControlSet) and hide the others; ControlSet::None hides them all.
    // Another index logs and changes nothing.
    void ShowControlSet(int index);
    // Return the index of the set showing, or ControlSet::None.
    int controlSet() const { return current_; }
    GameObject* ControlSetObject(int index) const;

    Button* button(HudButton b) const;
    // Return the button with this object name, or nullptr.
    Button* FindButton(std::string_view name) const;

    // Show or hide the mini-map (the result and objective screens hide it while they are up).
    void ShowMiniMap(bool on);
    bool miniMapShown() const;
    // Give the mini-map its roads.
    void SetMapData(const MiniMapData& data);
    // Give the mini-map its roads with their picture drawn ahead (see MiniMap::SetMapData).
    void SetMapData(const MiniMapData& data, TextureData image);

    // Light the first `count` violence stars (0..3) and hide the rest.
    void SetViolenceStars(int count);

    // Show the speed of the vehicle driven, km/h, as a whole number without sign.
    void SetSpeed(float kmh);
    // Light the ENTER button and show the get-in key while a door is in reach (the scene calls this
    // every frame); put both back when none is.
    void ShowEntryPrompt(bool doorInReach);
    bool entryPromptShown() const;

    void Awake() override;
    void OnDestroy() override;

private:
    static inline InstanceRef<InGameUI> instance_;  // the last one woken takes it
    int current_ = ControlSet::None;
    long shownSpeed_ = -1;
    bool enterLit_ = false;
};

struct InGameUIOptions {
    int sortingOrder = 0;
    int controlSet = ControlSet::OnFoot;  // shown at the start
    const MiniMapData* map = nullptr;     // the mini-map's roads; a plain ground until given
    // The picture of `map` in the default style, drawn ahead (say on the background workers from
    // the moment the map was known); null: drawn while the HUD is built.
    Prepared<TextureData>* mapImage = nullptr;
    // false for a level without fights (the car-service garage): health, kills, the violence stars and
    // the get-out button are built hidden, and the cash leads a stats panel cut to its width.
    bool combat = true;
};

// Build the HUD. With `canvasObject` the HUD is built on that object (renamed "MainCanvas", tagged,
// given a Canvas when it has none); otherwise on a new root object.
InGameUI* BuildInGameUI(const InGameUIOptions& options = {}, GameObject* canvasObject = nullptr);
// Start drawing the HUD's pictures (its icons, the UI's shapes, its font pages) on the background workers,
// ahead of the first BuildInGameUI. Any thread.
void PreloadInGameUI();

}  // namespace sky::kit
