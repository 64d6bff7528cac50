// The garage screen's rules: wrapping arrows, the price that buys (vehicles and colours), painting by
// colour index, continuing with and without energy, the energy video, and the lock keys made once.
#include "game/vehicles/vehicle_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/mesh_renderer.h"
#include "engine/store/prefs.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/ads/ads_fixture.h"
#include "game/core/prefs_keys.h"
#include "support/case_name.h"
#include "support/engine_fixture.h"

namespace sky {
namespace {

// Size of each per-vehicle list the fixture fills: vehicles, bodies, stats, lower locks, colour
// buy buttons and swatches. One index from 0 to 4 is therefore good for all of them.
constexpr int kCount = 5;

// Holds a garage wired by hand. Tests that need stored values write them to Prefs before calling
// Build(), because Build() already runs the first frame and the garage reads its keys by then.
class VehicleSelectionTest : public test::AdsFixture {
protected:
    // Makes seven paints for five swatches, so indices 5 and 6 are real paints that have no swatch
    // or buy button of their own. The painting test relies on index 5 being one of them.
    void SetUp() override {
        AdsFixture::SetUp();
        for (int i = 0; i < 7; ++i)
            paints.push_back(Material::Create(Color::White(), "Paint" + std::to_string(i)));
    }
    // Build the garage as a scene would and run its first frame.
    VehicleSelection& Build() {
        GameObject* root = Make("Garage");
        {
            // The scope closes at the end of this inner block, before Frames(1). The first frame
            // therefore runs with all lists and references already assigned; moving the frame
            // inside the block would change that order.
            Engine::BuildScope build;
            vs = root->AddComponent<VehicleSelection>();
            vs->vehicleMaterialList = paints;
            for (int i = 0; i < kCount; ++i) {
                GameObject* v = Make("Vehicle" + std::to_string(i));
                // Body and Stripe are separate children so that painting can be told apart: the
                // body goes into vehicleBodyList, while the stripe is reachable only through the
                // Material_changer below.
                GameObject* body = Make("Body", &v->transform());
                body->AddComponent<MeshRenderer>();
                GameObject* trim = Make("Stripe", &v->transform());
                trim->AddComponent<MeshRenderer>();
                auto* changer = v->AddComponent<Material_changer>();
                changer->MateriaList.emplace_back(trim);
                changer->matList = paints;
                vs->vehicleList.emplace_back(v);
                vs->vehicleBodyList.emplace_back(body);
                vs->StatsList.emplace_back(Make("Stats"));
                vs->vehicle_LowerLockList.emplace_back(Make("Lock"));
                vs->ColorBtnList.emplace_back(Make("BuyColour"));
                vs->ColorList.emplace_back(Make("Swatch")->AddComponent<Button>());
            }
            vs->vehicle_CenterLock = Make("CentreLock");
            vs->buyBtn = Make("Buy");
            vs->continueBtn = Make("Continue")->AddComponent<Button>();
            vs->vehicleBuy_txt = Make("Price")->AddComponent<Text>();
            vs->loadingPanel = Make("Loading");
            vs->loadingPanel->SetActive(false);
            // The UI object is the root that carries the component itself, so hiding the UI also
            // deactivates the garage. The vehicles are made without a parent and stay out of that.
            vs->vehicleSelection_UI = root;
            vs->carsPanel = Make("Cars");
            vs->MsgPopUp = Make("EnergyPopUp");
            vs->MsgPopUp->SetActive(false);
            vs->EnergyMsg = Make("EnergyText")->AddComponent<Text>();
            // The pop-up starts inactive, so a test that finds it active knows the garage opened
            // it.
            GameObject* pop = Make("Purchase");
            pop->SetActive(false);
            auto* p = pop->AddComponent<PurchasingPopUp>();
            p->title = Make("Title")->AddComponent<Text>();
            p->msg = Make("Msg")->AddComponent<Text>();
            p->yesBtn = Make("Yes")->AddComponent<Button>();
            p->noBtn = Make("No")->AddComponent<Button>();
            p->backBtn = Make("Back")->AddComponent<Button>();
            p->storeBtn = Make("Store")->AddComponent<Button>();
            vs->purchasingPopUp = pop;
        }
        Frames(1);
        return *vs;
    }
    // Returns the index of the active vehicle, or -1 if none is active. A second active vehicle
    // fails the expectation: with 1 and 3 both on, the check at i = 3 sees shown == 1 and reports
    // it, and the result is 3.
    int Shown() const {
        int shown = -1;
        for (int i = 0; i < kCount; ++i)
            if (vs->vehicleList[static_cast<size_t>(i)]->activeSelf()) {
                EXPECT_EQ(shown, -1) << "one vehicle at a time";
                shown = i;
            }
        return shown;
    }
    // Valid only after Build(), since it goes through vs and dereferences the component without a
    // check.
    PurchasingPopUp& Pop() const { return *vs->purchasingPopUp->GetComponent<PurchasingPopUp>(); }
    // The object must carry a MeshRenderer itself, so pass a body or a stripe and not the
    // vehicle's root, which has none here.
    MaterialPtr MaterialOf(const Ref<GameObject>& go) const {
        return go->GetComponent<MeshRenderer>()->material;
    }

    std::vector<MaterialPtr> paints;
    // Set by Build(); the helpers above and the tests that use vs directly depend on that call
    // having been made.
    Ref<VehicleSelection> vs;
};

// One press of an arrow: the vehicle shown before, the name passed to the handler, and the vehicle
// expected after.
struct ArrowCase {
    const char* name;
    int from;
    const char* arrow;
    int to;
};

class GarageArrowTest : public VehicleSelectionTest, public ::testing::WithParamInterface<ArrowCase> {};

// Checks that four things agree after a press: the active object, Counter, the stored index and
// the stats panels. With five vehicles, Left from 0 must give 4 and Right from 4 must give 0. The
// default of -1 is no vehicle's index, so a key that was not written fails too.
TEST_P(GarageArrowTest, ArrowsWrapAndTheShownVehicleIsStored) {
    VehicleSelection& g = Build();
    g.DirectVehicleShow(GetParam().from);
    g.ArrowBtnClicked(GetParam().arrow);
    EXPECT_EQ(Shown(), GetParam().to);
    EXPECT_EQ(g.Counter, GetParam().to);
    EXPECT_EQ(Prefs::GetInt(prefs_keys::SelectedVehicle, -1), GetParam().to);
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(g.StatsList[static_cast<size_t>(i)]->activeSelf(), i == GetParam().to) << "stats " << i;
}

INSTANTIATE_TEST_SUITE_P(Arrows, GarageArrowTest,
                         ::testing::Values(ArrowCase{"LeftOnTheFirstShowsTheLast", 0, "Left", 4},
                                           ArrowCase{"RightOnTheLastShowsTheFirst", 4, "Right", 0},
                                           ArrowCase{"AnyOtherNameIsNext", 4, "Forward", 0},
                                           ArrowCase{"LeftInTheMiddle", 2, "Left", 1},
                                           ArrowCase{"RightInTheMiddle", 2, "Right", 3}),
                         test::CaseName());

// One attempt to buy. The vehicle flag picks which handler and which key are used, and index
// counts within that kind, so vehicle 1 and colour 1 are different goods.
struct PriceCase {
    const char* name;
    bool vehicle;
    int index;
    int cash;
    bool buys;
};

class GaragePriceTest : public VehicleSelectionTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(GaragePriceTest, ExactlyThePriceBuysOneLessWarns) {
    const PriceCase& c = GetParam();
    // Stored before Build() so that the garage opens with this amount.
    Prefs::SetInt(prefs_keys::TotalCash, c.cash);
    VehicleSelection& g = Build();
    if (c.vehicle) {
        g.DirectVehicleShow(c.index);
        g.vehicleBuyBtnClicked();
    } else {
        g.ColorBuyBtnClicked(c.index);
    }
    PurchasingPopUp& p = Pop();
    ASSERT_TRUE(p.gameObject().activeSelf());
    EXPECT_EQ(p.title->text, c.buys ? "Confirmation" : "Warning");
    EXPECT_EQ(p.msg->text, c.buys ? "Are You Sure ?" : "Not Enough Gold To Buy This \n Go To Store");
    EXPECT_EQ(p.yesBtn->gameObject().activeSelf(), c.buys);
    EXPECT_EQ(p.storeBtn->gameObject().activeSelf(), !c.buys);
    // Called in the warning cases too, where the Yes button is hidden. It must then just close the
    // pop-up: with 5999 the vehicle stays locked and the 5999 stay in the purse.
    p.YesBtnClicked();
    EXPECT_FALSE(p.gameObject().activeSelf());
    const std::string key = c.vehicle ? prefs_keys::Vehicle_(c.index) : prefs_keys::Color_(c.index);
    EXPECT_EQ(Prefs::GetInt(key, 0), c.buys ? 1 : 0);
    // In the buying rows the cash equals the price, so a correct purchase leaves exactly 0, for
    // example 6000 - 6000. A wrong price would leave a remainder.
    EXPECT_EQ(Prefs::GetInt(prefs_keys::TotalCash), c.buys ? 0 : c.cash)
        << "the price, and only on a purchase";
    // The locks and the continue button must follow the purchase at once; no frame is run and the
    // garage is not reopened in between.
    if (c.vehicle) {
        EXPECT_EQ(g.vehicle_CenterLock->activeSelf(), !c.buys);
        EXPECT_EQ(g.vehicle_LowerLockList[static_cast<size_t>(c.index)]->activeSelf(), !c.buys);
        EXPECT_EQ(g.continueBtn->interactable(), c.buys);
    } else {
        EXPECT_EQ(g.ColorBtnList[static_cast<size_t>(c.index)]->activeSelf(), !c.buys);
        EXPECT_EQ(g.ColorList[static_cast<size_t>(c.index)]->interactable(), c.buys);
        // Colour cases never pick a vehicle, so vehicle 0 is the one on show. Its body keeps paint
        // 0 even after colour 2 has been bought.
        EXPECT_EQ(MaterialOf(g.vehicleBodyList[0]), paints[0]) << "buying a colour does not paint with it";
    }
}

// Rows come in pairs around a price: 6000 buys vehicle 1 and 5999 does not, 2000 buys colour 2 and
// 1999 does not. The last vehicle is checked at 10000 to cover the end of the price list.
INSTANTIATE_TEST_SUITE_P(Prices, GaragePriceTest,
                         ::testing::Values(PriceCase{"VehicleAtItsPrice", true, 1, 6000, true},
                                           PriceCase{"VehicleOneShort", true, 1, 5999, false},
                                           PriceCase{"LastVehicleAtItsPrice", true, 4, 10000, true},
                                           PriceCase{"ColourAtItsPrice", false, 2, 2000, true},
                                           PriceCase{"ColourOneShort", false, 2, 1999, false}),
                         test::CaseName());

TEST_F(VehicleSelectionTest, FirstOpeningUnlocksVehicleZeroOnlyAndShowsItsPrice) {
    VehicleSelection& g = Build();
    EXPECT_EQ(Prefs::GetInt(prefs_keys::Vehicle_(0), -1), 1);
    // The default of -1 separates a key written as 0 from a key that is absent, so this proves
    // that the locked vehicles get their keys as well.
    for (int i = 1; i < kCount; ++i) EXPECT_EQ(Prefs::GetInt(prefs_keys::Vehicle_(i), -1), 0) << i;
    EXPECT_FALSE(g.vehicle_CenterLock->activeSelf());
    EXPECT_TRUE(g.continueBtn->interactable());
    EXPECT_EQ(g.vehicleBuy_txt->text, "5000") << "shown also for an unlocked vehicle";
    // Owning vehicle 0 brings no colour with it: all five swatches start locked.
    for (int i = 0; i < kCount; ++i) EXPECT_FALSE(g.ColorList[static_cast<size_t>(i)]->interactable());
    g.ArrowBtnClicked("Right");
    EXPECT_TRUE(g.vehicle_CenterLock->activeSelf());
    EXPECT_FALSE(g.continueBtn->interactable());
}

// A stored key for vehicle 0 marks the set as already made. Making it again would reset vehicle 3
// to 0 and take away something the player bought.
TEST_F(VehicleSelectionTest, StoredVehicleZeroKeepsTheKeysFromBeingMadeAgain) {
    Prefs::SetInt(prefs_keys::Vehicle_(0), 1);
    Prefs::SetInt(prefs_keys::Vehicle_(3), 1);
    Build();
    EXPECT_EQ(Prefs::GetInt(prefs_keys::Vehicle_(3)), 1) << "a bought vehicle stays bought";
    EXPECT_FALSE(Prefs::HasKey(prefs_keys::Vehicle_(4))) << "a vehicle added later is simply locked";
    // The key for vehicle 4 is absent, and the garage must read that as locked, the same as a
    // stored 0.
    EXPECT_TRUE(vs->vehicle_LowerLockList[4]->activeSelf());
    EXPECT_FALSE(vs->vehicle_LowerLockList[3]->activeSelf());
}

TEST_F(VehicleSelectionTest, PaintingFromIndexFiveTouchesTheBodyOnly) {
    VehicleSelection& g = Build();
    g.DirectVehicleShow(2);
    // Index 3 is below five, so the body and the stripe both change. The later click on 5 changes
    // the body alone, which leaves the stripe on paint 3.
    g.ColorClicked(3);
    EXPECT_EQ(MaterialOf(g.vehicleBodyList[2]), paints[3]);
    EXPECT_EQ(MaterialOf(g.vehicleList[2]->transform().Find("Stripe")->gameObject()), paints[3]);
    g.ColorClicked(5);
    EXPECT_EQ(MaterialOf(g.vehicleBodyList[2]), paints[5]);
    EXPECT_EQ(Prefs::GetInt(prefs_keys::SelectedVehicleColor), 5);
    EXPECT_EQ(MaterialOf(g.vehicleList[2]->transform().Find("Stripe")->gameObject()), paints[3]);
    g.ColorClicked(40);  // no such colour: stored, nothing painted, nothing broken
    EXPECT_EQ(MaterialOf(g.vehicleBodyList[2]), paints[5]);
    EXPECT_EQ(Prefs::GetInt(prefs_keys::SelectedVehicleColor), 40);
    // Opening the garage again paints the shown body with the stored colour, and skips one out of range.
    g.gameObject().SetActive(false);
    // Written while the garage is inactive, so the new paint can only come from reading the key on
    // reopening. The body still has paint 5 from the earlier click, which makes the change to
    // paint 1 visible.
    Prefs::SetInt(prefs_keys::SelectedVehicleColor, 1);
    g.gameObject().SetActive(true);
    EXPECT_EQ(MaterialOf(g.vehicleBodyList[2]), paints[1]);
}

TEST_F(VehicleSelectionTest, ContinueSpendsOneEnergyOrAsksForIt) {
    VehicleSelection& g = Build();
    g.ContinueBtnClicked();  // a fresh installation has none
    EXPECT_TRUE(g.MsgPopUp->activeSelf());
    EXPECT_FALSE(g.carsPanel->activeSelf());
    EXPECT_FALSE(g.loadingPanel->activeSelf());
    EXPECT_FALSE(Prefs::HasKey(prefs_keys::Energy)) << "nothing spent, nothing written";
    g.WatchVideoGetEnergy();  // no ads manager: no video
    EXPECT_EQ(g.EnergyMsg->text, "Video Not Available Check Your Internet Connection!");
    g.BackBtnPopUp();
    EXPECT_FALSE(g.MsgPopUp->activeSelf());
    EXPECT_TRUE(g.carsPanel->activeSelf());

    // Two units, so that one is left after continuing and a handler that cleared the whole amount
    // would fail.
    Prefs::SetFloat(prefs_keys::Energy, 2);
    g.ContinueBtnClicked();
    EXPECT_FLOAT_EQ(Prefs::GetFloat(prefs_keys::Energy), 1);
    EXPECT_TRUE(g.loadingPanel->activeSelf());
    EXPECT_FALSE(g.gameObject().activeSelf());
    EXPECT_EQ(Shown(), 0) << "the shown vehicle stays the active one";
}

TEST_F(VehicleSelectionTest, TheEnergyVideoContinuesOnlyOnceItsRewardIsEarned) {
    AdsManager* ads = MakeManager();
    sdk->rewardedAvailable = true;
    VehicleSelection& g = Build();
    g.video_Via = VehicleSelection::VideoVia::Network0;
    g.ContinueBtnClicked();
    g.WatchVideoGetEnergy();
    EXPECT_EQ(sdk->Count("ShowRewardedVideo"), 1);
    // Closing comes before the reward here on purpose: the garage must neither continue on the
    // close nor drop its wait for a reward that arrives later.
    sdk->Raise(AdEventType::RewardedVideoClosed);  // closed early: nothing yet
    Frames(1);
    EXPECT_FALSE(g.loadingPanel->activeSelf());
    sdk->RaiseReward("DefaultRewardedVideo");
    Frames(1);
    EXPECT_TRUE(g.loadingPanel->activeSelf());
    EXPECT_FALSE(Prefs::HasKey(prefs_keys::Energy)) << "the video stands in for the energy";
    // The garage must take its callback off the manager once the reward has come, or a later
    // rewarded video would continue the game again.
    EXPECT_TRUE(ads->onRewardedVideoCallBack.items().empty());
}

}  // namespace
}  // namespace sky
