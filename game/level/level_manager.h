#pragma once
// LevelManager holds the open city's play together: the level and player states, the kill counters
// that characters and vehicles report into, the HUD, the objective panel with its typewriter, the
// fail, complete and pause screens, the two timed offers of free roaming, the level's analytics events
// and the police response (violence stars, policemen, police cars).
//
// One per gameplay scene, on the root of the level hierarchy; start points, route points and
// completion points are its descendants. In-level components reach it through `_levelManager` (the
// controller most recently enabled); route missions through `Instance` (the first one started).
// Other components read and write the public fields directly. Kill reports raise the counters from
// the reporters' side (see KitBindings); the controller itself only resets them.
//
// While a panel is up the controller freezes the vehicle at hand (`tempVehicle` made kinematic)
// instead of stopping time.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/instance_ref.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "game/core/level_state.h"
#include "game/level/level_interfaces.h"
#include "kit/ads/ad_sdk.h"

namespace sky {

class PickUpManager;
class SoundController;
class Text;

class LevelManager : public Behaviour {
public:
    // Seconds between remove-ads offers, and the achievement pop-up's period.
    static constexpr float kAdsOfferPeriod = 240.f;
    static constexpr float kAchievementPeriod = 100.f;
    // Seconds between two characters of the objective text.
    static constexpr float kTypewriterStep = 0.03f;
    // The cash a finished rampage pays.
    static constexpr int kRampageReward = 1000;
    // Kills that finish a rampage; civilians run over that fail a car mission; civilians per policeman.
    static constexpr int kRampageKills = 7;
    static constexpr int kCarMissionFailKills = 3;
    static constexpr int kKillsPerPoliceman = 2;
    // Police-car node search around the controller, metres: query radius and the accepted ring.
    static constexpr float kNodeSearchRadius = 300.f;
    static constexpr float kNodeMinDistance = 30.f;
    static constexpr float kNodeMaxDistance = 100.f;
    // Seconds the civilian-kill warning stays up after the last run-over.
    static constexpr float kCivilianKillWarningTime = 3.f;
    // The highest violence level (three stars: 0, 1, 2).
    static constexpr int kMaxViolence = 2;

    // ---- fields, in declaration order; "scene" ones are set up by the level designer ----
    LevelState levelState = LevelState::Default;
    Ref<RouteMission> CurrentActiveMission;  // the route mission whose objective was last shown
    PlayerState playerState = PlayerState::Walk;
    // The controller most recently enabled; the reference in-level components use.
    static inline InstanceRef<LevelManager> _levelManager;
    Ref<GameObject> flyingPoint1, flyingPoint2;    // scene: first route point of the two flying missions
    int32_t killCounter = 0;                       // every kill reported in this scene
    int32_t civilian_Police_Counter = 0;           // not used
    int32_t civilianCounter = 0;                   // civilians killed since the last reset
    int32_t rampage_Counter = 0;                   // kills during the current rampage
    std::vector<Ref<GameObject>> TotalLevelList;   // scene: not used
    std::vector<Ref<GameObject>> PlayerPos;        // scene: candidate start positions, at least five
    Ref<GameObject> Player;                        // found by the tag "Player" when the level starts
    Ref<GameObject> ObjectivePanel;                // scene
    Ref<GameObject> GamePlayPanel;                 // scene: the HUD panel
    Ref<GameObject> okbutton;                      // scene: appears when the objective has been typed
    Ref<GameObject> pausePanel;                    // scene
    Ref<GameObject> gameOverObj;                   // scene: game-over screen of failed missions
    Ref<GameObject> gameOverObj1;                  // scene: game-over screen of the flying hero
    Ref<GameObject> levelCompleteObj;              // scene
    std::vector<std::string> LevelObj;             // scene: objective text of mission n at entry n - 1
    Template policeMan;                            // scene: the policeman
    std::vector<Template> policeCar;               // scene: the police cars
    Ref<GameObject> loadingObj;                    // scene: overlay shown while returning to the menu
    std::vector<Ref<GameObject>> policeManInst;    // scene: the two police posts (their transforms)
    std::string story;                             // objective text being typed
    Ref<Text> LevelObjtxt;                         // scene: text widget of the objective
    Ref<GameObject> tempVehicle;                   // the vehicle at whose door the player last stood
    Ref<SoundController> sC;                       // found when the level starts
    int32_t MissionMode = 0, selectedLevelNo = 0;  // not used
    bool isDead = false;   // when true policemen neither chase nor shoot; cleared at each spawn
    bool _police = false;  // not used
    std::vector<Ref<GameObject>> policeActiveImg;  // scene: the three violence-star images
    Ref<GameObject> CivilianKillImage;  // scene: shown when a civilian is run over during a car mission
    Ref<GameObject> playerKilledObj;    // scene: screen shown when the player dies
    Ref<PlayerHealth> playerdmg;        // the player's health, found when the level starts
    Ref<GameObject> playerCar;          // scene: not used
    Ref<Text> killsTxt, healthTxt, cashTxt, rmpgKillTxt;  // scene: HUD texts
    Ref<PickUpManager> ref_PickUp;                        // found when the level starts if not set
    Ref<GameObject> rampageKillImg, killCivilians;        // scene: rampage HUD elements
    bool gameOver = false;                                // not used
    std::vector<MaterialPtr> skyBoxMaterials;  // scene: 0 normal sky, 1 first route mission and rampage
    bool isPause = false;                      // between the pause and resume buttons
    bool rampageComplete = false;              // from the seventh rampage kill until the complete OK
    Ref<GameObject> completeSelectedMission, pickACar, leftCar, leftBike;  // scene: marker hints
    float adsTimer = 0;                           // seconds until the remove-ads offer; 240 at level start
    Ref<GameObject> removeAdsPanel;               // scene
    float achievementTimer = kAchievementPeriod;  // seconds until the achievement pop-up
    Ref<GameObject> achievementPopupPanel;        // scene
    // The first controller started in the scene; used by route missions.
    static inline InstanceRef<LevelManager> Instance;
    std::vector<std::string> achievementMsg;  // scene: at least five
    Ref<Text> achievementTxt;                 // scene
    int32_t levelObjNo = 0;                   // number of the current mission
    Ref<GameObject> police;                   // the policeman spawned last
    int32_t violenceStar = 0;                 // violence level 0..2

    // ---- engine calls ----
    // Time scale 1; become `_levelManager`.
    void OnEnable() override;
    // Level start: claim Instance, bind the kit's reports, set up the screens, place the player.
    void Start() override;
    // The per-frame loop: offers, the car-mission rule, the rampage, the police, the HUD.
    void Update() override;

    // ---- objective ----
    // Store mission `levelNo` (1..LevelObj size) and its text, hide OK and (re)start typing it; OK shows
    // once the whole text is typed.
    void SetObjectiveDescription(int levelNo);
    // Objective OK: start the current route mission (numbers above 7), back to the HUD.
    void Done();

    // ---- failing ----
    // Delayed, 3 s after a failed car mission: the game-over screen; the start point of mission
    // `levelObjNo` re-opened (collider and icon), its route taken down and a rampage that ran dropped.
    void LevelFailed();
    // The flying hero entered the forbidden zone: the second game-over screen; the state stays.
    void LevelFailed1();
    // Game-over OK: back to free roaming under the normal sky with full health; a rampage that ran is
    // dropped (HUD hidden, count 0); a flight that failed re-opens its marker and takes its route down.
    void GameOverOKButton();
    // Player-killed OK: revive the player and return to free roaming under the normal sky, the start
    // point of mission `levelObjNo` re-opened and its route taken down as after a failure, a rampage
    // that ran dropped; `replay` 1 s later.
    void PlayerGameOverOkButton();
    // Hide the player-killed screen.
    void replay();

    // ---- completing ----
    // Delayed, 3 s after the seventh rampage kill: the level-complete screen and the reward.
    void LevelComplete();
    // Level-complete OK: back to free roaming with the normal sky.
    void LevelCompleteOKButton();

    // ---- pause, restart, home ----
    // Show the pause screen and freeze the vehicle; the time scale is not changed.
    void PauseButton();
    void ResumeButton();
    // Reload the scene that is loaded now.
    void RestartButton();
    // Load "MainMenu" behind the loading overlay.
    void BackToMenu();

    // ---- remove-ads offer and achievement pop-up ----
    // Accept: watch a rewarded video for the ad-free mode.
    void RemoveAdsYes();
    void RemoveAdsNo();
    // The rewarded video was watched: the ad-free mode is on ("RemoveAds" = "true").
    void Instance_OnItemPurchased(const AdPlacement& placement);
    // Close the achievement pop-up; it comes back after another 100 s of free roaming.
    void PopupResume();

    // ---- police ----
    // Spawn a policeman at one of the two posts and raise the violence; always resets the civilian
    // count and runs `deactivated` 10 s later.
    void PoliceManSpawner();
    // A policeman died: send a police car from a road node 30..100 m away that the camera cannot see.
    void SpawnPolicarCar();
    // Light the star of the current violence level alone, then raise the level (at most 2).
    void IncreaseViolence();
    // Delayed, 10 s after each policeman: darken the star below the current level.
    void deactivated();

    // ---- helpers other components use ----
    // Make the vehicle at hand kinematic (frozen) or physical again; nothing without one. Unfreezing
    // also lets go of every vehicle frozen since the last unfreeze, though the player has since stood at
    // another's door.
    void FreezeVehicle();
    void UnfreezeVehicle();
    // Return true while a screen that holds the play is up: the pause, a result screen or a timed
    // offer. The timed offers wait for a clear screen, so they come one at a time.
    bool PanelShowing() const;
    // Show the civilian-kill warning for kCivilianKillWarningTime; each new run-over restarts that time.
    void ShowCivilianKillImage();
    // Ask for the civilian-kill warning to be hidden 3 s from now, unless a hide is already pending.
    void RequestHideCivilianKillImage();
    // Hide the civilian-kill warning.
    void HideCivilianKillImage();
    // When police were called (`police` set): destroy every object tagged "Human" named "Police(Clone)".
    void RemovePolicemen();

    // Return the HUD's text of hit points: the float's shortest form ("100", "97.5").
    static std::string HealthText(float hp);

    // Return the level event for `prefix` and mission `levelNo`: prefix + "_Level_" + the mission
    // number levelNo + 1 written with at least two digits (Pause_Level_03, Pause_Level_12).
    static std::string LevelEventName(std::string_view prefix, int levelNo);

private:
    // Return the start point among the descendants that starts `mission`, or nullptr.
    MissionStartPointBase* StartPointOf(int mission) const;
    // Re-open the start point of `mission` (collider and icon, so its beacon too) and take its route
    // down: every point that shows hidden, then the set. Return that route, or nullptr without one.
    LevelPointsBase* ReopenStartPoint(int mission);
    Routine TypeStory();
    void ShowRampageHud(bool on);
    // A failed or abandoned rampage: its HUD hidden and its count back to 0, as at level start.
    void DropRampage();
    // Every way back to free roaming: `Default` under the normal sky.
    void BackToRoaming();
    void SetSky(size_t index);
    void SetHealth(float hp);
    void StopMusic();
    // Send `plain`, then the level event of `prefix` (none when empty); nothing without an ads manager.
    void SendEvents(std::string_view plain, std::string_view prefix);
    void ShowInterstitial();
    void ButtonSound();
    void RampageFrame();
    void UpdateHud();

    RoutineHandle typewriter_;
    std::vector<Ref<GameObject>> frozen_;  // frozen by FreezeVehicle since the last unfreeze
};

}  // namespace sky
