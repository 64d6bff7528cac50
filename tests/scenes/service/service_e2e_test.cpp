// The real "CarService" scene driven through the player's own controls: a scripted driver takes easy
// level 1 through its bay, the ring line and the star to the destination and the result screen pays the
// tally; a crash into a hurdle brings the crash pop-up, whose back button loses the level.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/store/prefs.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/carservice/player_controller.h"
#include "game/carservice/ui_manager.h"
#include "game/core/prefs_keys.h"
#include "game/level/constant.h"
#include "game/missions/level_selection.h"
#include "game/ui/result_screens.h"
#include "game/vehicles/garage_vehicles.h"
#include "kit/hud/in_game_ui.h"
#include "scenes/service/service_scene.h"
#include "support/engine_fixture.h"
#include "support/pilots.h"
#include "support/ui_clicks.h"

namespace sky {
namespace {

using service::ServiceScene;

enum class Controls { Keys, Touch };

class ServiceE2ETest : public test::EngineFixture, public ::testing::WithParamInterface<Controls> {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        frameTime = 0.02f;
    }

    // The menu's choice of `mode` and `level`, then the scene as the loading screen loads it.
    ServiceScene& Load(int mode, int level) {
        UIController::SelectedMissionMode = mode;
        UIController::SelectedLevel = level;
        Prefs::SetInt("MissionMode_" + std::to_string(mode), level);
        service::RegisterServiceScene();
        SceneManager::RegisterScene("MainMenu", [] {});  // where Home and Next go
        const SceneInfo info = SceneManager::GetSceneByName(std::string(service::kSceneName));
        EXPECT_TRUE(info.IsValid());
        EXPECT_TRUE(engine->LoadSceneNow(info.buildIndex));
        Frames(2);
        return ServiceScene::Current();
    }

    void Click(Component* c) {
        ASSERT_NE(c, nullptr);
        GameObject* top = EventSystem::current().RaycastTop(test::ScreenCentreOf(*c));
        const std::string over = top ? top->name() : "nothing";
        EXPECT_TRUE(test::Click(*c, [this](int n) { Frames(n); }))
            << c->gameObject().name() << " is not the top-most control at its centre (" << over << " is)";
    }

    // The first-run control-settings pop-up, closed with its OK as a player would.
    void CloseControlSettings(ServiceScene& s) {
        Transform* ok = s.ui->transform().FindDeep("OkButton");
        ASSERT_NE(ok, nullptr) << "the control-settings pop-up shows on the first level";
        Click(ok->gameObject().GetComponent<Button>());
        Frames(1);
    }

    std::unique_ptr<test::DrivingControls> Driving(ServiceScene& s) {
        if (GetParam() == Controls::Keys) return std::make_unique<test::KeyboardDriving>();
        kit::InGameUI& hud = *s.hud.Get();
        return std::make_unique<test::TouchDriving>(
            *hud.button(kit::HudButton::Accel), *hud.button(kit::HudButton::Brake),
            *hud.button(kit::HudButton::Left), *hud.button(kit::HudButton::Right));
    }

    // Drive `course`, standing by while a bay holds the car, until `done`.
    ::testing::AssertionResult Drive(ServiceScene& s, test::Course course,
                                     const std::function<bool()>& done) {
        auto controls = Driving(s);
        test::VehiclePilot pilot(*s.car.Get(), std::move(course), *controls, {.speed = 9.f},
                                 {.timeout = 120.f, .arriveRadius = 2.5f});
        Ref<UIManager> ui = s.ui;
        Ref<PlayerController> car = s.controller;
        pilot.StandByWhile([ui, car] {
            const Rigidbody* rb = car ? car->body() : nullptr;
            return (ui && ui->istasktimerStart) || (rb && rb->isKinematic());
        });
        return pilot.Run([this](int n) { Frames(n); }, done);
    }

    // The lane's points down the hall: the bays, the rings, the star, the parking bay.
    static std::vector<Vector3> ThroughEverything(const service::GaragePlan& p) {
        std::vector<Vector3> points;
        for (const service::BayPlan& b : p.bays) points.push_back(b.center);
        for (const Vector3& r : p.rings) points.push_back(r);
        points.push_back(p.star);
        std::sort(points.begin(), points.end(), [](const Vector3& a, const Vector3& b) { return a.z > b.z; });
        points.push_back(p.destination.center);
        return points;
    }
};

TEST_P(ServiceE2ETest, EasyLevelOneThroughItsBayToTheTally) {
    const int scoreBefore = Constant::GetTotalScore();
    ServiceScene& s = Load(1, 1);
    // No one gets out in the hall, and the bar keeps only the cash beside the direction line.
    const kit::InGameUI& hud = *s.hud.Get();
    EXPECT_FALSE(hud.button(kit::HudButton::GetOut)->gameObject().activeInHierarchy());
    EXPECT_FALSE(hud.healthText->gameObject().activeInHierarchy());
    EXPECT_FALSE(hud.killsText->gameObject().activeInHierarchy());
    EXPECT_TRUE(hud.cashText->gameObject().activeInHierarchy());
    CloseControlSettings(s);
    UIManager& ui = *s.ui.Get();
    ASSERT_EQ(s.plan.bays.size(), 1u);
    const int ringsInLevel = static_cast<int>(s.rings.size());
    bool sawClock = false, controlsHidden = false;
    ASSERT_TRUE(Drive(s, test::Course::Through(ThroughEverything(s.plan)), [&] {
        if (ui.istasktimerStart) {
            sawClock |= ui.taskTimerPanel->activeSelf() && ui.eachTaskTimer_txt->text.size() == 11;
            controlsHidden |= !ui.VehicleControlsPanel->activeSelf();
        }
        return ui.levelComplete->activeSelf();
    }));
    EXPECT_TRUE(sawClock);
    EXPECT_TRUE(controlsHidden);
    EXPECT_EQ(ui.counterOfTaskDone, 1);
    EXPECT_EQ(ui.msgTaskDoing->text, "Task Completed!");
    EXPECT_EQ(Time::timeScale(), 0.f);
    // Parked where the destination puts every car.
    EXPECT_LT(Distance(s.car->transform().localPosition(), PlayerController::kParkPosition), 0.05f);

    Frames(2);
    LevelCompleteUI& lc = *s.complete.Get();
    EXPECT_EQ(UIManager::RingCrossingCounter, ringsInLevel);
    EXPECT_TRUE(UIManager::isStarCollect);
    const int total = 100 + 50 + 5 * ringsInLevel;
    EXPECT_EQ(lc.totalBonus_lbl->text, std::to_string(total));
    EXPECT_EQ(lc.starCollectBonus_lbl->text, "50");
    EXPECT_EQ(Constant::GetTotalScore(), scoreBefore + total);
    EXPECT_EQ(Prefs::GetInt("MissionMode_1"), 2) << "level 2 unlocked";
    EXPECT_EQ(LevelSelection::GetTotalStarsInEachLevel(1), 3);

    // Next goes home at normal speed.
    Click(s.completeNext.Get());
    Frames(2);
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "MainMenu");
}

TEST_P(ServiceE2ETest, CrashIntoAHurdleShowsThePopUpAndItsBackButtonLosesTheLevel) {
    ServiceScene& s = Load(1, 1);
    CloseControlSettings(s);
    UIManager& ui = *s.ui.Get();
    ASSERT_FALSE(s.hurdles.empty());
    const Vector3 hurdle = s.hurdles.front()->transform().position();
    ASSERT_TRUE(Drive(s, test::Course::To(hurdle), [&] { return ui.crashedImg->activeSelf(); }));
    EXPECT_TRUE(s.controller->body()->isKinematic()) << "a crashed car is frozen";
    EXPECT_FALSE(ui.vehiclesBtn->activeSelf());
    EXPECT_FALSE(ui.crashPopUp->activeSelf()) << "the pop-up waits its delay";
    Seconds(UIManager::kCrashPopUpDelay + 0.1f);
    ASSERT_TRUE(ui.crashPopUp->activeSelf());
    Click(s.crashBack.Get());
    Frames(2);
    EXPECT_FALSE(ui.crashPopUp->activeSelf());
    EXPECT_TRUE(ui.gameOver->activeSelf());
    EXPECT_TRUE(UIManager::isPlayerDieOnce);
    EXPECT_EQ(Time::timeScale(), 0.f);
    EXPECT_EQ(Prefs::GetInt("MissionMode_1"), 1) << "a lost level unlocks nothing";
}

// The garage's choice drives the level when the player owns it, in its paint; otherwise the sports car.
using ServiceCarTest = ServiceE2ETest;
TEST_F(ServiceCarTest, TheLevelsCarIsTheOwnedGarageChoiceInItsPaint) {
    constexpr int kVan = 2, kSports = 4, kColour = 1;  // garage indices
    const float sports = GarageVehicles()[kSports].mass;
    ASSERT_NE(GarageVehicles()[kVan].mass, sports);
    for (const bool owned : {true, false}) {
        SCOPED_TRACE(owned ? "owned" : "locked");
        Prefs::SetInt(prefs_keys::SelectedVehicle, kVan);
        Prefs::SetInt(prefs_keys::SelectedVehicleColor, kColour);
        Prefs::SetInt(prefs_keys::Vehicle_(kVan), owned ? 1 : 0);
        ServiceScene& s = Load(1, 1);
        GameObject& car = *s.car.Get();
        EXPECT_EQ(car.GetComponent<Rigidbody>()->mass(), owned ? GarageVehicles()[kVan].mass : sports);
        if (owned) {
            GameObject* body = PaintPartOf(car);
            ASSERT_NE(body, nullptr);
            EXPECT_EQ(body->GetComponent<MeshRenderer>()->material, GaragePaints()[kColour]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Controls, ServiceE2ETest, ::testing::Values(Controls::Keys, Controls::Touch),
                         [](const auto& c) { return c.param == Controls::Keys ? "Keys" : "Touch"; });

}  // namespace
}  // namespace sky
