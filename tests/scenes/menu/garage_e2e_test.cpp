// The garage end to end, headless: the menu's garage button, a vehicle bought and painted with the
// player's clicks, continue through the loading screen into the city, and that vehicle in its colour
// beside the player at the start.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/core/scene_manager.h"
#include "engine/render/mesh_renderer.h"
#include "engine/store/prefs.h"
#include "engine/ui/selectable.h"
#include "game/core/prefs_keys.h"
#include "game/ui/pop_ups.h"
#include "game/vehicles/garage_vehicles.h"
#include "game/vehicles/vehicle_selection.h"
#include "kit/ads/ad_sdk_host.h"
#include "kit/ads/ads_test_support.h"
#include "scenes/city/city_scene.h"
#include "scenes/city/level_setup.h"
#include "scenes/menu/menu_scene.h"
#include "support/engine_fixture.h"
#include "support/ui_clicks.h"

namespace sky {
namespace {

// Follows one purchase across two scenes. SetUp installs a fake ad SDK and registers the menu plus
// a city with no traffic or pedestrians, then the test clicks through the garage into gameplay.
// Preferences tie the steps together: cash and energy are set there, ownership and paint are read
// back from there, and the city must show the same choice. Each step needs the one before it, so
// their order is fixed.
class GarageE2ETest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine->GetSystem<AdSdkHost>().Install(std::make_unique<test::FakeAdSdk>());
        menu::RegisterMenuScene();
        city::CityOptions city = city::GameplayCityOptions();
        // The skin store test uses a differently named folder, so the two never share cached
        // files.
        city.navCacheFolder = std::filesystem::path(::testing::TempDir()) / "skyline-garage-navcache";
        city.trafficCars = 0;
        city.pedestrians = 0;
        city::RegisterCityScene(city);
    }
    void Click(Component* c) {
        // EXPECT lets the test run on after a missed click, so a later failure may only be the
        // result of an earlier one.
        EXPECT_TRUE(test::ClickShown(c, [this](int n) { Frames(n); }));
    }
    Button* Named(GameObject& under, std::string_view name) { return test::ButtonNamed(under, name); }
};

TEST_F(GarageE2ETest, BuyPaintAndFindTheVehicleAtTheCityStart) {
    Prefs::SetInt(prefs_keys::TotalCash, 6000 + 1500);  // the taxi and the blue paint, to the coin
    // Continue spends this one unit: the check after that click expects exactly 0.
    Prefs::SetFloat(prefs_keys::Energy, 1);
    ASSERT_TRUE(engine->LoadSceneNow(0));
    Frames(2);
    if (PopUp* p = FindObjectOfType<PopUp>()) Click(Named(p->gameObject(), "OkButton"));
    Frames(70);  // the daily bonus comes up first
    menu::MenuScene& m = menu::MenuScene::Current();
    if (m.dailyBonus->activeInHierarchy()) Click(Named(*m.dailyBonus, "CloseButton"));
    // Set again after the arrival pop-ups, because the checks below need exact sums: 7500 - 6000
    // leaves 1500, and 1500 - 1500 leaves 0.
    Prefs::SetInt(prefs_keys::TotalCash, 6000 + 1500);

    Click(m.garageButton.Get());
    GameObject& g = *m.garage;
    ASSERT_TRUE(g.activeInHierarchy());
    Frames(2);
    Click(Named(g, "RightArrow"));  // the taxi, locked
    EXPECT_FALSE(Named(g, "ContinueButton")->IsInteractable());
    Click(Named(g, "BuyButton"));
    Click(Named(g, "YesButton"));
    EXPECT_EQ(Prefs::GetInt(prefs_keys::Vehicle_(1)), 1);
    EXPECT_EQ(Prefs::GetInt(prefs_keys::TotalCash), 1500);
    Click(Named(g, "BuyColor2"));
    Click(Named(g, "YesButton"));
    EXPECT_EQ(Prefs::GetInt(prefs_keys::TotalCash), 0);
    Click(Named(g, "Color2"));
    // Button names count from 1 and the saved index from 0, so Color2 is stored as 1.
    EXPECT_EQ(Prefs::GetInt(prefs_keys::SelectedVehicleColor), 1);
    Click(Named(g, "ContinueButton"));
    EXPECT_FLOAT_EQ(Prefs::GetFloat(prefs_keys::Energy), 0);
    // Loading takes an unknown number of frames; the cap turns a scene that never changes into a
    // failed assertion instead of an endless loop.
    for (int i = 0; i < 100000 && SceneManager::GetActiveScene().name == "MainMenu"; ++i) Frames(1);
    ASSERT_EQ(SceneManager::GetActiveScene().name, "Gameplay");
    Frames(5);

    GameObject* v = FindGameObject("GarageVehicle");
    ASSERT_NE(v, nullptr);
    GameObject* player = city::CityScene::Current().player.Get();
    ASSERT_NE(player, nullptr);
    EXPECT_LT(glm::distance(v->transform().position(), player->transform().position()), 5.f);
    GameObject* body = PaintPartOf(*v);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetComponent<MeshRenderer>()->material, GaragePaints()[1]) << "painted blue";
}

}  // namespace
}  // namespace sky
