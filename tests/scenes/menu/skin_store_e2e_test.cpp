// The skin store end to end, headless, over the real house-ads network in test mode: the menu's store
// button, the next skin, a rewarded video watched to its end and closed with the player's clicks, and
// the player in the city wearing that skin.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/scene_manager.h"
#include "engine/core/wall_clock.h"
#include "engine/render/mesh_renderer.h"
#include "engine/store/prefs.h"
#include "engine/ui/selectable.h"
#include "game/core/prefs_keys.h"
#include "game/missions/level_selection.h"
#include "game/ui/pop_ups.h"
#include "game/vehicles/skin_store.h"
#include "kit/ads/ad_sdk_host.h"
#include "kit/ads/house_ads_network.h"
#include "kit/character/character_outfit.h"
#include "scenes/city/city_scene.h"
#include "scenes/city/level_setup.h"
#include "scenes/menu/menu_scene.h"
#include "support/engine_fixture.h"
#include "support/ui_clicks.h"

namespace sky {
namespace {

// Unlocks a skin with a rewarded video and follows it into the city. SetUp installs the house-ads
// network in test mode and registers the menu and a city without traffic or pedestrians. The test
// opens the store, moves to the second skin, lets the video run, closes it and only then expects
// the purchase in the preferences. Play then loads the city, where the player's upper body must
// carry that skin's material.
class SkinStoreE2ETest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The network is returned by reference, so house is a borrowed pointer: use it to query
        // the ads, never delete it.
        house = &InstallHouseAds(HouseAdsConfig::TestMode(5, 0.5f));
        menu::RegisterMenuScene();
        city::CityOptions city = city::GameplayCityOptions();
        city.navCacheFolder = std::filesystem::path(::testing::TempDir()) / "skyline-skins-navcache";
        city.trafficCars = 0;
        city.pedestrians = 0;
        city::RegisterCityScene(city);
    }
    void Click(Component* c) {
        EXPECT_TRUE(test::ClickShown(c, [this](int n) { Frames(n); }));
    }
    HouseAdsNetwork* house = nullptr;
};

TEST_F(SkinStoreE2ETest, UnlockTheSecondSkinByVideoAndWearItInTheCity) {
    // With the policy already agreed no pop-up should greet the player, and this test has no step
    // that closes one.
    Prefs::SetFloat(prefs_keys::PolicyAgreed, 1);
    Prefs::SetInt(prefs_keys::HasLogin, 0);  // no daily bonus today
    Prefs::SetString(prefs_keys::LoginDayTime, FormatLocalText(WallClock::LocalNow()));
    ASSERT_TRUE(engine->LoadSceneNow(0));
    Frames(2);
    menu::MenuScene& m = menu::MenuScene::Current();
    if (m.dailyBonus->activeInHierarchy()) Click(test::ButtonNamed(*m.dailyBonus, "CloseButton"));
    Seconds(2);  // the house ads load their video
    // Checked before the store opens, so a video that failed to load shows up here and not as a
    // puzzling failure at the unlock.
    ASSERT_TRUE(house->IsRewardedVideoAvailable());

    Click(m.store.Get());
    ASSERT_TRUE(m.navigation->PopUpObj);
    GameObject& store = *m.navigation->PopUpObj;
    Frames(1);
    EXPECT_TRUE(test::ButtonNamed(store, "SelectButton")->gameObject().activeInHierarchy());
    // The first skin has none before it, so there is no way back, and it can be selected without
    // unlocking.
    EXPECT_FALSE(test::ButtonNamed(store, "PrevButton")->gameObject().activeInHierarchy());
    EXPECT_TRUE(m.skinPreviews[0]->activeInHierarchy());
    Click(test::ButtonNamed(store, "NextButton"));
    EXPECT_TRUE(m.skinPreviews[1]->activeInHierarchy());
    EXPECT_FALSE(m.skinPreviews[0]->activeSelf());
    Click(test::ButtonNamed(store, "UnlockButton"));
    ASSERT_TRUE(house->IsShowing(HouseAdSlot::Rewarded));
    EXPECT_NE(Prefs::GetString(prefs_keys::nt_(2)), "Purchased") << "nothing before the video has run";
    Seconds(15.5f);
    GameObject* adClose = nullptr;
    // The ad's button is searched for among all buttons, not under the store page. The name is a
    // common one, so only an active match counts.
    for (Button* b : FindObjectsOfType<Button>())
        if (b->gameObject().name() == "Close" && b->gameObject().activeInHierarchy())
            adClose = &b->gameObject();
    ASSERT_NE(adClose, nullptr);
    Click(adClose->GetComponent<Button>());
    Frames(2);
    // Preference keys and the Owned value number the skins from 1, while the previews and
    // PlayerSkins() count from 0: skin 2 here is index 1 there.
    EXPECT_EQ(Prefs::GetString(prefs_keys::nt_(2)), "Purchased");
    EXPECT_EQ(Prefs::GetInt(prefs_keys::Owned), 2);
    EXPECT_TRUE(test::ButtonNamed(store, "SelectButton")->gameObject().activeInHierarchy());

    Click(test::ButtonNamed(store, "BackButton"));
    Frames(1);
    // The store reference points at the page that has just been closed, so nothing from here on
    // may use it.
    EXPECT_FALSE(m.navigation->PopUpObj);
    Click(m.play.Get());
    for (int i = 0; i < 100000 && SceneManager::GetActiveScene().name == "MainMenu"; ++i) Frames(1);
    ASSERT_EQ(SceneManager::GetActiveScene().name, "Gameplay");
    Frames(3);
    GameObject* player = city::CityScene::Current().player.Get();
    ASSERT_NE(player, nullptr);
    auto* outfit = player->GetComponentInChildren<kit::CharacterOutfit>(true);
    ASSERT_NE(outfit, nullptr);
    // An empty list would let the loop below pass without comparing a single material.
    ASSERT_FALSE(outfit->parts(kit::CharacterOutfit::kUpperBody).empty());
    for (const Ref<MeshRenderer>& part : outfit->parts(kit::CharacterOutfit::kUpperBody))
        EXPECT_EQ(part->material, PlayerSkins()[1]) << "the blue jacket";
}

}  // namespace
}  // namespace sky
