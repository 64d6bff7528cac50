#pragma once
// UIManager: the in-level screen of the car-service levels. The car's bay triggers (PlayerController)
// start its task clock: 5 to 9 whole seconds drawn when no time is left from before, else the time left
// resumed. While it runs the clock shows "{0:D2}h:{1:D2}m:{2:D2}s" in green, the task's greeting panel
// slides in and the driving controls hide; at 0 the car is let go (non-kinematic, detached), the panel
// slides out with "Task Completed!", the controls come back and the task index moves on. A level has at
// most five bays, one per task text, in task order.
//
// It also runs the paid skip (10 cash, only with more than 10), the crash pop-up after a delay, the
// result and pause panels with the time scale (0 while one is up), the control-settings pop-up once per
// installation and the rate-us counting. Its static flags carry the level's bonus facts to the result
// screen; they live for the run of the application.
#include <array>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace sky {

class LevelManager;
class PlayerController;
class SoundController;
class Text;
namespace kit {
class PositionTween;
class VehicleCamera;
}  // namespace kit

class UIManager : public Behaviour {
public:
    static constexpr int kTasks = 5;
    static constexpr int kSkipCost = 10;            // cash a skip takes; needs more than this
    static constexpr float kCrashPopUpDelay = 4.f;  // seconds from a crash to the crash pop-up
    static constexpr int kMinTaskSeconds = 5;       // task clock, whole seconds, inclusive
    static constexpr int kMaxTaskSeconds = 9;
    static constexpr std::string_view kTaskCompleted = "Task Completed!";

    // ---- fields, in declaration order ----
    Ref<GameObject> gameOver, levelComplete, pause;  // result and pause panels
    Template controlSettings;                        // the control-settings pop-up (copied once)
    Ref<GameObject> taskTimerPanel;
    Ref<Text> gameTotalTask_txt;
    Ref<Text> eachTaskTimer_txt;
    bool istasktimerStart = false;
    float localtasktimer = 0;              // seconds left of the current task
    Ref<LevelManager> levelManager;        // found when created; held only (may be missing)
    Ref<SoundController> soundController;  // found at start; may be missing
    Ref<GameObject> VehicleControlsPanel;
    Ref<kit::PositionTween> taskDesPanel;  // slides the task line in (forward) and out (backwards)
    Ref<Text> msgTaskDoing;
    Ref<GameObject> crashedImg;
    Ref<GameObject> Rate_us;
    std::array<std::string, kTasks> TaskDescriptionList{
        "Hi,\n Car Painting Start", "Hi,\n Car Washing Start", "Hi,\n Car Suspension Start",
        "Hi,\n Car Oil Changing Start", "Hi,\n Car Engine Repair Start"};
    std::array<std::string, kTasks> TaskDescriptionList2{
        "Proceed to the Paint Booth", "Proceed to the Wash and Vacuum Bay",
        "Proceed to the Scissor Lift for Suspension Repair", "Proceed to the Oil Change Bay",
        "Proceed to the Engine Tuning Bay"};
    Ref<kit::VehicleCamera> vehicleCamera;   // found when created; held only
    Ref<PlayerController> playerController;  // found at start
    bool isGameOver = false;
    Ref<GameObject> crashPopUp;
    Ref<GameObject> mainCam;
    Ref<GameObject> storeUI;
    Ref<GameObject> vehiclesBtn;
    int counterOfTaskDone = -1;  // index of the current task; 0 after start

    // The level's bonus facts for the result screen.
    static inline bool isPlayerDieOnce = false;
    static inline bool isStarCollect = false;
    static inline int RingCrossingCounter = 0;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Start the task clock, or resume the time left.
    void TaskTimerShow();
    // Enable the task line's slide, forwards for 1 and backwards otherwise, showing `des`.
    void PopUpShow_TaskDesciptionPanel(int val, const std::string& des);
    // Finish the running task on the next frame for 10 cash, only with more than 10.
    void SkipToContinueClick();
    // Show `val` as the direction line, in white.
    void CurrentTaskMsg(const std::string& val);
    void UIGameTotalTask();
    // Show the crash pop-up kCrashPopUpDelay seconds from now.
    void VideoPopUpDelay();
    void WatchVideoPopUpShow();
    // Run the operation named `val` ("LevelComplete", "GameOver", "GamePause", "WatchVideoPopUpShow")
    // `timeVal` seconds from now; another name logs and does nothing.
    void DelayPopUpShow(const std::string& val, float timeVal);
    // Create a copy of `obj` as a child of this screen, keeping its local placement.
    GameObject* InstantiatePopUp(const Template& obj);
    // The level is lost (first call only): time stops and the game-over panel shows.
    void GameOver();
    // Time stops and the level-complete panel shows.
    void LevelComplete();
    void GamePause();
    void MainCamStatus(bool val);
    void Rateus_Yes();
    void Rateus_No();
    void Rateus_Later();

    // Return the clock text for `seconds` left (seconds truncated).
    static std::string ClockText(float seconds);

private:
    void FinishTask();
};

}  // namespace sky
