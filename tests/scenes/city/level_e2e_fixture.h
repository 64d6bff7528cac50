#pragma once
// The real city with the game's level set-up, and the player's ways of acting in it (the HUD's
// buttons and pedals, the keyboard, the joystick pilot), for the end-to-end tests of the level play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "city_fixture.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/render_settings.h"
#include "engine/render/sprite_renderer.h"
#include "engine/store/prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/prefs_keys.h"
#include "game/level/constant.h"
#include "game/level/level_manager.h"
#include "game/missions/check_point.h"
#include "game/missions/level_points.h"
#include "game/vehicles/game_control.h"
#include "kit/ads/ad_sdk_host.h"
#include "kit/ads/house_ad_ui_presenter.h"
#include "kit/ads/house_ads_network.h"
#include "kit/core/driving_input.h"
#include "kit/hud/in_game_ui.h"
#include "kit/hud/mini_map.h"
#include "kit/pedestrians/pedestrian_control.h"
#include "kit/pedestrians/pedestrian_templates.h"
#include "kit/vehicles/vehicle_controller.h"
#include "scenes/city/level_art.h"
#include "scenes/city/level_setup.h"
#include "scenes/city/level_texts.h"
#include "support/case_name.h"
#include "support/pilots.h"
#include "support/ui_clicks.h"

namespace sky {
namespace {

using city::LevelSetup;
using city::StartPointRig;

class LevelE2ETest : public test::CityFixture {
protected:
    // Return the number of mission markers on the map: the start points, the three route missions and
    // the flights.
    size_t MarkerCount() const { return setup->startPoints.size() + 3 + setup->missions.flights.size(); }
    // The game's city with its level set-up; no traffic or pedestrians unless asked for.
    LevelSetup& LoadLevel(int trafficCars = 0, int pedestrians = 0) {
        city::CityOptions o = city::GameplayCityOptions();
        o.trafficCars = trafficCars;
        o.pedestrians = pedestrians;
        scene = &Load(o);
        Frames(2);  // the level has started
        setup = &LevelSetup::Current();
        level = setup->level.Get();
        control = setup->control.Get();
        player = scene->player.Get();
        return *setup;
    }

    void Tap(KeyCode key) {
        Input::FeedKey(key, true);
        Frames(1);
        Input::FeedKey(key, false);
        Frames(1);
    }
    // Click a control where the player sees it, through the event system.
    void Click(Button* b) {
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(sky::test::Click(*b, [this](int n) { Frames(n); }))
            << b->gameObject().name() << " is not the top-most control at its centre";
    }
    kit::InGameUI& Hud() { return *scene->hud; }
    // Return a button of one of the level's screens.
    Button* ScreenButton(std::string_view panel, std::string_view button) {
        Transform* p = setup->screens->transform().FindDeep(panel);
        Transform* b = p ? p->FindDeep(button) : nullptr;
        return b ? b->gameObject().GetComponent<Button>() : nullptr;
    }

    // Run frames until `done` holds or `maxSeconds` pass; return whether it held.
    bool RunUntil(const std::function<bool()>& done, float maxSeconds) {
        const int frames = static_cast<int>(maxSeconds / frameTime);
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }

    // ---- vehicles ----

    // The bike parked beside the first start, for the player to ride.
    kit::VehicleController* PlayersBike() {
        GameObject* b = scene->parkedBikes.back().Get();
        return b ? b->GetComponent<kit::VehicleController>() : nullptr;
    }
    // The first car parked in the city.
    kit::VehicleController* ParkedCar() {
        for (const Ref<GameObject>& c : scene->parkedCars)
            if (c && c->GetComponent<kit::CarController>()) return c->GetComponent<kit::VehicleController>();
        return nullptr;
    }
    // Stand at the vehicle's door and press F.
    void GetInWithKeyboard(kit::VehicleController& v) {
        const Vector3 door = v.DoorPoint();
        player->transform().SetPosition({door.x, v.transform().position().y + 0.02f, door.z});
        Frames(3);
        Tap(KeyCode::F);
        Frames(2);
    }
    // Put the vehicle on the road at `at`, heading `dir`, standing still.
    static void Place(kit::VehicleController& v, const Vector3& at, const Vector3& dir) {
        v.transform().SetPositionAndRotation({at.x, 0.05f, at.z}, LookRotation(dir));
        v.SetSpeed(0);
    }
    // The HUD's pedals and steering buttons, each held with a finger as the player would.
    test::TouchDriving Pedals() {
        using kit::HudButton;
        return test::TouchDriving(*Hud().button(HudButton::Accel), *Hud().button(HudButton::Brake),
                                  *Hud().button(HudButton::Left), *Hud().button(HudButton::Right));
    }
    // Ride `v` along `course` on the HUD's controls, below `speed` m/s, until `done` holds.
    ::testing::AssertionResult Ride(kit::VehicleController& v, test::Course course, float speed,
                                    const std::function<bool()>& done, float maxSeconds = 20.f) {
        test::TouchDriving pedals = Pedals();
        test::VehiclePilot pilot(v.gameObject(), std::move(course), pedals, {.speed = speed},
                                 {.timeout = maxSeconds});
        return pilot.Run([this](int n) { Frames(n); }, done);
    }

    // Road axis from `from` to `to` (the dominant one of the grid).
    static Vector3 Axis(const Vector3& from, const Vector3& to) {
        const Vector3 d = to - from;
        return std::abs(d.x) > std::abs(d.z) ? Vector3(d.x > 0 ? 1.f : -1.f, 0, 0)
                                             : Vector3(0, 0, d.z > 0 ? 1.f : -1.f);
    }
    // A spot `distance` metres before `point` on the road coming in along `dir`, in the right-hand lane.
    Vector3 Before(const Vector3& point, const Vector3& dir, float distance) const {
        const Vector3 right{dir.z, 0, -dir.x};
        return point - dir * distance + right * (scene->layout.laneWidth * 0.5f);
    }

    // ---- the level ----

    static int ActivePoints(const StartPointRig& rig) {
        return static_cast<int>(std::count_if(rig.routePoints.begin(), rig.routePoints.end(),
                                              [](const Ref<GameObject>& p) { return p && p->activeSelf(); }));
    }
    // Ride the player's bike into start point `index` on the keyboard: put 50 m up its kerb lane, W
    // held until the marker takes the rider, then S until the charge has started the mission.
    void RideIntoStartPoint(kit::VehicleController& bike, size_t index) {
        const StartPointRig& rig = setup->startPoints[index];
        const Vector3 heading = Euler(0, rig.rideIn.yaw, 0) * vec3::forward;
        Place(bike, rig.rideIn.position - heading * 50.f, heading);
        Frames(2);
        Input::FeedKey(KeyCode::W, true);
        const bool taken = RunUntil([&] { return rig.point->playerTriggered; }, 12.f);
        Input::FeedKey(KeyCode::W, false);
        ASSERT_TRUE(taken) << "the bike rode past the start point without it noticing";
        Input::FeedKey(KeyCode::S, true);
        const bool started = RunUntil([&] { return level->levelState != LevelState::Default; }, 3.f);
        Input::FeedKey(KeyCode::S, false);
        Frames(1);
        ASSERT_TRUE(started);
    }
    // Get on the parked bike, ride it into route start point `index` and confirm the objective.
    void StartRouteOnBike(size_t index) {
        kit::VehicleController* bike = PlayersBike();
        ASSERT_NE(bike, nullptr);
        GetInWithKeyboard(*bike);
        RideIntoStartPoint(*bike, index);
        ConfirmObjective(setup->startPoints[index].point->levelno);
        ASSERT_EQ(level->levelState, LevelState::Start);
    }
    // Wait for the objective to be typed out, then press the HUD's OK button.
    void ConfirmObjective(int mission) {
        ASSERT_TRUE(RunUntil([&] { return level->okbutton->activeSelf(); }, 10.f))
            << "the objective never finished";
        EXPECT_EQ(Hud().objectiveText->text, city::ObjectiveTexts()[static_cast<size_t>(mission - 1)]);
        Click(Hud().button(kit::HudButton::Ok));
        Frames(1);
        EXPECT_FALSE(Hud().objectivePanel->activeSelf());
    }

    // Walk into the rampage marker on the joystick from the pavement outside its volume, until the
    // rampage starts.
    void WalkIntoRampage() {
        const StartPointRig& rampage = setup->startPoints[2];
        const Vector3 pad = rampage.point->transform().position();
        player->transform().SetPosition(pad + Vector3(7.f, 0.05f, 0));
        Frames(10);
        bool hinted = false;
        EXPECT_TRUE(WalkTo(
            pad, [&] { return rampage.point->playerTriggered; }, 10.f,
            [&] { hinted |= level->pickACar->activeSelf(); }))
            << "walking onto the stand did not charge it";
        EXPECT_TRUE(hinted) << "on foot, the marker's volume first shows the hint";
        EXPECT_TRUE(RunUntil([&] { return level->levelState == LevelState::RampageStart; }, 2.f))
            << "the charge stopped: the player left the stand";
    }
    // `count` people across the street from the rampage marker, out of the player's reach (so no cash
    // is picked up).
    std::vector<kit::PedestrianControl*> PeopleAcrossFromRampage(int count) {
        const Vector3 pad = setup->startPoints[2].point->transform().position();
        std::vector<kit::PedestrianControl*> people;
        for (int i = 0; i < count; ++i)
            people.push_back(Pedestrian(pad + Vector3(-25.f - 3.f * static_cast<float>(i), 0.05f, -14.f), i));
        Frames(5);
        return people;
    }
    // Die as the player's health reports it (the level fails, the killed screen comes up), then close
    // the killed screen with its OK.
    void DieAndCloseTheKilledScreen() {
        level->levelState = LevelState::Failed;
        level->playerKilledObj->SetActive(true);
        Frames(1);
        Click(ScreenButton("PlayerKilledPanel", "OkButton"));
        Seconds(1.1f);
        EXPECT_EQ(level->levelState, LevelState::Default);
        EXPECT_FALSE(level->playerKilledObj->activeSelf());
    }
    // A pedestrian of the kit standing at `at` (it does not wander off).
    kit::PedestrianControl* Pedestrian(const Vector3& at, int variant = 0) {
        GameObject* go = nullptr;
        {
            Engine::BuildScope build;
            go = Instantiate(kit::PedestrianTemplate(variant), at, kIdentity);
            go->GetComponent<kit::PedestrianControl>()->wander = false;
        }
        return go->GetComponent<kit::PedestrianControl>();
    }
    // Walk the player on the on-screen joystick towards `target` until `done` holds; `each` runs after
    // every frame.
    ::testing::AssertionResult WalkTo(const Vector3& target, const std::function<bool()>& done,
                                      float maxSeconds, const std::function<void()>& each = nullptr) {
        test::WalkingPilot pilot(*player, test::Course::To(target), {},
                                 {.timeout = maxSeconds, .arriveRadius = 0.3f});
        return pilot.Run(
            [&](int n) {
                Frames(n);
                if (each) each();
            },
            done);
    }
    static int PolicemenOnFoot() {
        int n = 0;
        for (GameObject* h : FindGameObjectsWithTag("Human"))
            if (h->name() == "Police(Clone)") ++n;
        return n;
    }
    std::vector<bool> StarsLit() {
        std::vector<bool> out;
        for (const Ref<GameObject>& s : Hud().stars) out.push_back(s && s->activeSelf());
        return out;
    }

    city::CityScene* scene = nullptr;
    LevelSetup* setup = nullptr;
    LevelManager* level = nullptr;
    GameControl* control = nullptr;
    GameObject* player = nullptr;
};

}  // namespace
}  // namespace sky
