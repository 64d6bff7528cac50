/*
 * Runs the HUD once it is built: game code calls these methods to switch control sets, light stars
 * and the ENTER button, and show the speed. Widgets are reached through Refs that are tested
 * before use, so a HUD lacking one skips that step. shownSpeed_ and enterLit_ remember what was
 * last shown, which keeps SetSpeed and ShowEntryPrompt cheap when called every frame.
 */
#include "kit/hud/in_game_ui.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/theme.h"
#include "kit/hud/mini_map.h"

namespace sky::kit {
namespace {

struct ButtonInfo {
    std::string_view name;
    int set;
};

// Indexed by HudButton, so rows must follow the enum's order. A missing row still compiles and
// leaves the last button with an empty name and set 0, ControlSet::Vehicle.
constexpr ButtonInfo kButtons[kHudButtonCount] = {
    {"AccelButton", ControlSet::Vehicle},     {"BrakeButton", ControlSet::Vehicle},
    {"LeftButton", ControlSet::Vehicle},      {"RightButton", ControlSet::Vehicle},
    {"HandBrakeButton", ControlSet::Vehicle}, {"GetOutButton", ControlSet::Vehicle},
    {"CameraButton", ControlSet::Vehicle},    {"ShiftButton", ControlSet::Vehicle},
    {"GetInButton", ControlSet::OnFoot},      {"JumpButton", ControlSet::OnFoot},
    {"PunchButton", ControlSet::OnFoot},      {"KickButton", ControlSet::OnFoot},
    {"SwordButton", ControlSet::OnFoot},      {"FlyButton", ControlSet::OnFoot},
    {"BoatForward", ControlSet::Boat},        {"BoatBack", ControlSet::Boat},
    {"BoatLeft", ControlSet::Boat},           {"BoatRight", ControlSet::Boat},
    {"BoatGetOutButton", ControlSet::Boat},   {"HeliUp", ControlSet::Helicopter},
    {"HeliDown", ControlSet::Helicopter},     {"HeliForward", ControlSet::Helicopter},
    {"HeliBack", ControlSet::Helicopter},     {"HeliLeft", ControlSet::Helicopter},
    {"HeliRight", ControlSet::Helicopter},    {"HeliGetOutButton", ControlSet::Helicopter},
    {"PauseButton", ControlSet::None},        {"OkButton", ControlSet::None},
};

}  // namespace

std::string_view HudButtonName(HudButton b) {
    const size_t i = static_cast<size_t>(b);
    return i < kHudButtonCount ? kButtons[i].name : std::string_view();
}

int HudButtonControlSet(HudButton b) {
    const size_t i = static_cast<size_t>(b);
    return i < kHudButtonCount ? kButtons[i].set : ControlSet::None;
}

InGameUI* InGameUI::Instance() { return instance_.Get(); }

void InGameUI::Awake() { instance_.Take(*this); }

void InGameUI::OnDestroy() { instance_.Release(*this); }

void InGameUI::ShowControlSet(int index) {
    if (index < ControlSet::None || index >= ControlSet::Count) {
        Log("InGameUI: no control set ", index);
        return;
    }
    // None is -1 and matches no i, so it hides all four sets.
    for (int i = 0; i < ControlSet::Count; ++i)
        if (GameObject* set = controlSets[static_cast<size_t>(i)].Get()) set->SetActive(i == index);
    if (joystickArea) joystickArea->gameObject().SetActive(index == ControlSet::OnFoot);
    current_ = index;
}

GameObject* InGameUI::ControlSetObject(int index) const {
    // Checked before the cast, which would turn -1 into a huge index.
    if (index < 0 || index >= ControlSet::Count) return nullptr;
    return controlSets[static_cast<size_t>(index)].Get();
}

Button* InGameUI::button(HudButton b) const {
    const size_t i = static_cast<size_t>(b);
    return i < kHudButtonCount ? buttons[i].Get() : nullptr;
}

Button* InGameUI::FindButton(std::string_view name) const {
    for (const auto& b : buttons)
        if (Button* p = b.Get(); p && p->name() == name) return p;
    return nullptr;
}

void InGameUI::ShowMiniMap(bool on) {
    if (miniMapObject) miniMapObject->SetActive(on);
}

// False also while a parent is hidden, whatever ShowMiniMap last set.
bool InGameUI::miniMapShown() const { return miniMapObject && miniMapObject->activeInHierarchy(); }

void InGameUI::SetMapData(const MiniMapData& data) {
    if (miniMap) miniMap->SetMapData(data);
}

void InGameUI::SetMapData(const MiniMapData& data, TextureData image) {
    if (miniMap) miniMap->SetMapData(data, std::move(image));
}

void InGameUI::SetViolenceStars(int count) {
    // Star i is lit while i < count: 2 lights the first two, 0 or less none, 3 or more all.
    for (size_t i = 0; i < stars.size(); ++i)
        if (GameObject* s = stars[i].Get()) s->SetActive(static_cast<int>(i) < count);
}

void InGameUI::SetSpeed(float kmh) {
    // lround has no defined result for NaN or infinity, so those show as 0; -12.6 shows as 13.
    const long shown = std::isfinite(kmh) ? std::lround(std::abs(kmh)) : 0;
    // shownSpeed_ starts at -1, which no speed yields, so the first call writes. Without a text it
    // returns before storing, so the figure is still written once a text is there.
    if (shown == shownSpeed_ || !speedText) return;  // a new text only when the figure changes
    shownSpeed_ = shown;
    speedText->text = std::to_string(shown);
}

void InGameUI::ShowEntryPrompt(bool doorInReach) {
    // The prompt is compared with its own state, ahead of the early return, so it is put right
    // even when something else switched it; the colours follow enterLit_ alone.
    if (GameObject* p = entryPrompt.Get(); p && p->activeSelf() != doorInReach) p->SetActive(doorInReach);
    if (doorInReach == enterLit_) return;
    enterLit_ = doorInReach;
    const ui::Palette& c = ui::kTheme.palette;
    if (Image* r = enterRim.Get()) r->color = doorInReach ? c.amber : c.rim;
    if (Image* i = enterIcon.Get()) i->color = doorInReach ? c.amber : c.text;
}

bool InGameUI::entryPromptShown() const { return entryPrompt && entryPrompt->activeInHierarchy(); }

}  // namespace sky::kit
