// The level controller: level start, the per-frame rules, the screens, the offers and the events.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/render_settings.h"
#include "game/level/constant.h"
#include "level_fixture.h"

namespace sky::test {
namespace {

namespace keys = prefs_keys;

// A route mission that records which start it was asked for.
class TestMission : public RouteMission {
public:
    // Appends one entry per call, so a wrong start, a double start and no start at all each give a
    // different list.
    std::vector<std::string> started;
    void StartATVMission() override { started.push_back("ATV"); }
    void StartBoatMission() override { started.push_back("Boat"); }
    void StartHeliMission() override { started.push_back("Heli"); }
};

// Hands out its own list by reference, so a test can fill and inspect the very points the
// controller switches off.
class TestRoute : public LevelPointsBase {
public:
    std::vector<Ref<GameObject>> points;
    const std::vector<Ref<GameObject>>& routePoints() const override { return points; }
};

// Stands for a mission's entrance. A disabled box means it has been used, and Reopen enables it
// again, so a test can read from the box alone whether the controller reopened this entrance.
class TestStartPoint : public MissionStartPointBase {
public:
    int number = 0;
    Ref<BoxCollider> box;
    Ref<TestRoute> route;
    int missionNumber() const override { return number; }
    BoxCollider* startCollider() const override { return box.Get(); }
    void Reopen() override { box->SetEnabled(true); }
    LevelPointsBase* routeSet() const override { return route.Get(); }
};

class LevelManagerTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        // This frame sends the start events, so the record is cleared after it and a test sees
        // just the events it causes itself.
        Frames(1);  // the level starts
        AnalyticsRecord::Clear();
    }
    // A used start point of `mission` under the level root, with a route of three points (the second
    // already passed).
    TestStartPoint* MakeUsedStartPoint(int mission) {
        // The marker hangs under the level root and is never handed to the controller, which has
        // to find it there and match it by mission number. The closed box and the visible route
        // are the state a running mission leaves behind.
        GameObject* marker = Make("StartPoint" + std::to_string(mission), &root->transform());
        auto* point = marker->AddComponent<TestStartPoint>();
        point->number = mission;
        point->box = marker->AddComponent<BoxCollider>();
        point->box->SetEnabled(false);
        GameObject* set = Make("LevelPoints", &marker->transform());
        point->route = set->AddComponent<TestRoute>();
        for (int i = 0; i < 3; ++i)
            point->route->points.push_back(Make("Point" + std::to_string(i), &set->transform()));
        // With one point already off, taking the route down has to cope with a mix of visible and
        // hidden points.
        point->route->points[1]->SetActive(false);
        return point;
    }
};

// ---- level start ----

TEST_F(LevelManagerTest, LevelStartSetsUpScreensTimersAndStatics) {
    EXPECT_EQ(LevelManager::Instance.Get(), level);
    EXPECT_EQ(LevelManager::_levelManager.Get(), level);
    // Exact equality is meant: the starting frame has taken nothing off the offer timer.
    EXPECT_EQ(level->adsTimer, LevelManager::kAdsOfferPeriod);
    for (const char* hidden :
         {"removeAdsPanel", "achievementPopupPanel", "loadingObj", "killCivilians", "rampageKillImg",
          "pausePanel", "okbutton", "gameOverObj", "levelCompleteObj", "playerKilledObj"})
        EXPECT_FALSE(root->transform().Find(hidden)->gameObject().activeSelf()) << hidden;
    EXPECT_TRUE(Active(level->GamePlayPanel));
    EXPECT_EQ(level->Player.Get(), player);
    EXPECT_EQ(level->playerdmg.Get(), health);
    EXPECT_EQ(level->sC.Get(), sound);
    EXPECT_EQ(level->ref_PickUp.Get(), pickUps);
    EXPECT_EQ(RenderSettings::skybox, level->skyBoxMaterials[0]);
    EXPECT_TRUE(sound->GetComponent<AudioSource>()->isPlaying()) << "the in-game music starts";
    EXPECT_EQ(sound->GetComponent<AudioSource>()->clip, sound->ingame_music_clip);
}

TEST_F(LevelManagerTest, LevelStartSendsStartAndItsLevelEvent) {
    AnalyticsRecord::Clear();
    level->levelObjNo = 4;
    GameObject* other = Make("Level2");
    // The number is set after the component is added but before the frame that starts it, which is
    // when the event name is built. Event names count from 1, so 4 becomes 05.
    other->AddComponent<LevelManager>()->levelObjNo = 4;
    Frames(1);
    EXPECT_EQ(AnalyticsRecord::Names(), (std::vector<std::string>{"Start", "Start_Level_05"}));
}

TEST_F(LevelManagerTest, LevelStartPicksOneOfTheFirstFiveStartPositions) {
    // A sixth position is never used; over many starts each of the five is.
    GameObject* sixth = Make("PlayerPos5");
    // At x = 500 this position would give index 40, far outside the accepted 0 to 4, so a single
    // pick of it stops the test.
    sixth->transform().SetPosition({500, 0, 0});
    std::set<int> seen;
    // With even, independent picks, the chance that 60 starts miss one of the five positions is
    // about 5 * 0.8^60, or 8 in a million, so the check on the seen set hardly ever fails by luck.
    for (int run = 0; run < 60; ++run) {
        GameObject* go = Make("Level" + std::to_string(run));
        {
            // The inner block closes the build scope before the frame below, so the controller
            // wakes and starts with its position list already filled.
            Engine::BuildScope build;
            auto* lm = go->AddComponent<LevelManager>();
            lm->PlayerPos = level->PlayerPos;
            lm->PlayerPos.push_back(sixth);
        }
        Frames(1);
        const float x = player->transform().position().x;
        // Rounded to the nearest, so a player short of the first position reads as -1, not 0.
        const int index = static_cast<int>(std::lround((x - 100.f) / 10.f));
        ASSERT_TRUE(index >= 0 && index < 5) << "player at x = " << x;
        EXPECT_EQ(player->transform().position(),
                  level->PlayerPos[static_cast<size_t>(index)]->transform().position());
        seen.insert(index);
        // Takes this run's controller away again, so they do not pile up over 60 runs.
        Destroy(go);
    }
    EXPECT_EQ(seen.size(), 5u);
}

TEST_F(LevelManagerTest, InstanceIsTheFirstStartedAndLevelManagerTheLastEnabled) {
    GameObject* second = Make("Level2");
    auto* lm2 = second->AddComponent<LevelManager>();
    Frames(1);
    // The two statics follow different rules: enabling a controller overwrites _levelManager,
    // while Instance keeps whoever started first and is filled again only when it is empty.
    EXPECT_EQ(LevelManager::_levelManager.Get(), lm2);
    EXPECT_EQ(LevelManager::Instance.Get(), level);
    // Destroying the root takes the fixture's level with it, so level must not be used below. The
    // second controller is still alive here but does not move into the empty Instance, because the
    // claim is made at start; the third one gets it.
    Destroy(root);
    Frames(1);
    EXPECT_FALSE(LevelManager::Instance) << "a destroyed controller reads empty";
    auto* lm3 = Make("Level3")->AddComponent<LevelManager>();
    Frames(1);
    EXPECT_EQ(LevelManager::Instance.Get(), lm3);
}

TEST_F(LevelManagerTest, EnablingTheControllerRestoresTheTimeScale) {
    Time::SetTimeScale(0);
    // The controller is already enabled, so it has to be switched off first to make enabling it a
    // real change.
    level->SetEnabled(false);
    level->SetEnabled(true);
    EXPECT_EQ(Time::timeScale(), 1.f);
}

// ---- per-frame rules ----

TEST_F(LevelManagerTest, CarMissionFailsOnlyWhenTheCounterIsExactlyThreeWhileDrivingACar) {
    struct Case {
        const char* what;
        LevelState state;
        PlayerState mode;
        // Each number is written before its own frame, so the controller sees exactly these
        // values. In the jump from 2 to 4 no frame ever sees a 3, and the mission goes on.
        std::vector<int> counts;  // the counter in successive frames
        bool fails;
    };
    const Case cases[] = {
        {"third civilian in a car", LevelState::Start, PlayerState::CarDrive, {1, 2, 3}, true},
        {"third civilian on a bike", LevelState::Start, PlayerState::BikeDrive, {1, 2, 3}, false},
        {"third civilian on foot", LevelState::Start, PlayerState::Walk, {3}, false},
        {"counter jumps from 2 to 4", LevelState::Start, PlayerState::CarDrive, {2, 4}, false},
        {"in a rampage", LevelState::RampageStart, PlayerState::CarDrive, {3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases share one controller. A delayed game-over call or a visible screen left by the
        // case before would be read as this case's failure, so both are removed first.
        level->CancelInvoke();
        level->gameOverObj->SetActive(false);
        level->levelState = c.state;
        level->playerState = c.mode;
        for (int n : c.counts) {
            level->civilianCounter = n;
            Frames(1);
        }
        EXPECT_EQ(level->levelState == LevelState::Failed, c.fails);
        if (!c.fails) {
            EXPECT_EQ(level->civilianCounter, c.counts.back());
            // Waits past the 3 s delay, so a failure that was scheduled without changing the state
            // would show up too. The counter keeps its last value all this time, so a 3 on foot is
            // tested over many frames.
            Seconds(3.2f);
            EXPECT_FALSE(Active(level->gameOverObj));
            continue;
        }
        EXPECT_EQ(level->civilianCounter, 0);
        // 2.9 s and then 0.2 s more put the two checks on either side of the 3 s delay.
        Seconds(2.9f);
        EXPECT_FALSE(Active(level->gameOverObj)) << "the game-over screen waits 3 s";
        Seconds(0.2f);
        EXPECT_TRUE(Active(level->gameOverObj));
    }
}

TEST_F(LevelManagerTest, LevelFailedReopensTheStartPointOfTheFailedMissionAndTakesItsRouteDown) {
    GameObject* car = MakeVehicle();
    level->tempVehicle = car;
    // Two used start points are needed to show that the mission number selects one. Mission 2
    // fails below, so the first keeps its closed box and its visible route.
    TestStartPoint* first = MakeUsedStartPoint(1);
    TestStartPoint* second = MakeUsedStartPoint(2);

    level->levelObjNo = 2;
    level->levelState = LevelState::Start;
    level->playerState = PlayerState::CarDrive;
    level->civilianCounter = 3;
    Frames(1);
    // The failure is noticed in the frame above, but the reopening, the sound and the freeze come
    // with the delayed call, 3 s later.
    Seconds(3.1f);
    EXPECT_TRUE(second->box->enabled());
    for (const auto& p : second->route->points) EXPECT_FALSE(p->activeSelf());
    EXPECT_FALSE(second->route->gameObject().activeSelf());
    // The other mission's start point and route are not the failed one's.
    EXPECT_FALSE(first->box->enabled());
    EXPECT_TRUE(first->route->gameObject().activeSelf());
    EXPECT_TRUE(first->route->points[0]->activeSelf());
    EXPECT_FALSE(sound->GetComponent<AudioSource>()->isPlaying()) << "the music stops";
    EXPECT_EQ(Played("game_over"), 1);
    EXPECT_TRUE(Frozen(car));
    EXPECT_EQ(level->levelState, LevelState::Failed);

    // A health below 100 makes the refill by the OK button visible.
    health->playerHealth = 40;
    level->GameOverOKButton();
    EXPECT_EQ(level->levelState, LevelState::Default);
    EXPECT_EQ(health->playerHealth, 100.f);
    EXPECT_FALSE(Active(level->gameOverObj));
    EXPECT_FALSE(Frozen(car));
}

TEST_F(LevelManagerTest, RampageCompletesAtTheSeventhKillOnceUntilTheOkButton) {
    GameObject* car = MakeVehicle();
    level->tempVehicle = car;
    level->levelObjNo = 3;
    level->levelState = LevelState::RampageStart;
    // The kill count is written directly and judged in the next frame: 6 leaves the rampage
    // running and is shown on the HUD, while 7 completes it and sets the count back to 0.
    level->rampage_Counter = 6;
    Frames(1);
    EXPECT_FALSE(level->rampageComplete) << "six kills are not enough";
    EXPECT_EQ(level->rmpgKillTxt->text, "6");
    EXPECT_TRUE(Active(level->rampageKillImg));
    EXPECT_TRUE(Active(level->killCivilians));

    level->rampage_Counter = 7;
    Frames(1);
    EXPECT_TRUE(level->rampageComplete);
    EXPECT_EQ(level->rampage_Counter, 0);
    // More kills while the completion is pending count again but do not complete twice.
    level->rampage_Counter = 9;
    // Completion is carried out 3 s after the seventh kill. After 1 s it is still pending, and the
    // further 2.1 s bring the total to 3.1 s, just past it.
    Seconds(1.f);
    EXPECT_EQ(level->rampage_Counter, 9);
    Seconds(2.1f);
    EXPECT_EQ(level->levelState, LevelState::Complete);
    EXPECT_TRUE(Active(level->levelCompleteObj));
    EXPECT_FALSE(Active(level->rampageKillImg));
    EXPECT_EQ(Constant::GetTotalCash(), 1000);
    // This event carries the mission number as it stands, 3, unlike the Level events, which add
    // one and pad to two digits.
    EXPECT_EQ(AnalyticsRecord::Count("GameCompleteMission3"), 1);
    EXPECT_EQ(Played("level_complete"), 1);
    EXPECT_TRUE(Frozen(car));

    // A new rampage before the OK button does not complete.
    level->levelState = LevelState::RampageStart;
    // Four seconds would be enough for a second completion. The rampageComplete flag is still set
    // and blocks it, so the cash stays at 1000.
    Seconds(4.f);
    EXPECT_EQ(level->levelState, LevelState::RampageStart);
    EXPECT_EQ(Constant::GetTotalCash(), 1000);

    level->LevelCompleteOKButton();
    EXPECT_FALSE(level->rampageComplete);
    EXPECT_EQ(level->levelState, LevelState::Default);
    EXPECT_FALSE(Frozen(car));
    // The 9 kills counted earlier are still there, so the rampage completes again without a new
    // kill as soon as the OK button has cleared the flag. This also shows that the limit is seven
    // or more, and that each completion pays 1000.
    level->levelState = LevelState::RampageStart;
    Seconds(3.2f);
    EXPECT_EQ(level->levelState, LevelState::Complete);
    EXPECT_EQ(Constant::GetTotalCash(), 2000);
}

TEST_F(LevelManagerTest, RampageRemovesSpawnedPolicemenOnlyOnceThePoliceCame) {
    // The name is what a copy of the Police template carries. The pedestrian has the same Human
    // tag, so the tag alone cannot decide who is removed.
    GameObject* cop = Make("Police(Clone)");
    cop->SetTag("Human");
    GameObject* walker = Make("Pedestrian");
    walker->SetTag("Human");
    level->levelState = LevelState::RampageStart;
    Frames(2);
    EXPECT_EQ(CountNamed("Police(Clone)"), 1) << "no police called yet";
    // Setting police is what marks the police as called. This object has the clone name too, so
    // two policemen must disappear in the next frame.
    level->police = Make("Police(Clone)");
    level->police->SetTag("Human");
    Frames(1);
    EXPECT_EQ(CountNamed("Police(Clone)"), 0);
    EXPECT_EQ(CountNamed("Pedestrian"), 1);
}

TEST_F(LevelManagerTest, RampageCompletionReopensItsMarker) {
    struct Case {
        int mission;
        const char* opened;
    };
    // Mission 5 belongs to Rampage1 and mission 6 to Rampage2. Both boxes start disabled, so the
    // test sees that one is opened and that the other is left alone.
    for (const Case c : {Case{5, "Rampage1"}, Case{6, "Rampage2"}}) {
        GameObject* r1 = Make("Rampage1");
        GameObject* r2 = Make("Rampage2");
        r1->AddComponent<BoxCollider>()->SetEnabled(false);
        r2->AddComponent<BoxCollider>()->SetEnabled(false);
        level->levelObjNo = c.mission;
        // Called directly, which skips the 3 s wait of a completion reached by kills.
        level->LevelComplete();
        EXPECT_EQ(r1->GetComponent<BoxCollider>()->enabled(), std::string(c.opened) == "Rampage1");
        EXPECT_EQ(r2->GetComponent<BoxCollider>()->enabled(), std::string(c.opened) == "Rampage2");
        // The markers were never wired into the controller and the next case makes new ones with
        // the same names, so the old pair has to be gone before then.
        Destroy(r1);
        Destroy(r2);
        Frames(1);
    }
}

TEST_F(LevelManagerTest, RemoveAdsOfferNeedsTheExactTextFalse) {
    GameObject* car = MakeVehicle();
    level->tempVehicle = car;
    struct Case {
        const char* what;
        bool present;
        const char* value;
        bool offered;
    };
    const Case cases[] = {
        {"absent", false, "", false},      {"true", true, "true", false},  {"False", true, "False", false},
        {"padded", true, "false ", false}, {"false", true, "false", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the case before stored, so that absent really means no key. A case with
        // present false never uses its value.
        Prefs::DeleteKey(keys::RemoveAds);
        if (c.present) Prefs::SetString(keys::RemoveAds, c.value);
        level->removeAdsPanel->SetActive(false);
        car->GetComponent<Rigidbody>()->SetIsKinematic(false);
        // The timer runs out within 0.2 s in each case, so the stored text alone decides whether
        // the offer appears.
        level->adsTimer = 0.05f;
        Seconds(0.2f);
        EXPECT_EQ(Active(level->removeAdsPanel), c.offered);
        EXPECT_EQ(Frozen(car), c.offered);
    }
}

TEST_F(LevelManagerTest, RemoveAdsTimerRunsOnlyWhileRoaming) {
    Prefs::SetString(keys::RemoveAds, "false");
    level->levelState = LevelState::Start;
    level->adsTimer = 0.05f;
    Seconds(1.f);
    // A whole second would have used up 0.05 s many times over. The exact value shows that not
    // even one frame was counted outside roaming.
    EXPECT_EQ(level->adsTimer, 0.05f);
    EXPECT_FALSE(Active(level->removeAdsPanel));
    level->levelState = LevelState::Default;
    // Three frames bring the timer below 0, but the offer needs one more frame that begins with it
    // already negative. Other tests rely on this too: a timer of 0.01 needs two frames, one to run
    // out and one to show the panel.
    Frames(3);
    EXPECT_LT(level->adsTimer, 0.f);
    Frames(1);
    EXPECT_TRUE(Active(level->removeAdsPanel)) << "the frame after the timer went below 0";
}

TEST_F(LevelManagerTest, AcceptedOfferGrantsTheAdFreeModeThroughTheRewardedVideo) {
    GameObject* car = MakeVehicle();
    level->tempVehicle = car;
    sdk->rewardedAvailable = true;
    Prefs::SetString(keys::RemoveAds, "false");
    level->adsTimer = 0.01f;
    Frames(2);
    ASSERT_TRUE(Active(level->removeAdsPanel));

    // Accepting does several things at once: it hides the panel, restarts the timer, stores the
    // click, lets the vehicle go, subscribes a reward handler and asks for the video. The ad-free
    // mode itself is granted later, when the reward arrives.
    level->RemoveAdsYes();
    EXPECT_FALSE(Active(level->removeAdsPanel));
    EXPECT_EQ(level->adsTimer, LevelManager::kAdsOfferPeriod);
    EXPECT_EQ(Prefs::GetString(keys::BuyAds), "Clicked");
    EXPECT_EQ(sdk->Count("ShowRewardedVideo"), 1);
    EXPECT_EQ(ads->onRewardedVideoCallBack.size(), 1u);
    EXPECT_FALSE(Frozen(car));

    // Plays the part of the SDK reporting a watched video; the result is read one frame later.
    sdk->RaiseReward("DefaultRewardedVideo");
    Frames(1);
    EXPECT_EQ(Prefs::GetString(keys::RemoveAds), "true");
    EXPECT_EQ(AnalyticsRecord::Count("Remove Ads Purchassed"), 1);
    // A handler left in the list would run again for the next rewarded video, whatever that one
    // was shown for.
    EXPECT_TRUE(ads->onRewardedVideoCallBack.empty()) << "the handler unsubscribes itself";

    level->adsTimer = 0.01f;
    Seconds(1.f);
    EXPECT_FALSE(Active(level->removeAdsPanel)) << "the offer does not come back";
}

TEST_F(LevelManagerTest, DeclinedOfferComesBackAfterAnotherPeriod) {
    GameObject* car = MakeVehicle();
    level->tempVehicle = car;
    // The achievement period is 100 s, so without this its pop-up would appear during the 240 s
    // waited below.
    level->achievementTimer = 1e4f;  // its pop-up would hold the offer back
    Prefs::SetString(keys::RemoveAds, "false");
    level->adsTimer = 0.01f;
    Frames(2);
    ASSERT_TRUE(Frozen(car));
    level->RemoveAdsNo();
    EXPECT_FALSE(Active(level->removeAdsPanel));
    EXPECT_FALSE(Frozen(car));
    // Declining must leave no reward handler behind, or a later video would grant the ad-free
    // mode.
    EXPECT_TRUE(ads->onRewardedVideoCallBack.empty());
    // 239 s and then 1.1 s more check both sides of the 240 s period.
    Seconds(239.f);
    EXPECT_FALSE(Active(level->removeAdsPanel));
    Seconds(1.1f);
    EXPECT_TRUE(Active(level->removeAdsPanel));
}

TEST_F(LevelManagerTest, AchievementPopUpShowsOneOfTheFiveMessagesAndComesBackAfterResume) {
    GameObject* car = MakeVehicle();
    level->tempVehicle = car;
    // A sixth message with a different beginning. If the pick went by the length of the list it
    // could turn up, and the prefix check below would fail.
    level->achievementMsg.push_back("never picked");
    level->achievementTimer = 0.05f;
    level->levelState = LevelState::Start;
    Seconds(0.5f);
    EXPECT_FALSE(Active(level->achievementPopupPanel)) << "counts down only while roaming";
    level->levelState = LevelState::Default;
    Seconds(0.2f);
    ASSERT_TRUE(Active(level->achievementPopupPanel));
    const std::string shown = level->achievementTxt->text;
    // Searching backwards from position 0 can match only at the very beginning, so this is a
    // starts-with test.
    EXPECT_EQ(shown.rfind("Achievement ", 0), 0u) << shown;
    EXPECT_TRUE(Frozen(car));

    level->PopupResume();
    EXPECT_FALSE(Active(level->achievementPopupPanel));
    EXPECT_EQ(level->achievementTimer, LevelManager::kAchievementPeriod);
    EXPECT_FALSE(Frozen(car));
    // The two waits, 99 s and 1.1 s, lie on either side of the 100 s period, which starts again
    // when the pop-up is closed.
    Seconds(99.f);
    EXPECT_FALSE(Active(level->achievementPopupPanel));
    Seconds(1.1f);
    EXPECT_TRUE(Active(level->achievementPopupPanel));
}

// The two timed offers never stack: each waits while the pause or the other offer is up, and comes as
// soon as the screen is clear.
TEST_F(LevelManagerTest, ATimedOfferWaitsForAClearScreen) {
    Prefs::SetString(keys::RemoveAds, "false");
    LevelManager& l = *level;
    const auto pause = [&] { l.PauseButton(); };
    const auto resume = [&] { l.ResumeButton(); };
    struct Case {
        const char* what;
        bool achievementWaits;  // else the remove-ads offer waits
        // Block puts something on the screen and clear takes it away. Both work on the shared
        // level, so clear has to undo exactly what block did.
        std::function<void()> block, clear;
    };
    const Case cases[] = {
        {"achievement under the pause", true, pause, resume},
        {"remove-ads under the pause", false, pause, resume},
        {"achievement after the remove-ads offer", true,
         [&] {
             l.adsTimer = 0.01f;
             Frames(2);
         },
         [&] { l.RemoveAdsNo(); }},
        {"remove-ads after the achievement", false,
         [&] {
             l.achievementTimer = 0.01f;
             Frames(2);
         },
         [&] { l.PopupResume(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both timers are put out of reach first, so nothing but block can bring up a screen.
        l.adsTimer = l.achievementTimer = 1e4f;
        // The screen is blocked before the waiting timer is set. The other way round, both offers
        // could fall due together and the case would not fix which of them waits.
        c.block();
        (c.achievementWaits ? l.achievementTimer : l.adsTimer) = 0.01f;
        const Ref<GameObject>& waiting = c.achievementWaits ? l.achievementPopupPanel : l.removeAdsPanel;
        // Two seconds against a timer of 0.01 s: the offer is long overdue and is being held back
        // by the screen alone.
        Seconds(2.f);
        EXPECT_FALSE(Active(waiting)) << "it waits";
        c.clear();
        Frames(2);
        EXPECT_TRUE(Active(waiting)) << "it comes once the screen is clear";
        EXPECT_FALSE(Active(c.achievementWaits ? l.removeAdsPanel : l.achievementPopupPanel));
        EXPECT_FALSE(Active(l.pausePanel));
        // Closes the offer that came, so the next case begins with a clear screen and no frozen
        // vehicle.
        c.achievementWaits ? l.PopupResume() : l.RemoveAdsNo();
    }
}

// A car left under an offer while the player walks to another's door is let go with the offer.
TEST_F(LevelManagerTest, ClosingAnOfferLetsGoOfEveryVehicleItFroze) {
    GameObject* car = MakeVehicle("Car");
    GameObject* boat = MakeVehicle("Boat");
    level->tempVehicle = car;
    level->achievementTimer = 0.01f;
    Frames(2);
    ASSERT_TRUE(Active(level->achievementPopupPanel));
    ASSERT_TRUE(Frozen(car));
    // The vehicle at hand changes while the pop-up is up. Releasing just the current one would
    // leave the car frozen for good, so the controller has to remember what it froze.
    level->tempVehicle = boat;
    level->PopupResume();
    EXPECT_FALSE(Frozen(car));
    EXPECT_FALSE(Frozen(boat));
}

TEST_F(LevelManagerTest, HudShowsHealthKillsAndCash) {
    struct Case {
        float hp;
        const char* text;
    };
    // Whole values are shown without decimals, so 98 reads 98, while 97.5 keeps its fraction.
    for (const Case c : {Case{100, "100"}, Case{97.5f, "97.5"}, Case{98, "98"}, Case{0, "0"}}) {
        health->playerHealth = c.hp;
        Frames(1);
        EXPECT_EQ(level->healthTxt->text, c.text);
    }
    level->killCounter = 12;
    Constant::AddCash(250);
    Frames(1);
    EXPECT_EQ(level->killsTxt->text, "12");
    EXPECT_EQ(level->cashTxt->text, "250");
}

// ---- objective ----

TEST_F(LevelManagerTest, DoneStartsTheCurrentRouteMissionByTypeAboveMissionSeven) {
    struct Case {
        int mission;
        MissionType type;
        std::vector<std::string> started;
    };
    // Missions 8, 9 and 10 each start the vehicle of their type. Mission 7 has a type as well but
    // lies below the limit, so Done starts nothing for it and merely switches the panels.
    const Case cases[] = {
        {8, MissionType::ATV_Quad, {"ATV"}},
        {9, MissionType::Boat, {"Boat"}},
        {10, MissionType::Helicopter, {"Heli"}},
        {7, MissionType::ATV_Quad, {}},
    };
    GameObject* car = MakeVehicle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mission);
        // Each case gets a fresh mission with an empty list, so an earlier start cannot be
        // mistaken for this one.
        auto* m = Make("Mission")->AddComponent<TestMission>();
        m->missionType = c.type;
        level->CurrentActiveMission = m;
        level->levelObjNo = c.mission;
        level->ObjectivePanel->SetActive(true);
        level->GamePlayPanel->SetActive(false);
        level->tempVehicle = car;
        // Freezing by hand gives Done something to release; otherwise the check on the car would
        // pass without it.
        level->FreezeVehicle();
        level->Done();
        EXPECT_EQ(m->started, c.started);
        EXPECT_FALSE(Active(level->ObjectivePanel));
        EXPECT_TRUE(Active(level->GamePlayPanel));
        EXPECT_FALSE(Frozen(car));
    }
    level->CurrentActiveMission = nullptr;
    level->levelObjNo = 9;
    level->Done();  // no mission: nothing to start, no crash
    EXPECT_FALSE(Active(level->ObjectivePanel));
}

// ---- failing and reviving ----

TEST_F(LevelManagerTest, PlayerKilledOkRevivesThePlayerAndHidesTheScreenOneSecondLater) {
    health->playerHealth = 0;
    health->isDied = true;
    // A value other than 0, so that the return to 0 after the revival can be seen.
    anim->SetInteger("Player", 2);
    level->levelState = LevelState::Failed;
    level->civilianCounter = 1;
    level->playerKilledObj->SetActive(true);
    level->PlayerGameOverOkButton();
    EXPECT_EQ(level->levelState, LevelState::Default);
    EXPECT_EQ(health->playerHealth, 100.f);
    EXPECT_FALSE(health->isDied);
    EXPECT_EQ(anim->GetInteger("Player"), 0);
    EXPECT_EQ(level->civilianCounter, 0);
    // The player is revived at once but the screen stays for 1 s; 0.9 s and then 0.2 s more check
    // both sides of that.
    Seconds(0.9f);
    EXPECT_TRUE(Active(level->playerKilledObj));
    Seconds(0.2f);
    EXPECT_FALSE(Active(level->playerKilledObj));
}

TEST_F(LevelManagerTest, PlayerKilledOkReopensTheRunningMissionsStartPointAndTakesItsRouteDown) {
    TestStartPoint* first = MakeUsedStartPoint(1);
    TestStartPoint* second = MakeUsedStartPoint(2);
    level->levelObjNo = 1;
    level->levelState = LevelState::Failed;  // the player died during mission 1
    // Nothing has reopened the start point before this call: a death goes straight to its own
    // screen, so this button has to do what LevelFailed does for a failed mission.
    level->PlayerGameOverOkButton();
    EXPECT_TRUE(first->box->enabled());
    for (const auto& p : first->route->points) EXPECT_FALSE(p->activeSelf());
    EXPECT_FALSE(first->route->gameObject().activeSelf());
    EXPECT_FALSE(second->box->enabled()) << "only the mission that ran";
    EXPECT_TRUE(second->route->points[0]->activeSelf());
    EXPECT_TRUE(sound->GetComponent<AudioSource>()->isPlaying()) << "back to roaming, the music plays on";
}

TEST_F(LevelManagerTest, EveryWayBackFromAFailedMissionRestoresTheSkyAndDropsTheRampage) {
    // None stands for a death, where the level runs no failure method and the OK button has to do
    // the whole clean-up.
    enum class Fail { None, LevelFailed, LevelFailed1 };
    struct Case {
        const char* what;
        LevelState running;
        Fail fail;    // what the level runs when the mission fails
        bool killed;  // closed by the player-killed screen's OK, else by the game-over screen's
    };
    const Case cases[] = {
        {"killed in a rampage", LevelState::RampageStart, Fail::None, true},
        {"killed on a route", LevelState::Start, Fail::None, true},
        {"rampage failed", LevelState::RampageStart, Fail::LevelFailed, false},
        {"car mission failed", LevelState::Start, Fail::LevelFailed, false},
        {"flew out of the area", LevelState::FlyingMission, Fail::LevelFailed1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderSettings::skybox = level->skyBoxMaterials[1];
        level->levelObjNo = 5;
        level->levelState = c.running;
        // Four kills are below the limit, so the frame that follows does not complete the rampage.
        // If they were kept, the next rampage would need just three more.
        level->rampage_Counter = 4;
        level->rampageKillImg->SetActive(c.running == LevelState::RampageStart);
        level->killCivilians->SetActive(c.running == LevelState::RampageStart);
        // Runs one frame in the mission's own state, so the controller has really been in it
        // before it fails.
        Frames(1);
        // A death and a failed car mission set Failed; the flying hero's failure keeps the state.
        if (c.fail != Fail::LevelFailed1) level->levelState = LevelState::Failed;
        if (c.fail == Fail::LevelFailed) {
            level->LevelFailed();
            EXPECT_FALSE(Active(level->rampageKillImg)) << "the failure takes the rampage HUD down";
            EXPECT_EQ(level->rampage_Counter, 0);
        } else if (c.fail == Fail::LevelFailed1) {
            level->LevelFailed1();
        }
        if (c.killed)
            level->PlayerGameOverOkButton();
        else
            level->GameOverOKButton();
        EXPECT_EQ(level->levelState, LevelState::Default);
        EXPECT_EQ(RenderSettings::skybox, level->skyBoxMaterials[0]) << "roaming is under the normal sky";
        EXPECT_FALSE(Active(level->rampageKillImg));
        EXPECT_FALSE(Active(level->killCivilians));
        EXPECT_EQ(level->rampage_Counter, 0) << "the next rampage takes seven kills again";
    }
}

TEST_F(LevelManagerTest, FlyingHeroFailureShowsTheSecondScreenWithoutChangingTheState) {
    level->levelState = LevelState::FlyingMission;
    level->levelObjNo = 11;
    level->LevelFailed1();
    EXPECT_TRUE(Active(level->gameOverObj1));
    EXPECT_EQ(level->levelState, LevelState::FlyingMission);
    EXPECT_EQ(Played("game_over"), 1);
    // The whole list is compared, so an extra or reordered event fails too. Mission number 11 is
    // reported as 12.
    EXPECT_EQ(AnalyticsRecord::Names(), (std::vector<std::string>{"Fail", "Fail_Level_12"}));
}

// ---- pause and events ----

TEST_F(LevelManagerTest, PausingFreezesOnlyTheVehicleAtHandAndLetsTimeRun) {
    GameObject* car = MakeVehicle("Car");
    GameObject* other = MakeVehicle("Other");
    // High up and 20 apart, so that neither lands on anything or touches the other within the
    // second. Under ordinary gravity a free body drops about 4.9 in that time, from 50 to about
    // 45, which is below the limit of 46.
    car->transform().SetPosition({0, 50, 0});
    other->transform().SetPosition({20, 50, 0});
    level->tempVehicle = car;
    level->PauseButton();
    EXPECT_TRUE(level->isPause);
    EXPECT_TRUE(Active(level->pausePanel));
    const float t0 = Time::time();
    Seconds(1.f);
    // Pausing does not stop the clock: a time scale of 0 would hold the other vehicle in the air
    // as well.
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_NEAR(Time::time() - t0, 1.f, 0.02f);
    EXPECT_TRUE(Frozen(car));
    EXPECT_FALSE(Frozen(other));
    EXPECT_FLOAT_EQ(car->transform().position().y, 50.f) << "the frozen car hangs still";
    EXPECT_LT(other->transform().position().y, 46.f) << "everything else keeps falling";

    level->ResumeButton();
    EXPECT_FALSE(level->isPause);
    EXPECT_FALSE(Active(level->pausePanel));
    EXPECT_FALSE(Frozen(car));
}

TEST_F(LevelManagerTest, FreezingWithoutAVehicleDoesNothing) {
    level->tempVehicle = nullptr;
    // Covers both ways of having no vehicle: a reference that was never set here, and further down
    // one whose object has been destroyed and which then reads empty.
    level->PauseButton();
    level->ResumeButton();
    GameObject* car = MakeVehicle();
    level->tempVehicle = car;
    Destroy(car);
    Frames(1);
    level->PauseButton();  // the vehicle is gone: a no-op
    EXPECT_FALSE(level->tempVehicle);
}

TEST_F(LevelManagerTest, LevelEventsCarryTheMissionNumberWithTwoDigits) {
    struct Case {
        int levelObjNo;
        const char* pause;
    };
    // The number is one higher than levelObjNo and padded to two digits. 8 gives 09 and 9 gives
    // 10, which covers the step where the padding ends.
    const Case cases[] = {{0, "Pause_Level_01"},
                          {2, "Pause_Level_03"},
                          {8, "Pause_Level_09"},
                          {9, "Pause_Level_10"},
                          {11, "Pause_Level_12"}};
    for (const Case& c : cases) {
        AnalyticsRecord::Clear();
        level->levelObjNo = c.levelObjNo;
        level->PauseButton();
        EXPECT_EQ(AnalyticsRecord::Names(), (std::vector<std::string>{"GamePause", "Pause", c.pause}));
        // Leaves the pause, so the next case pauses from a running game. Whatever this sends is
        // dropped by the clear at the top of the loop.
        level->ResumeButton();
    }
    EXPECT_EQ(LevelManager::LevelEventName("Complete", 8), "Complete_Level_09");
    EXPECT_EQ(LevelManager::LevelEventName("Home", 9), "Home_Level_10");
}

TEST_F(LevelManagerTest, HomeAndRestartSendTheirEvents) {
    sdk->interstitialReady = true;
    level->levelObjNo = 8;
    // Not paused, so this is a plain trip home: the Home events and one interstitial.
    level->BackToMenu();
    EXPECT_TRUE(Active(level->loadingObj));
    EXPECT_EQ(AnalyticsRecord::Names(), (std::vector<std::string>{"Home", "Home_Level_09"}));
    EXPECT_EQ(sdk->Count("ShowInterstitial"), 1);

    AnalyticsRecord::Clear();
    level->PauseButton();
    // Pausing may call the SDK itself, so its calls and events are dropped before the second trip
    // home is measured.
    sdk->calls.clear();
    AnalyticsRecord::Clear();
    // The same button now runs with the pause on and reports an aborted game in place of Home.
    level->BackToMenu();
    EXPECT_EQ(AnalyticsRecord::Names(),
              (std::vector<std::string>{"AbortGameplay", "AbortGameplay_Level_09"}));
    EXPECT_EQ(sdk->Count("ShowInterstitial"), 2) << "a second interstitial when leaving a paused game";

    AnalyticsRecord::Clear();
    level->RestartButton();
    EXPECT_EQ(AnalyticsRecord::Names(), (std::vector<std::string>{"Replay", "Replay_Level_09"}));
}

TEST_F(LevelManagerTest, CompleteOkRestoresTheNormalSkyAndSendsComplete) {
    GameObject* car = MakeVehicle();
    level->tempVehicle = car;
    // The completed state is put together by hand: vehicle held, other sky, flag set. That tests
    // the OK button alone, without the 3 s wait or the cash.
    level->FreezeVehicle();
    RenderSettings::skybox = level->skyBoxMaterials[1];
    level->levelState = LevelState::Complete;
    level->rampageComplete = true;
    level->levelObjNo = 2;
    level->LevelCompleteOKButton();
    EXPECT_EQ(RenderSettings::skybox, level->skyBoxMaterials[0]);
    EXPECT_EQ(level->levelState, LevelState::Default);
    EXPECT_FALSE(level->rampageComplete);
    EXPECT_FALSE(Active(level->levelCompleteObj));
    EXPECT_FALSE(Frozen(car));
    EXPECT_EQ(AnalyticsRecord::Names(), (std::vector<std::string>{"Complete", "Complete_Level_03"}));
}

TEST_F(LevelManagerTest, WithoutAdsManagerTheEventsAreSkipped) {
    // The frame after it lets the destruction finish, so Instance reads empty. The fixture's ads
    // pointer must not be used from here on.
    Destroy(ads->gameObject());
    Frames(1);
    ASSERT_FALSE(AdsManager::Instance);
    AnalyticsRecord::Clear();
    level->PauseButton();
    level->RemoveAdsYes();
    level->LevelFailed1();
    EXPECT_EQ(AnalyticsRecord::Total(), 0u);
    // The click is stored even though there is no manager to show a video or send an event.
    EXPECT_EQ(Prefs::GetString(keys::BuyAds), "Clicked");
}

// ---- typewriter ----

class TypewriterTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        // The default frame is too coarse for steps of 0.03 s. At 0.005 s a character takes six
        // frames, and a check can be placed between two characters.
        frameTime = 0.005f;
        Frames(1);
    }
};

TEST_F(TypewriterTest, TypesTheStoryAtThreeHundredthsPerCharacterThenShowsOk) {
    // Three characters appear at 0, 0.03 and 0.06 s, and the OK button follows at 0.09 s. The
    // checks at 0.015, 0.045, 0.075 and 0.11 s each fall between or after these moments.
    level->LevelObj[3] = "Go!";
    // The log may already hold clips from the level start, and the count at the end must cover
    // this text alone: one sound per character.
    AudioSystem::Get().ClearStartedClips();
    level->SetObjectiveDescription(4);
    EXPECT_EQ(level->levelObjNo, 4);
    EXPECT_EQ(level->story, "Go!");
    EXPECT_EQ(level->LevelObjtxt->text, "G");
    // Checked half a frame step away from each 0.03 s boundary.
    Seconds(0.015f);  // 0.015 s after the call
    EXPECT_EQ(level->LevelObjtxt->text, "G");
    Seconds(0.03f);  // 0.045 s
    EXPECT_EQ(level->LevelObjtxt->text, "Go");
    Seconds(0.03f);  // 0.075 s
    EXPECT_EQ(level->LevelObjtxt->text, "Go!");
    EXPECT_FALSE(Active(level->okbutton));
    Seconds(0.035f);  // 0.11 s
    EXPECT_TRUE(Active(level->okbutton));
    EXPECT_EQ(Played("type_Writer_Sound"), 3);
}

TEST_F(TypewriterTest, OkStaysHiddenUntilEachObjectiveIsTyped) {
    level->LevelObj[0] = "One";
    level->LevelObj[1] = "Two";
    level->SetObjectiveDescription(1);
    // Three characters and the final wait take 0.09 s, so after 0.2 s the button is up and the
    // first objective can be confirmed.
    Seconds(0.2f);
    ASSERT_TRUE(Active(level->okbutton));
    level->Done();
    level->SetObjectiveDescription(2);
    EXPECT_FALSE(Active(level->okbutton)) << "the next objective cannot be confirmed unread";
    // 0.05 s falls in the middle of typing, and the 0.1 s after it carries the total to 0.15 s,
    // past the 0.09 s that the text needs.
    Seconds(0.05f);
    EXPECT_FALSE(Active(level->okbutton));
    Seconds(0.1f);
    EXPECT_TRUE(Active(level->okbutton));
}

TEST_F(TypewriterTest, RestartingTheObjectiveStopsTheRunningTypewriter) {
    level->LevelObjtxt->text = "old";
    level->SetObjectiveDescription(1);  // "Objective 1"
    // By 0.1 s four of the eleven characters are out, so the first typewriter is interrupted
    // halfway.
    Seconds(0.1f);
    level->SetObjectiveDescription(2);  // "Objective 2"
    EXPECT_EQ(level->LevelObjtxt->text, "O");
    // Eleven characters need about 0.33 s. If the first typewriter were still running, it would
    // have mixed its own letters into the text by now, and the routine count below would not have
    // to be 0.
    Seconds(1.f);
    EXPECT_EQ(level->LevelObjtxt->text, "Objective 2");
    EXPECT_EQ(level->RoutineCount(), 0u);
}

TEST_F(TypewriterTest, MultiByteCharactersAreTypedWhole) {
    // Each accented letter takes two bytes in UTF-8, five bytes for three characters. Typing byte
    // by byte would show half a letter first, which is not valid text.
    level->LevelObj[0] = "\xC3\xA9t\xC3\xA9";  // "été"
    level->SetObjectiveDescription(1);
    EXPECT_EQ(level->LevelObjtxt->text, "\xC3\xA9");
    Seconds(0.045f);
    EXPECT_EQ(level->LevelObjtxt->text, "\xC3\xA9t");
}

TEST_F(TypewriterTest, ObjectiveOutsideTheListTypesNothing) {
    // The list has twelve entries, so 40 has no text. The number is stored all the same, the text
    // stays empty and the OK button comes up within two frames, so the player is not stuck on the
    // panel.
    level->SetObjectiveDescription(40);
    EXPECT_EQ(level->levelObjNo, 40);
    EXPECT_EQ(level->LevelObjtxt->text, "");
    Frames(2);
    EXPECT_TRUE(Active(level->okbutton));
}

}  // namespace
}  // namespace sky::test
