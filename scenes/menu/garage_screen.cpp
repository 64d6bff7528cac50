/*
 * Builds the hidden garage screen in two halves: a 3D stage with a copy of each garage vehicle on
 * its turntable, and the panels and pop-ups laid over it. One VehicleSelection on the screen's
 * root object ties them together. The build fills its lists and object fields, and the arrows,
 * thumbnails, swatches and buy buttons do nothing but call its methods. Those lists are matched by
 * index, so the loops over vehicles and over paints must each add one entry per item, in table
 * order. The purchase pop-up has a controller of its own, reached through a separate set of
 * listeners.
 */
#include "scenes/menu/garage_screen.h"

#include <string>
#include <vector>

#include "engine/ui/ui_kit.h"
#include "game/level/constant.h"
#include "game/missions/level_selection.h"
#include "game/vehicles/garage_vehicles.h"
#include "game/vehicles/vehicle_selection.h"
#include "scenes/menu/menu_scene.h"
#include "scenes/menu/showroom.h"

namespace sky::menu {
namespace {

// ---- the table ----
const char* const kPaintNames[] = {"RED", "BLUE", "GREEN", "YELLOW", "BLACK"};

// Keeps a label on the wallet.
class WalletLabel : public Behaviour {
public:
    // Must be set after AddComponent; while it is empty the update below does nothing.
    Ref<Text> text;
    void LateUpdate() override {
        // The total is read afresh at each update, so a purchase or a reward shows here without
        // having to notify the label.
        if (Text* t = text.Get()) t->text = std::to_string(Constant::GetTotalCash());
    }
};

// Ties a button to an action on the garage controller. The listener keeps its own copies of the
// handle and of `f`, since it outlives this call, and looks the controller up at each click. If
// the handle gives null, the click does nothing.
template <class F>
void OnClick(Button* b, const Ref<VehicleSelection>& vs, F f) {
    b->onClick.AddListener([vs, f] {
        if (VehicleSelection* v = vs.Get()) f(*v);
    });
}

// Makes the showroom and fills the controller's vehicle, body and material lists from it. Index i
// means the same vehicle in GarageVehicles(), vehicleList and vehicleBodyList, and the stats
// panels and thumbnails built later count the same way.
GameObject* BuildStage(VehicleSelection& vs) {
    GameObject* stage = BuildShowroom({.name = "GarageStage"});
    Transform* table = stage->transform().Find("Turntable");
    const auto& paints = GaragePaints();
    for (int i = 0; i < static_cast<int>(GarageVehicles().size()); ++i) {
        GameObject* v = BuildShowroomCopy(i, table);
        // Each copy gets its own changer with the full paint list, so one vehicle can be repainted
        // without touching the others.
        auto* changer = v->AddComponent<Material_changer>();
        changer->matList = paints;
        GameObject* body = PaintPartOf(*v);
        // A vehicle may have no paintable part. The changer then gets no target, but the body list
        // below still takes the null entry: skipping it would shift the bodies of all later
        // vehicles by one index.
        if (body) changer->MateriaList.emplace_back(body);
        vs.vehicleList.emplace_back(v);
        vs.vehicleBodyList.emplace_back(body);
    }
    // The same list in the same order as the swatches, so a swatch's index is also its material's
    // index.
    vs.vehicleMaterialList = paints;
    return stage;
}

}  // namespace

VehicleSelection* BuildGarage(MenuScene& m, Transform* safeArea) {
    RectTransform& screen = ui::Group("Garage", safeArea);
    GameObject& g = screen.gameObject();
    auto* vs = g.AddComponent<VehicleSelection>();
    // The handle that the button listeners copy, in place of the raw pointer.
    const Ref<VehicleSelection> ref(vs);
    vs->video_Via = VehicleSelection::VideoVia::Network0;
    // The stage is built as an argument here, so the controller's vehicle lists are already filled
    // when the show is set up.
    ShowroomShow& show = ShowWithScreen(g, *BuildStage(*vs), m);
    // The first of the show's menu parts serves as the main camera object; with no parts the
    // handle stays empty.
    vs->mainCam = show.menuParts.empty() ? Ref<GameObject>() : show.menuParts.front();
    vs->vehicleSelection_UI = &g;
    vs->loadingPanel = m.loading;
    Transform* s = &screen.transform();
    ui::Backdrop(s, "Blocker", {0, 0, 0, 0});  // the main panel under the garage takes no touches

    // The browsing panel.
    RectTransform& cars = ui::Group("CarsPanel", s);
    vs->carsPanel = &cars.gameObject();
    Transform* c = &cars.transform();
    Button* back = ShowroomHeader(c, "GARAGE");
    OnClick(back, ref, [](VehicleSelection& v) { v.BackBtnClicked(); });
    ui::Image(c, {.name = "Coin",
                  .sprite = sprites::Coin(),
                  .size = {40, 40},
                  .anchor = ui::kTopRight,
                  .pos = {-230, -45}});
    // The component sits on the screen's root, not on the label, so it needs the label handed to
    // it.
    auto* wallet = g.AddComponent<WalletLabel>();
    wallet->text = ui::Label(c, {.name = "Cash",
                                 .fontSize = 34,
                                 .fontStyle = FontStyle::Bold,
                                 .color = ui::kTheme.palette.gold,
                                 .align = TextAnchor::MiddleLeft,
                                 .size = {190, 50},
                                 .anchor = ui::kTopRight,
                                 .pos = {-200, -45},
                                 .pivot = ui::kLeftMiddle});
    Button* left = ui::Button(c, {.name = "LeftArrow",
                                  .text = "<",
                                  .style = ui::Style::Secondary,
                                  .size = {90, 110},
                                  .anchor = ui::kLeftMiddle,
                                  .pos = {80, 40},
                                  .fontSize = 56});
    OnClick(left, ref, [](VehicleSelection& v) { v.ArrowBtnClicked("Left"); });
    Button* right = ui::Button(c, {.name = "RightArrow",
                                   .text = ">",
                                   .style = ui::Style::Secondary,
                                   .size = {90, 110},
                                   .anchor = ui::kRightMiddle,
                                   .pos = {-80, 40},
                                   .fontSize = 56});
    OnClick(right, ref, [](VehicleSelection& v) { v.ArrowBtnClicked("Right"); });

    // Per vehicle: a stats panel at the left, a thumbnail with a lock at the bottom.
    const auto& list = GarageVehicles();
    // One pass makes everything that belongs to vehicle i: the stats panel, the thumbnail and the
    // lock over it. The stats panels all share one place on the screen, so they are meant to be
    // seen one at a time, picked through StatsList.
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        const GarageVehicle& gv = list[static_cast<size_t>(i)];
        Image* stats = ui::Panel(c, {.name = "Stats" + std::to_string(i + 1),
                                     .color = ui::kTheme.palette.glassDeep,
                                     .size = {250, 150},
                                     .anchor = ui::kLeftMiddle,
                                     .pos = {150, 130},
                                     .pivot = ui::kLeftMiddle});
        ui::Label(&stats->transform(), {.name = "Name",
                                        .text = gv.name,
                                        .fontSize = 34,
                                        .fontStyle = FontStyle::Bold,
                                        .size = {230, 46},
                                        .pos = {0, 40}});
        // The speed is stored in metres per second; 3.6 turns it into km/h and the cast drops the
        // fraction. A topSpeed of 41.5 gives 149.4 and shows as 149.
        ui::Label(&stats->transform(),
                  {.name = "Speed",
                   .text = "TOP " + std::to_string(static_cast<int>(gv.topSpeed * 3.6f)) + " KM/H",
                   .fontSize = 24,
                   .size = {230, 36},
                   .pos = {0, -8}});
        ui::Label(&stats->transform(), {.name = "Mass",
                                        .text = std::to_string(static_cast<int>(gv.mass)) + " KG",
                                        .fontSize = 24,
                                        .color = ui::kTheme.palette.textSoft,
                                        .size = {230, 36},
                                        .pos = {0, -46}});
        vs->StatsList.emplace_back(&stats->gameObject());
        // Thumbnails stand 110 apart and are 100 wide, which leaves gaps of 10. Index 2 has x = 0
        // and lands at -290, index 0 at -510 and index 4 at -70, so a row of five is centred on
        // -290. Another number of vehicles needs a new middle index here.
        const float x = 110.f * (static_cast<float>(i) - 2);
        Button* thumb = ui::Button(c, {.name = "Pick" + std::to_string(i + 1),
                                       .text = gv.name,
                                       .style = ui::Style::Secondary,
                                       .size = {100, 56},
                                       .anchor = ui::kBottomCentre,
                                       .pos = {x - 290, 48},
                                       .fontSize = 18});
        // The index is captured by value, because the loop variable is gone by the time of the
        // click.
        OnClick(thumb, ref, [i](VehicleSelection& v) { v.DirectVehicleShow(i); });
        // A child of the thumbnail and of the same size, so hiding this one object also removes
        // its text. The text is 24 high at -16, spanning -28 to -4, the lower half of the 56-high
        // button.
        Image* lock =
            ui::Image(&thumb->transform(), {.name = "Lock", .color = {0, 0, 0, 0.55f}, .size = {100, 56}});
        ui::Label(&lock->transform(), {.name = "LockText",
                                       .text = "LOCKED",
                                       .fontSize = 16,
                                       .color = ui::kTheme.palette.red,
                                       .size = {96, 24},
                                       .pos = {0, -16}});
        vs->vehicle_LowerLockList.emplace_back(&lock->gameObject());
    }
    // One shared lock for the vehicle on show, unlike the lock on each thumbnail.
    Image* centreLock =
        ui::Panel(c, {.name = "CenterLock", .color = {0, 0, 0, 0.5f}, .size = {300, 80}, .pos = {0, 170}});
    ui::Label(&centreLock->transform(), {.name = "Locked",
                                         .text = "LOCKED",
                                         .fontSize = 42,
                                         .fontStyle = FontStyle::Bold,
                                         .color = ui::kTheme.palette.red,
                                         .size = {280, 70}});
    vs->vehicle_CenterLock = &centreLock->gameObject();
    Button* buy = ui::Button(c, {.name = "BuyButton",
                                 .captioned = true,
                                 .style = ui::Style::Promo,
                                 .size = {260, 76},
                                 .pos = {0, -120},
                                 .fontSize = 30});
    vs->buyBtn = &buy->gameObject();
    // The button is made with a caption but no words; the controller gets that Text to fill in.
    vs->vehicleBuy_txt = buy->gameObject().GetComponentInChildren<Text>();
    OnClick(buy, ref, [](VehicleSelection& v) { v.vehicleBuyBtnClicked(); });
    Button* go = ui::Button(c, {.name = "ContinueButton",
                                .text = "CONTINUE",
                                .style = ui::Style::Primary,
                                .size = {260, 84},
                                .anchor = ui::kBottomRight,
                                .pos = {-160, 60},
                                .fontSize = 34});
    vs->continueBtn = go;
    OnClick(go, ref, [](VehicleSelection& v) { v.ContinueBtnClicked(); });

    // The paint: a swatch per colour at the right, its buy button with the price beside it.
    const auto& paints = GaragePaints();
    // Each paint needs a name in kPaintNames and a price in the controller's colorPriceList.
    // Neither lookup is checked, so a new paint means extending both tables first.
    for (int i = 0; i < static_cast<int>(paints.size()); ++i) {
        // Rows are 66 apart for buttons 56 high. Five paints give 150, 84, 18, -48 and -114; the
        // swatch and its buy button share the row's y.
        const float y = 150 - 66.f * static_cast<float>(i);
        Button* swatch = ui::Button(c, {.name = "Color" + std::to_string(i + 1),
                                        .text = kPaintNames[i],
                                        .size = {130, 56},
                                        .anchor = ui::kRightMiddle,
                                        .pos = {-330, y},
                                        .fontSize = 18,
                                        .color = paints[static_cast<size_t>(i)]->color});
        OnClick(swatch, ref, [i](VehicleSelection& v) { v.ColorClicked(i); });
        vs->ColorList.emplace_back(swatch);
        // The price is read while the button is built, so colorPriceList must hold its values as
        // soon as the component exists.
        Button* buyColour = ui::Button(c, {.name = "BuyColor" + std::to_string(i + 1),
                                           .text = std::to_string(vs->colorPriceList[static_cast<size_t>(i)]),
                                           .style = ui::Style::Promo,
                                           .size = {120, 56},
                                           .anchor = ui::kRightMiddle,
                                           .pos = {-195, y},
                                           .fontSize = 22});
        OnClick(buyColour, ref, [i](VehicleSelection& v) { v.ColorBuyBtnClicked(i); });
        vs->ColorBtnList.emplace_back(&buyColour->gameObject());
    }

    // The energy pop-up.
    ui::PopupParts energy = ui::Popup(
        s, {.name = "EnergyPopUp",
            .title = "NO ENERGY",
            .cardSize = {760, 380},
            .buttons = {
                {.name = "VideoButton",
                 .text = "WATCH VIDEO",
                 .style = ui::Style::Promo,
                 .size = {280, 80},
                 .pos = {-170, -112}},
                {.name = "BackButton", .text = "BACK", .style = ui::Style::Secondary, .pos = {170, -112}}}});
    vs->MsgPopUp = energy.root;
    vs->EnergyMsg = energy.body;
    // The parts come back in the order in which the buttons were described, so index 0 is the
    // video button and 1 is back. Reordering the description means changing these indices too.
    OnClick(energy.buttons[0], ref, [](VehicleSelection& v) { v.WatchVideoGetEnergy(); });
    OnClick(energy.buttons[1], ref, [](VehicleSelection& v) { v.BackBtnPopUp(); });

    // The purchase pop-up.
    ui::PopupParts buyPop = ui::Popup(
        s,
        {.name = "PurchasingPopUp",
         .cardSize = {700, 360},
         .buttons = {
             {.name = "YesButton", .text = "YES", .style = ui::Style::Primary, .pos = {-140, -112}},
             {.name = "NoButton", .text = "NO", .style = ui::Style::Secondary, .pos = {140, -112}},
             {.name = "BackButton", .text = "BACK", .style = ui::Style::Secondary, .pos = {-140, -112}},
             {.name = "StoreButton", .text = "FREE CASH", .style = ui::Style::Promo, .pos = {140, -112}}}});
    // The four buttons stand on two spots: yes and back at -140, no and store at 140. One pair has
    // to be hidden while the other shows, which is why the pop-up's controller is given each
    // button.
    auto* pp = buyPop.root->AddComponent<PurchasingPopUp>();
    pp->title = buyPop.title;
    pp->msg = buyPop.body;
    pp->yesBtn = buyPop.buttons[0];
    pp->noBtn = buyPop.buttons[1];
    pp->backBtn = buyPop.buttons[2];
    pp->storeBtn = buyPop.buttons[3];
    vs->purchasingPopUp = buyPop.root;
    const Ref<PurchasingPopUp> pref(pp);
    // Makes a click listener from a method of the pop-up. OnClick does not fit here, as it calls
    // the VehicleSelection. The handle and the method pointer are copied into the listener, and a
    // null handle makes the click do nothing.
    auto popOp = [pref](void (PurchasingPopUp::*op)()) {
        return [pref, op] {
            if (PurchasingPopUp* p = pref.Get()) (p->*op)();
        };
    };
    buyPop.buttons[0]->onClick.AddListener(popOp(&PurchasingPopUp::YesBtnClicked));
    buyPop.buttons[1]->onClick.AddListener(popOp(&PurchasingPopUp::NoBtnClicked));
    buyPop.buttons[2]->onClick.AddListener(popOp(&PurchasingPopUp::BackBtnClicked));
    // The store of this game is the free cash: the pop-up closes and the free-cash panel opens.
    buyPop.buttons[3]->onClick.AddListener([pref, nav = m.navigation] {
        // The navigation handle was copied when the listener was made, so m.navigation must be set
        // before BuildGarage is called. The two handles are checked separately: either step still
        // runs if the other's target is gone.
        if (PurchasingPopUp* p = pref.Get()) p->BackBtnClicked();
        if (UIController* u = nav.Get()) u->FreeCashBtnClicked();
    });

    // Hidden as the last step, when the lists and listeners are complete; m.garage is then how the
    // menu reaches the screen to show it.
    g.SetActive(false);
    m.garage = &g;
    return vs;
}

}  // namespace sky::menu
