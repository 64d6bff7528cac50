// The harbour end to end in the real city: walk to a boat at the pier and board it, sail it through the
// harbour, bump the pier without sinking or flying off, and get out on the pier, with the keys and with
// the on-screen boat buttons; a boat left alone settles and stays afloat; the drawn sea lies on the
// heights the boats float on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "city_fixture.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/selectable.h"
#include "game/level/level_manager.h"
#include "game/vehicles/boat_controller.h"
#include "game/vehicles/game_entity.h"
#include "game/vehicles/propeller_boats.h"
#include "kit/hud/in_game_ui.h"
#include "kit/water/ocean.h"
#include "kit/water/ocean_surface.h"
#include "scenes/city/harbour_boats.h"
#include "scenes/city/level_setup.h"
#include "support/case_name.h"
#include "support/pilots.h"
#include "support/ui_clicks.h"

namespace sky {
namespace {

using kit::HudButton;

class HarbourTest : public test::CityFixture {
protected:
    void LoadLevel() {
        city::CityOptions o = city::GameplayCityOptions();
        o.trafficCars = 0;
        o.pedestrians = 0;
        scene = &Load(o);
        Frames(2);
        setup = &city::LevelSetup::Current();
        player = scene->player.Get();
        ocean = kit::Ocean::Main();
        ASSERT_EQ(setup->boats.size(), 2u);
        ASSERT_NE(ocean, nullptr);
        pier = scene->layout.piers[1];
        // The timed offers would come up during a long sail and freeze the boat under their panels;
        // the level's own tests cover them.
        if (LevelManager* level = setup->level.Get()) level->achievementTimer = level->adsTimer = 1e6f;
    }
    kit::InGameUI& Hud() { return *scene->hud.Get(); }
    GameObject* Boat(size_t i) { return setup->boats[i].Get(); }
    // Return how far the boat's water line rides above (+) or below the sea under it, metres.
    float Freeboard(const GameObject& boat) const {
        const Vector3 p = boat.transform().position();
        return p.y - ocean->GetWaterHeight(p);
    }
    bool OnThePier(const Vector3& p) const {
        return std::abs(p.x - pier.center.x) < pier.size.x * 0.5f &&
               std::abs(p.z - pier.center.z) < pier.size.z * 0.5f && std::abs(p.y - 0.f) < 0.3f;
    }
    // Press the HUD's button where the player sees it, or the key on the desktop.
    void Press(bool touch, HudButton button, KeyCode key) {
        if (touch)
            EXPECT_TRUE(test::ClickShown(Hud().button(button), Step()));
        else
            test::TapKey(key, Step());
    }
    test::FrameStep Step() {
        return [this](int n) { Frames(n); };
    }

    city::CityScene* scene = nullptr;
    city::LevelSetup* setup = nullptr;
    GameObject* player = nullptr;
    kit::Ocean* ocean = nullptr;
    city::Box pier;
};

enum class Controls { Keys, Touch };
struct SailCase {
    const char* name;
    Controls controls;
};

class SailTheHarbour : public HarbourTest, public ::testing::WithParamInterface<SailCase> {};

TEST_P(SailTheHarbour, BoardSailBumpThePierAndGetOutOnIt) {
    const bool touch = GetParam().controls == Controls::Touch;
    LoadLevel();
    GameObject* boat = Boat(0);
    auto* controller = boat->GetComponent<BoatController>();

    // 1. Walk out along the pier from the quay to the boat's side, and get in.
    const Vector3 boatAt = boat->transform().position();
    const float side = boatAt.x > pier.center.x ? 1.f : -1.f;
    player->transform().SetPosition({pier.center.x, 0.05f, pier.center.z + pier.size.z * 0.5f - 4.f});
    Frames(5);
    const Vector3 beside{pier.center.x + side * (pier.size.x * 0.5f - 0.8f), 0, boatAt.z};
    test::WalkingPilot walk(*player, test::Course::To(beside), {}, {.arriveRadius = 0.8f});
    ASSERT_TRUE(walk.Run(Step()));
    Frames(3);
    EXPECT_TRUE(Hud().entryPromptShown()) << "the boat's door is in reach from the pier";
    Press(touch, HudButton::GetIn, KeyCode::F);
    Frames(2);
    ASSERT_EQ(controller->driver(), player);
    EXPECT_EQ(player->transform().root().gameObject().tag(), "Boat");
    EXPECT_EQ(Hud().controlSet(), kit::ControlSet::Boat);

    // 2. Sail out of the pier's lee, along the harbour and back towards the pier.
    test::KeyboardDriving keys;
    test::TouchDriving buttons(*Hud().button(HudButton::BoatForward), *Hud().button(HudButton::BoatBack),
                               *Hud().button(HudButton::BoatLeft), *Hud().button(HudButton::BoatRight));
    test::DrivingControls& controls = touch ? static_cast<test::DrivingControls&>(buttons) : keys;
    const Vector3 out = boatAt + Vector3(side * 8.f, 0, -45.f);
    const Vector3 along = out + Vector3(side * 45.f, 0, -20.f);
    const Vector3 back = along + Vector3(-side * 25.f, 0, 35.f);
    float lowest = 1e9f, highest = -1e9f, leastUpright = 1;
    auto watch = [&] {
        lowest = std::min(lowest, Freeboard(*boat));
        highest = std::max(highest, Freeboard(*boat));
        leastUpright = std::min(leastUpright, boat->transform().up().y);
        return false;
    };
    {
        test::BoatPilot pilot(*boat, test::Course::Through({out, along, back}), controls);
        ASSERT_TRUE(pilot.Run(Step(), [&] { return watch() || pilot.Arrived(); }));
        EXPECT_GT(pilot.elapsed(), 5.f);
    }
    EXPECT_GT(Distance(Flat(boat->transform().position()), Flat(boatAt)), 30.f);

    // 3. Straight at the pier's side at speed: it stops there, stays afloat and the right way up.
    const Vector3 pierSide{pier.center.x + side * pier.size.x * 0.5f, 0, boat->transform().position().z};
    {
        test::BoatPilot pilot(
            *boat, test::Course::Follow([&] { return pierSide - Vector3(side * 2.f, 0, 0); }), controls,
            {.speed = 5.f, .turnSpeed = 5.f}, {.timeout = 40.f, .arriveRadius = 1.f, .stuckAfter = 100.f});
        ASSERT_TRUE(pilot.Run(Step(), [&] {
            watch();
            return std::abs(boat->transform().position().x - pierSide.x) < 3.5f;
        })) << "never reached the pier";
        Frames(150);  // keep pushing against the piles for three seconds
    }
    for (int i = 0; i < 150; ++i) Frames(1), watch();
    const Vector3 bumped = boat->transform().position();
    EXPECT_GT(side * (bumped.x - pierSide.x), -0.2f) << "it did not sail into the pier";
    EXPECT_GT(lowest, -0.6f) << "it stays afloat";
    EXPECT_LT(highest, 0.8f) << "it does not fly off";
    EXPECT_GT(leastUpright, 0.6f) << "it does not capsize";

    // 4. Get out: ashore on the pier, on foot again.
    Press(touch, HudButton::BoatGetOut, KeyCode::F);
    Frames(10);
    EXPECT_EQ(controller->driver(), nullptr);
    EXPECT_EQ(player->transform().parent(), nullptr);
    EXPECT_TRUE(OnThePier(player->transform().position()))
        << player->transform().position().x << ", " << player->transform().position().y << ", "
        << player->transform().position().z;
    EXPECT_EQ(Hud().controlSet(), kit::ControlSet::OnFoot);
    Frames(50);
    EXPECT_TRUE(OnThePier(player->transform().position())) << "standing, not falling through";
}

INSTANTIATE_TEST_SUITE_P(Harbour, SailTheHarbour,
                         ::testing::Values(SailCase{"Keys", Controls::Keys},
                                           SailCase{"Touch", Controls::Touch}),
                         test::CaseName());

TEST_F(HarbourTest, ABoatLeftAloneSettlesAndStaysAfloatForAMinute) {
    LoadLevel();
    GameObject* boat = Boat(1);
    const Vector3 moored = boat->transform().position();
    Frames(200);  // four seconds to settle
    float lowest = 1e9f, highest = -1e9f, leastUpright = 1, fastest = 0;
    for (int i = 0; i < 3000; ++i) {  // a minute of game time
        Frames(1);
        lowest = std::min(lowest, Freeboard(*boat));
        highest = std::max(highest, Freeboard(*boat));
        leastUpright = std::min(leastUpright, boat->transform().up().y);
        fastest = std::max(fastest, glm::length(boat->GetComponent<Rigidbody>()->velocity()));
    }
    EXPECT_GT(lowest, -0.35f);
    EXPECT_LT(highest, 0.35f) << "riding the waves, not bouncing on them";
    EXPECT_GT(leastUpright, 0.95f);
    EXPECT_LT(fastest, 1.f) << "only the swell moves it";
    EXPECT_LT(Distance(Flat(boat->transform().position()), Flat(moored)), 6.f) << "it does not drift away";
}

TEST_F(HarbourTest, TheDrawnSeaLiesOnTheHeightsTheBoatsFloatOn) {
    LoadLevel();
    GameObject* boat = Boat(0);
    // Stand on the pier by the boat; the camera follows and the sea is drawn round it.
    const Vector3 at = boat->transform().position();
    player->transform().SetPosition({pier.center.x + (at.x > pier.center.x ? 3.f : -3.f), 0.05f, at.z});
    Frames(60);
    auto* surface = FindObjectOfType<kit::OceanSurface>();
    ASSERT_NE(surface, nullptr);
    // Drawn round the camera in the last frame, at the time the physics read in that frame's update.
    const Mesh& m = *surface->mesh();
    size_t nearBoat = 0;
    for (const Vector3& p : m.positions) {
        ASSERT_NEAR(p.y, ocean->GetWaterHeight(p), 1e-4f);
        ASSERT_LE(p.z, scene->layout.water.maxZ + 1e-3f) << "no sea under the quay";
        if (Distance(Flat(p), Flat(boat->transform().position())) < 3.f) {
            ++nearBoat;
            // What the hull floats on is the mean of three points round it: within the ripple of 10 cm.
            EXPECT_NEAR(FloatingGameEntityRealist::realist(p), p.y, 0.01f);
        }
    }
    EXPECT_GT(nearBoat, 0u) << "the sea is drawn under the boat";
}

}  // namespace
}  // namespace sky
