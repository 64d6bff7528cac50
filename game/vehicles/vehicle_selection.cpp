/*
 * Keeps a garage screen in step with one index, Counter, and with the ownership flags and choices
 * stored in Prefs. Handlers change the index or a stored flag, then call the Refresh methods,
 * which read the flags again and set locks, buttons and prices from them, so a flag has to be
 * written before the refresh. A purchase makes a round trip: a buy button compares cash with the
 * price, OpenPopUp passes the outcome to PurchasingPopUp, and its yes button calls back to store
 * ownership and take the cash.
 */
#include "game/vehicles/vehicle_selection.h"

#include <string>

#include "engine/render/mesh_renderer.h"
#include "engine/store/prefs.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/ads/ads_manager.h"
#include "game/audio/sound_controller.h"
#include "game/core/prefs_keys.h"
#include "game/level/constant.h"

namespace sky {
namespace {

void Show(const Ref<GameObject>& go, bool on) {
    if (GameObject* g = go.Get()) g->SetActive(on);
}

// A null material leaves the part's present look instead of clearing it.
void Paint(GameObject* part, const MaterialPtr& m) {
    if (!part || !m) return;
    if (auto* r = part->GetComponent<MeshRenderer>()) r->material = m;
}

// Turns a bad index and an empty reference into the same null, so callers need one test before
// using the result.
template <class T>
T* At(const std::vector<Ref<T>>& list, int i) {
    return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)].Get() : nullptr;
}

}  // namespace

// ---- Material_changer ----

void Material_changer::MaterialTexturesChange(int index) {
    if (index < 0 || static_cast<size_t>(index) >= matList.size()) return;
    for (const Ref<GameObject>& part : MateriaList) Paint(part.Get(), matList[static_cast<size_t>(index)]);
}

// ---- PurchasingPopUp ----

void PurchasingPopUp::OnEnable() {
    // isPurchase has to be set before the pop-up is activated, because the texts and the button
    // pairs are chosen here and not updated later.
    if (Text* t = title.Get()) t->text = isPurchase ? "Confirmation" : "Warning";
    if (Text* t = msg.Get())
        t->text = isPurchase ? "Are You Sure ?" : "Not Enough Gold To Buy This \n Go To Store";
    // Yes and No appear for an affordable item, Back and Store for one that is too expensive, so
    // one pair replaces the other.
    for (const Ref<Button>* b : {&yesBtn, &noBtn})
        if (Button* x = b->Get()) x->gameObject().SetActive(isPurchase);
    for (const Ref<Button>* b : {&backBtn, &storeBtn})
        if (Button* x = b->Get()) x->gameObject().SetActive(!isPurchase);
}

// The pop-up holds no item index: the item bought is the one Counter or ColorCounter points to
// when Yes is clicked.
void PurchasingPopUp::YesBtnClicked() {
    // Only an affordable item is bought, whatever called this.
    if (VehicleSelection* vs = FindObjectOfType<VehicleSelection>(); vs && isPurchase) {
        if (PurchasingType)
            vs->PurchaseActiveVehicle();
        else
            vs->PurchaseActiveColor();
    }
    gameObject().SetActive(false);
}

void PurchasingPopUp::NoBtnClicked() { gameObject().SetActive(false); }
void PurchasingPopUp::BackBtnClicked() { gameObject().SetActive(false); }

// Leaves this pop-up active under the store.
void PurchasingPopUp::StoreBtnClicked() {
    if (GameObject* s = storePop.Get()) s->SetActive(true);
}

// ---- VehicleSelection ----

void VehicleSelection::ButtonSound() {
    if (SoundController* s = soundController.Get()) s->ButtonSoundPlay();
}

void VehicleSelection::Awake() {
    // ShowVehicle already refreshes the locks, colours and stats. On a first run no lock keys
    // exist yet, so even vehicle 0 reads as locked until Start creates them and refreshes again.
    ShowVehicle();
    RefreshCenterLock();
    RefreshColors();
    RefreshStats();
    soundController = SoundController::Find();
}

// Resets the energy text, which WatchVideoGetEnergy may have replaced with its error. The stored
// colour is then put back on the shown body; with nothing stored, that is material 0.
void VehicleSelection::OnEnable() {
    if (Text* t = EnergyMsg.Get())
        t->text = "You Don't have enough energy to play \n watch video to get energy";
    const int n = Prefs::GetInt(prefs_keys::SelectedVehicleColor, 0);
    if (n >= 0 && static_cast<size_t>(n) < vehicleMaterialList.size())
        Paint(At(vehicleBodyList, Counter), vehicleMaterialList[static_cast<size_t>(n)]);
}

void VehicleSelection::Start() {
    // The presence of key 0 marks a garage that was set up before, so later starts keep what was
    // bought. With five lock icons the first run writes 1, 0, 0, 0, 0: vehicle 0 is free.
    if (!Prefs::HasKey(prefs_keys::Vehicle_(0))) {
        Prefs::SetInt(prefs_keys::Vehicle_(0), 1);
        for (size_t i = 1; i < vehicle_LowerLockList.size(); ++i)
            Prefs::SetInt(prefs_keys::Vehicle_(static_cast<int>(i)), 0);
    }
    RefreshLockIcons();
    RefreshCenterLock();
    RefreshColors();
}

// Hides the whole list first, so it need not know which vehicle was showing before Counter
// changed.
void VehicleSelection::ShowVehicle() {
    for (const Ref<GameObject>& v : vehicleList) Show(v, false);
    if (GameObject* v = At(vehicleList, Counter)) v->SetActive(true);
    // The stored selection follows the display, locked vehicles included; RefreshCenterLock is
    // what disables Continue for those.
    SetSelectedVehicle(Counter);
    RefreshStats();
    RefreshCenterLock();
    RefreshColors();
}

void VehicleSelection::RefreshStats() {
    for (size_t i = 0; i < StatsList.size(); ++i) Show(StatsList[i], static_cast<int>(i) == Counter);
}

void VehicleSelection::RefreshCenterLock() {
    // A missing key reads as 0 and so counts as locked.
    const bool locked = Prefs::GetInt(prefs_keys::Vehicle_(Counter), 0) == 0;
    Show(vehicle_CenterLock, locked);
    Show(buyBtn, locked);
    if (Button* c = continueBtn.Get()) c->SetInteractable(!locked);
    if (Text* t = vehicleBuy_txt.Get();
        t && Counter >= 0 && static_cast<size_t>(Counter) < vehiclePriceList.size())
        t->text = std::to_string(vehiclePriceList[static_cast<size_t>(Counter)]);
}

// Icon i stands for vehicle i whatever Counter is, so this is needed when ownership changes, not
// when another vehicle is shown.
void VehicleSelection::RefreshLockIcons() {
    for (size_t i = 0; i < vehicle_LowerLockList.size(); ++i)
        Show(vehicle_LowerLockList[i], Prefs::GetInt(prefs_keys::Vehicle_(static_cast<int>(i)), 0) == 0);
}

// Colour keys carry no vehicle number, so a colour bought once is open for every vehicle. Entry i
// of ColorBtnList and of ColorList belong to the same colour; a shorter ColorList is tolerated.
void VehicleSelection::RefreshColors() {
    for (size_t i = 0; i < ColorBtnList.size(); ++i) {
        const bool bought = Prefs::GetInt(prefs_keys::Color_(static_cast<int>(i)), 0) != 0;
        Show(ColorBtnList[i], !bought);
        if (Button* swatch = At(ColorList, static_cast<int>(i))) swatch->SetInteractable(bought);
    }
}

void VehicleSelection::ArrowBtnClicked(const std::string& arrowName) {
    const int n = VehicleCount();
    // Without this, Left on an empty list would set Counter to -1.
    if (n == 0) return;
    // With five vehicles, Left from 0 gives 4 and the other direction from 4 gives 0.
    if (arrowName == "Left")
        Counter = Counter <= 0 ? n - 1 : Counter - 1;
    else
        Counter = Counter >= n - 1 ? 0 : Counter + 1;
    ShowVehicle();
    ButtonSound();
}

void VehicleSelection::DirectVehicleShow(int index) {
    if (index < 0 || index >= VehicleCount()) return;
    Counter = index;
    ShowVehicle();
    ButtonSound();
}

void VehicleSelection::ColorClicked(int index) {
    if (index >= 0 && static_cast<size_t>(index) < vehicleMaterialList.size())
        Paint(At(vehicleBodyList, Counter), vehicleMaterialList[static_cast<size_t>(index)]);
    ButtonSound();
    // The index is stored as given, which is why OnEnable checks its range before using it.
    SetSelectedVehicleColor(index);
    if (index < 0 || index > 4) return;
    if (GameObject* v = At(vehicleList, Counter))
        if (auto* changer = v->GetComponent<Material_changer>()) changer->MaterialTexturesChange(index);
}

void VehicleSelection::OpenPopUp(bool affordable, bool vehicle) {
    GameObject* pop = purchasingPopUp.Get();
    if (!pop) return;
    if (auto* p = pop->GetComponent<PurchasingPopUp>()) {
        // Both flags must be in place before the activation below, since OnEnable reads
        // isPurchase.
        p->isPurchase = affordable;
        p->PurchasingType = vehicle;
    }
    pop->SetActive(false);  // shown anew, so its texts follow this item
    pop->SetActive(true);
}

void VehicleSelection::ColorBuyBtnClicked(int index) {
    if (index < 0 || static_cast<size_t>(index) >= colorPriceList.size()) return;
    // Remembered for PurchaseActiveColor, which runs later from the pop-up and gets no index.
    ColorCounter = index;
    OpenPopUp(Constant::GetTotalCash() >= colorPriceList[static_cast<size_t>(index)], false);
}

void VehicleSelection::vehicleBuyBtnClicked() {
    if (Counter < 0 || static_cast<size_t>(Counter) >= vehiclePriceList.size()) return;
    // Vehicle 1 costs 6000: with 6000 in cash the confirmation opens, with 5999 the warning.
    OpenPopUp(Constant::GetTotalCash() >= vehiclePriceList[static_cast<size_t>(Counter)], true);
}

// Does not compare cash itself; it relies on the caller having checked isPurchase, settled when
// the pop-up opened. The flag is written before the refreshes because they read it back.
void VehicleSelection::PurchaseActiveVehicle() {
    if (Counter < 0 || static_cast<size_t>(Counter) >= vehiclePriceList.size()) return;
    Prefs::SetInt(prefs_keys::Vehicle_(Counter), 1);
    Constant::ConsumeTotalCash(vehiclePriceList[static_cast<size_t>(Counter)]);
    RefreshCenterLock();
    RefreshLockIcons();
}

// Buys the colour that ColorBuyBtnClicked remembered, under the same precondition as
// PurchaseActiveVehicle.
void VehicleSelection::PurchaseActiveColor() {
    if (ColorCounter < 0 || static_cast<size_t>(ColorCounter) >= colorPriceList.size()) return;
    Prefs::SetInt(prefs_keys::Color_(ColorCounter), 1);
    Constant::ConsumeTotalCash(colorPriceList[static_cast<size_t>(ColorCounter)]);
    RefreshColors();
}

void VehicleSelection::ContinueBtnClicked() {
    ButtonSound();
    const float energy = Prefs::GetFloat(prefs_keys::Energy, 0);
    if (energy > 0) {
        // An energy of 3 becomes 2 before the loading panel appears.
        Prefs::SetFloat(prefs_keys::Energy, energy - 1);
        Show(loadingPanel, true);
        Show(vehicleSelection_UI, false);
        return;
    }
    Show(carsPanel, false);
    Show(MsgPopUp, true);
}

void VehicleSelection::WatchVideoGetEnergy() {
    ButtonSound();
    AdsManager* ads = AdsManager::Instance.Get();
    // Which of the two networks is set makes no difference here; None alone rules the video out.
    if (video_Via == VideoVia::None || !ads || !ads->HasRewardedVideo()) {
        if (Text* t = EnergyMsg.Get()) t->text = "Video Not Available Check Your Internet Connection!";
        return;
    }
    // Subscribed before the show call, so a reward cannot arrive with no handler in place.
    ads->onRewardedVideoCallBack += OnRewardedVideoCallBack(this, &VehicleSelection::OnEnergyVideo);
    ads->ShowRewardedAd();
}

void VehicleSelection::OnEnergyVideo(const AdPlacement&) {
    // Unsubscribing needs a delegate equal to the one added, with the same object and method. It
    // keeps a reward from some later video from continuing the game here.
    if (AdsManager* ads = AdsManager::Instance.Get())
        ads->onRewardedVideoCallBack -= OnRewardedVideoCallBack(this, &VehicleSelection::OnEnergyVideo);
    VideoResultComplete();
}

// Undoes the panel swap that ContinueBtnClicked makes when energy has run out.
void VehicleSelection::BackBtnPopUp() {
    ButtonSound();
    Show(MsgPopUp, false);
    Show(carsPanel, true);
}

void VehicleSelection::BackBtnClicked() {
    ButtonSound();
    Show(vehicleSelection_UI, false);
    Show(mainCam, true);
}

// Makes the same panel switch as a paid Continue but leaves the stored energy alone.
void VehicleSelection::VideoResultComplete() {
    Show(loadingPanel, true);
    Show(vehicleSelection_UI, false);
}

void VehicleSelection::UnlimitedEnergyClicked() { ButtonSound(); }

// Stores the index and paints nothing, unlike the Material_changer method of the same name.
void VehicleSelection::MaterialTexturesChange(int index) {
    Prefs::SetInt(prefs_keys::MaterialTexturesChange, index);
}
void VehicleSelection::SetSelectedVehicle(int index) { Prefs::SetInt(prefs_keys::SelectedVehicle, index); }
void VehicleSelection::SetSelectedVehicleColor(int index) {
    Prefs::SetInt(prefs_keys::SelectedVehicleColor, index);
}

}  // namespace sky
