// Skins: the store's paging and buttons, unlocking by a video that must earn its reward, unlocking all,
// dressing the player only in an owned selected skin, and the random car paint with its tweens.
#include "game/vehicles/skin_store.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/render/mesh_renderer.h"
#include "engine/store/prefs.h"
#include "engine/ui/text.h"
#include "game/ads/ads_fixture.h"
#include "game/core/prefs_keys.h"
#include "kit/character/character_outfit.h"
#include "kit/tween/tween_components.h"

namespace sky {
namespace {

// Exercises the skin store, the component that dresses the player and the one that paints cars.
// Ownership is stored in Prefs as "Purchased" under nt_(n), and the selection under Owned. Both
// count skins from 1, while the store's `current` and the preview list count from 0. Buying
// registers a callback with the ads manager and shows a video, and the unlock happens when the
// fixture's sdk raises the reward, not when the video closes.
class SkinStoreTest : public test::AdsFixture {
protected:
    SkinStoreManger& Open() {
        GameObject* root = Make("SkinStore");
        {
            // The store's references are filled in before the scope ends and the first frame runs,
            // because its opening state already shows and hides these objects.
            Engine::BuildScope build;
            store = root->AddComponent<SkinStoreManger>();
            for (auto& p : store->rCPopupImg) p = Make("Preview");
            store->price = Make("Price")->AddComponent<Text>();
            for (Ref<GameObject>* b :
                 {&store->BuyBtn, &store->SelectBtn, &store->unLockBtn, &store->nextBtn, &store->prvBtn})
                *b = Make("Button");
        }
        Frames(1);
        return *store;
    }
    // Which preview shows, -1 for none or several.
    int Preview() const {
        int shown = -1, count = 0;
        for (int i = 0; i < 4; ++i)
            if (store->rCPopupImg[static_cast<size_t>(i)]->activeSelf()) shown = i, ++count;
        // Counting the active previews catches an old one left showing beside the new one, which
        // the last index alone would hide.
        return count == 1 ? shown : -1;
    }
    bool Up(const Ref<GameObject>& b) const { return b->activeSelf(); }
    void Earn() {
        sdk->RaiseReward("DefaultRewardedVideo");
        // A frame passes before anything is checked, so that the reward has been dealt with by
        // then.
        Frames(1);
    }

    Ref<SkinStoreManger> store;
};

TEST_F(SkinStoreTest, FreshStoreShowsSkinOneAndPagesToTheEnds) {
    SkinStoreManger& s = Open();
    // Opening the store on empty preferences records skin 1 as owned by itself; the test wrote
    // nothing.
    EXPECT_EQ(Prefs::GetString(prefs_keys::nt_(1)), "Purchased");
    EXPECT_EQ(Preview(), 0);
    EXPECT_TRUE(Up(s.SelectBtn));
    EXPECT_FALSE(Up(s.BuyBtn));
    EXPECT_FALSE(Up(s.prvBtn));
    // `want` is the zero-based index, so the pages 1 to 3 are skins 2 to 4, none of them owned
    // yet.
    for (int want = 1; want <= 3; ++want) {
        s.NextBtnClick();
        EXPECT_EQ(s.current, want);
        EXPECT_EQ(Preview(), want);
        EXPECT_TRUE(Up(s.BuyBtn)) << "skin " << want + 1 << " is locked";
        EXPECT_FALSE(Up(s.SelectBtn));
        EXPECT_TRUE(s.canPurchase);
        EXPECT_EQ(Up(s.nextBtn), want < 3);
    }
    s.NextBtnClick();  // a press past the last one stays there
    EXPECT_EQ(s.current, 3);
    EXPECT_EQ(Preview(), 3);
    for (int want = 2; want >= 0; --want) {
        s.prvBtnClick();
        EXPECT_EQ(s.current, want);
        EXPECT_EQ(Preview(), want);
        EXPECT_TRUE(Up(s.nextBtn));
    }
    EXPECT_FALSE(Up(s.prvBtn));
    EXPECT_TRUE(Up(s.SelectBtn));
    s.prvBtnClick();
    EXPECT_EQ(s.current, 0);
}

TEST_F(SkinStoreTest, OneSkinUnlocksOnlyWhenTheVideoEarnsItsReward) {
    AdsManager* ads = MakeManager();
    sdk->rewardedAvailable = true;
    SkinStoreManger& s = Open();
    s.NextBtnClick();
    s.NextBtnClick();  // skin 3
    s.OnBuy_Clicked();
    s.OnBuy_Clicked();  // a second press before any reward
    // Both presses show a video, but the callback is registered once. Two registrations would make
    // one reward run the unlock twice.
    EXPECT_EQ(sdk->Count("ShowRewardedVideo"), 2);
    EXPECT_EQ(ads->onRewardedVideoCallBack.size(), 1u) << "registered once";
    // Closing the video without a reward must leave skin 3 locked, with the request still waiting
    // for the reward that follows.
    sdk->Raise(AdEventType::RewardedVideoClosed);
    Frames(1);
    EXPECT_EQ(Prefs::GetString(prefs_keys::nt_(3)), "");
    Earn();
    EXPECT_EQ(Prefs::GetString(prefs_keys::nt_(3)), "Purchased");
    // Owned holds the skin's number, 3, although the store's current index is 2.
    EXPECT_EQ(Prefs::GetInt(prefs_keys::Owned), 3) << "selected at once";
    EXPECT_TRUE(Up(s.SelectBtn));
    EXPECT_FALSE(Up(s.BuyBtn));
    // The callback is taken off once it has run. That is what keeps the later reward from
    // unlocking anything in this store.
    EXPECT_TRUE(ads->onRewardedVideoCallBack.empty());
    EXPECT_EQ(Prefs::GetString(prefs_keys::nt_(2)), "") << "only the one asked for";
    Earn();  // a later reward of someone else's video unlocks nothing here
    EXPECT_EQ(Prefs::GetString(prefs_keys::nt_(4)), "");

    s.prvBtnClick();
    s.prvBtnClick();
    // Two steps back lead from index 2 to 0. The count of shown videos stays at 2, so this press
    // did not ask for one.
    s.OnBuy_Clicked();  // skin 1 is never for a video
    EXPECT_EQ(sdk->Count("ShowRewardedVideo"), 2);
    s.Select_Clicked();
    EXPECT_EQ(Prefs::GetInt(prefs_keys::Owned), 1);
    EXPECT_EQ(s.price->text, "Selected");
}

TEST_F(SkinStoreTest, UnlockingAllSelectsTheLastSkin) {
    MakeManager();
    sdk->rewardedAvailable = true;
    SkinStoreManger& s = Open();
    // No paging comes first: unlocking everything doesn't depend on the skin being shown.
    s.UnLockAll();
    Earn();
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(Prefs::GetString(prefs_keys::nt_(n)), "Purchased") << n;
    EXPECT_EQ(Prefs::GetInt(prefs_keys::Owned), 4);
    EXPECT_EQ(Prefs::GetInt(prefs_keys::unlock_all), 1);
    EXPECT_FALSE(Up(s.BuyBtn));
    EXPECT_FALSE(Up(s.unLockBtn));
}

TEST_F(SkinStoreTest, PlayerWearsOnlyAnOwnedSelectedSkin) {
    struct Case {
        int owned;
        bool purchased;
        int skin;  // -1: the model's own clothes
    };
    // Owned 3 maps to index 2 of the skin list. The other cases keep the model's clothes: skin 3
    // selected but not purchased, nothing selected (0), and a number beyond the four skins (9).
    for (const Case& c : {Case{3, true, 2}, Case{3, false, -1}, Case{0, true, -1}, Case{9, true, -1}}) {
        SCOPED_TRACE(c.owned);
        Prefs::SetInt(prefs_keys::Owned, c.owned);
        // The preference outlasts each pass, so it is written every time, including the empty
        // value for a skin that isn't purchased.
        Prefs::SetString(prefs_keys::nt_(3), c.purchased ? "Purchased" : "");
        GameObject* model = Make("Player");
        auto* outfit = model->AddComponent<kit::CharacterOutfit>();
        auto* jacket = Make("Jacket", &model->transform())->AddComponent<MeshRenderer>();
        const MaterialPtr own = Material::Create(Color::White(), "Own");
        jacket->material = own;
        outfit->Add(kit::CharacterOutfit::kUpperBody, *jacket);
        {
            Engine::BuildScope build;
            auto* changer = model->AddComponent<SkinChanger>();
            changer->mymaterial = PlayerSkins();
            changer->outfit = outfit;
        }
        Frames(1);
        // The materials are compared by pointer, so an equal-looking copy of the jacket's own
        // material would not pass as untouched.
        EXPECT_EQ(jacket->material, c.skin < 0 ? own : PlayerSkins()[static_cast<size_t>(c.skin)]);
        Destroy(model);
        Frames(1);
    }
}

TEST_F(SkinStoreTest, CarColorChangePaintsFromItsListAndStopsItsTweens) {
    std::set<const Material*> seen;
    // This list keeps both materials alive through the loop, so the addresses collected in `seen`
    // stay distinct.
    std::vector<MaterialPtr> paints{Material::Create(Color::White(), "A"),
                                    Material::Create(Color::White(), "B")};
    // The paint is picked at random. If both were equally likely, twelve cars would all get the
    // same one about once in 2048 runs (2 / 2^12).
    for (int i = 0; i < 12; ++i) {
        GameObject* car = Make("Car");
        auto* body = Make("Body", &car->transform())->AddComponent<MeshRenderer>();
        auto* wheel = Make("Wheel", &car->transform())->AddComponent<kit::RotationTween>();
        {
            Engine::BuildScope build;
            auto* c = car->AddComponent<CarColorChange>();
            c->CarColorList = paints;
            c->bodyMesh = body;
            c->tweenRotaionList.emplace_back(wheel);
            c->DisableTime = 1.5f;
        }
        Frames(1);
        ASSERT_TRUE(body->material == paints[0] || body->material == paints[1]);
        seen.insert(body->material.get());
        EXPECT_TRUE(wheel->enabled());
        // The wheel's tween still runs after the first frame and must be off once the DisableTime
        // of 1.5 s has passed; 1.6 s leaves a few frames to spare.
        Seconds(1.6f);
        EXPECT_FALSE(wheel->enabled());
        Destroy(car);
    }
    EXPECT_EQ(seen.size(), 2u) << "both colours come up in twelve cars";
}

}  // namespace
}  // namespace sky
