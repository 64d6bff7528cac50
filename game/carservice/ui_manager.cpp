/*
 * Runs the task clock and the panels of a car-service level. A bay calls TaskTimerShow, Update
 * counts down while istasktimerStart is set, and FinishTask releases the car and advances
 * counterOfTaskDone, which selects the next greeting. Pausing clears only the flag, so the
 * remaining seconds survive in localtasktimer. Delayed panels go through Invoke, and the result
 * and pause panels stop time when they open.
 */
#include "game/carservice/ui_manager.h"

#include <cstdio>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/store/prefs.h"
#include "engine/ui/text.h"
#include "game/audio/sound_controller.h"
#include "game/carservice/player_controller.h"
#include "game/core/prefs_keys.h"
#include "game/level/constant.h"
#include "game/level/level_manager.h"
#include "kit/cameras/vehicle_camera.h"
#include "kit/tween/tween_components.h"

namespace sky {

// Being static, these values outlive each UIManager, so constructing a new one does not restore
// their defaults.
SKY_STATIC_RESET {
    UIManager::isPlayerDieOnce = false;
    UIManager::isStarCollect = false;
    UIManager::RingCrossingCounter = 0;
}

namespace {
constexpr Color kClockGreen{0.25f, 0.95f, 0.35f, 1};
}

void UIManager::Awake() {
    levelManager = FindObjectOfType<LevelManager>();
    vehicleCamera = FindObjectOfType<kit::VehicleCamera>();
}

void UIManager::Start() {
    counterOfTaskDone = 0;
    soundController = SoundController::Find();
    if (SoundController* s = soundController.Get()) s->IngameMusicPlay();
    playerController = FindObjectOfType<PlayerController>();

    // GameOver stores 0 here while setting the static flag, so the flag lasts until the next start
    // clears it. A nonzero stored value would leave it as it is.
    if (Prefs::GetInt(prefs_keys::isPlayerDieOnce, 0) == 0) isPlayerDieOnce = false;
    isStarCollect = false;
    RingCrossingCounter = 0;

    if (Prefs::GetInt(prefs_keys::ControlsPopUpOnceShow, 0) == 0) {
        InstantiatePopUp(controlSettings);
        Prefs::SetInt(prefs_keys::ControlsPopUpOnceShow, 1);
    }

    if (!Prefs::HasKey(prefs_keys::rate_us_popUp)) Prefs::SetInt(prefs_keys::rate_us_popUp, 0);
    if (!Prefs::HasKey(prefs_keys::rate_us_status)) Prefs::SetInt(prefs_keys::rate_us_status, 0);
    // The keys are seeded above, so this read finds a value: on a fresh store the first start
    // leaves the count at 1.
    Prefs::SetInt(prefs_keys::rate_us_popUp, Prefs::GetInt(prefs_keys::rate_us_popUp) + 1);
}

void UIManager::TaskTimerShow() {
    istasktimerStart = true;
    // A clock paused with 3.2 seconds left carries on from there; only a spent one is drawn anew.
    // The upper bound is raised by one because the integer range excludes it.
    if (localtasktimer <= 0)
        localtasktimer = static_cast<float>(Random::Range(kMinTaskSeconds, kMaxTaskSeconds + 1));
    if (GameObject* p = taskTimerPanel.Get()) p->SetActive(true);
}

std::string UIManager::ClockText(float seconds) {
    // Negative time shows as zero, which matters because the last countdown step can overshoot.
    // For example, 3725.9 truncates to 3725 and gives 01h:02m:05s.
    const int total = seconds > 0 ? static_cast<int>(seconds) : 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02dh:%02dm:%02ds", total / 3600, total / 60 % 60, total % 60);
    return buf;
}

void UIManager::Update() {
    if (!istasktimerStart) return;
    localtasktimer -= Time::deltaTime();
    if (Text* t = eachTaskTimer_txt.Get()) {
        t->text = ClockText(localtasktimer);
        t->color = kClockGreen;
    }
    // A sixth task would have no text: a level has at most five bays.
    if (counterOfTaskDone >= 0 && counterOfTaskDone < kTasks)
        PopUpShow_TaskDesciptionPanel(1, TaskDescriptionList[static_cast<size_t>(counterOfTaskDone)]);
    if (GameObject* c = VehicleControlsPanel.Get()) c->SetActive(false);
    // This stays last: on the closing frame FinishTask must override the greeting and the hidden
    // controls set just above with the completion text and visible controls.
    if (localtasktimer <= 0) FinishTask();
}

void UIManager::FinishTask() {
    if (PlayerController* car = playerController.Get()) {
        // Undoes what the bay did to the car: the freeze from entering it and, on the lift, the
        // attachment to it.
        car->Freeze(false);
        car->transform().SetParent(nullptr, true);
    }
    istasktimerStart = false;
    if (GameObject* p = taskTimerPanel.Get()) p->SetActive(false);
    ++counterOfTaskDone;
    PopUpShow_TaskDesciptionPanel(2, std::string(kTaskCompleted));
    if (GameObject* c = VehicleControlsPanel.Get()) c->SetActive(true);
}

void UIManager::PopUpShow_TaskDesciptionPanel(int val, const std::string& des) {
    if (kit::PositionTween* t = taskDesPanel.Get()) {
        t->SetEnabled(true);
        // Play only on a change of direction: every frame of a task asks for the same slide.
        if (t->isForward() != (val == 1) || !t->isPlaying()) t->Play(val == 1);
    }
    // The text is replaced on every call, even when the slide itself is already under way and is
    // not restarted.
    if (Text* m = msgTaskDoing.Get()) m->text = des;
}

void UIManager::SkipToContinueClick() {
    // The comparison is strict: a balance of exactly 10 is refused, and 11 leaves 1.
    if (!istasktimerStart || Constant::GetTotalCash() <= kSkipCost) return;
    // The clock is only emptied here; the next Update sees it at or below zero and calls
    // FinishTask, so skipped and timed tasks end the same way.
    localtasktimer = 0;
    Constant::ConsumeTotalCash(kSkipCost);
}

void UIManager::CurrentTaskMsg(const std::string& val) {
    if (Text* t = gameTotalTask_txt.Get()) {
        t->text = val;
        t->color = Color::White();
    }
}

void UIManager::UIGameTotalTask() { ++counterOfTaskDone; }

void UIManager::VideoPopUpDelay() { Invoke(&UIManager::WatchVideoPopUpShow, kCrashPopUpDelay); }

void UIManager::WatchVideoPopUpShow() {
    if (GameObject* p = crashPopUp.Get()) p->SetActive(true);
    if (GameObject* b = vehiclesBtn.Get()) b->SetActive(false);
}

void UIManager::DelayPopUpShow(const std::string& val, float timeVal) {
    // Names are matched exactly, and each needs its own branch here before a caller can schedule
    // it.
    if (val == "LevelComplete")
        Invoke(&UIManager::LevelComplete, timeVal);
    else if (val == "GameOver")
        Invoke(&UIManager::GameOver, timeVal);
    else if (val == "GamePause")
        Invoke(&UIManager::GamePause, timeVal);
    else if (val == "WatchVideoPopUpShow")
        Invoke(&UIManager::WatchVideoPopUpShow, timeVal);
    else
        Log("UIManager has no operation named " + val);
}

GameObject* UIManager::InstantiatePopUp(const Template& obj) {
    if (!obj) return nullptr;
    return Instantiate(obj, &transform());
}

void UIManager::GameOver() {
    // Repeated calls stop here, so the panel and sound are triggered once per UIManager.
    if (isGameOver) return;
    isGameOver = true;
    // This class only ever sets the scale to 0, so whatever leaves the panel has to raise it
    // again.
    Time::SetTimeScale(0);
    if (GameObject* g = gameOver.Get()) g->SetActive(true);
    if (SoundController* s = soundController.Get()) s->GameOverSound();
    Prefs::SetInt(prefs_keys::isPlayerDieOnce, 0);
    isPlayerDieOnce = true;
}

void UIManager::LevelComplete() {
    Time::SetTimeScale(0);
    if (GameObject* l = levelComplete.Get()) l->SetActive(true);
    if (SoundController* s = soundController.Get()) s->LevelCompleteSound();
}

void UIManager::GamePause() {
    // The main camera stays off during the pause until MainCamStatus is called with true.
    MainCamStatus(false);
    Time::SetTimeScale(0);
    if (GameObject* p = pause.Get()) p->SetActive(true);
}

void UIManager::MainCamStatus(bool val) {
    if (GameObject* c = mainCam.Get()) c->SetActive(val);
}

void UIManager::Rateus_Yes() {
    Application::OpenURL(Application::StorePageUrl());
    // The status records the choice to open the store page, not a rating given. No and Later leave
    // it untouched.
    Prefs::SetInt(prefs_keys::rate_us_status, 1);
    Rateus_No();
}

void UIManager::Rateus_No() {
    if (GameObject* r = Rate_us.Get()) r->SetActive(false);
}

void UIManager::Rateus_Later() { Rateus_No(); }

}  // namespace sky
