#pragma once
// The vehicle garage of the front end.
//
// VehicleSelection runs the screen: arrows (wrapping) or a direct pick show one vehicle of vehicleList
// at a time with its stats panel; locked vehicles and paint colours are bought with cash through the
// PurchasingPopUp (exactly the price buys); a colour paints the shown vehicle's body, and colours 0..4
// also every part its Material_changer lists. Continue spends one unit of "Energy" and shows the
// loading panel; without energy the energy pop-up shows, whose video button (when a video source is
// set and the ads manager has one) continues without spending once the video has earned its reward.
// The lock keys "Vehicle_" + i are created once, the first time the screen starts without "Vehicle_0".
// Stored indices outside the lists are skipped, never used to index.
#include <array>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"

namespace sky {

class Button;
class SoundController;
class Text;
struct AdPlacement;

class Material_changer : public Behaviour {
public:
    std::vector<Ref<GameObject>> MateriaList;  // the vehicle's paint renderers
    std::vector<MaterialPtr> matList;          // by colour index

    // Give every renderer in MateriaList matList[index] (an index outside matList changes nothing).
    void MaterialTexturesChange(int index);
};

class PurchasingPopUp : public Behaviour {
public:
    bool isPurchase = false;      // the player can afford the item
    bool PurchasingType = false;  // false a colour, true a vehicle
    Ref<Text> msg, title;
    Ref<Button> noBtn, yesBtn, backBtn, storeBtn;
    Ref<GameObject> storePop;  // where the store button leads

    // Show the confirmation or the warning, by isPurchase.
    void OnEnable() override;
    // Buy the colour or the vehicle, then hide.
    void YesBtnClicked();
    void NoBtnClicked();
    void BackBtnClicked();
    void StoreBtnClicked();
};

class VehicleSelection : public Behaviour {
public:
    enum class VideoVia { Network0 = 0, Network1 = 1, None = 2 };

    std::vector<Ref<GameObject>> vehicleList;
    std::vector<Ref<GameObject>> vehicleBodyList;
    std::vector<MaterialPtr> vehicleMaterialList;
    int Counter = 0;
    int ColorCounter = 0;
    Ref<SoundController> soundController;
    Ref<GameObject> loadingPanel;
    Ref<GameObject> vehicleSelection_UI;
    Ref<GameObject> MsgPopUp;
    Ref<GameObject> carsPanel;
    Ref<GameObject> mainCam;
    Ref<Text> EnergyMsg;
    std::vector<Ref<GameObject>> vehicle_LowerLockList;
    std::vector<Ref<GameObject>> ColorBtnList;
    std::vector<Ref<Button>> ColorList;
    Ref<GameObject> vehicle_CenterLock;
    Ref<GameObject> buyBtn;
    Ref<Button> continueBtn;
    Ref<Text> vehicleBuy_txt;
    std::vector<Ref<GameObject>> StatsList;
    std::array<int, 5> vehiclePriceList{5000, 6000, 7000, 8000, 10000};
    std::array<int, 5> colorPriceList{1000, 1500, 2000, 2500, 3000};
    Ref<GameObject> purchasingPopUp;
    VideoVia video_Via = VideoVia::None;

    void Awake() override;
    void OnEnable() override;
    void Start() override;

    // "Left": the previous vehicle (the first wraps to the last); any other name the next.
    void ArrowBtnClicked(const std::string& arrowName);
    void DirectVehicleShow(int index);
    void ColorClicked(int index);
    void ColorBuyBtnClicked(int index);
    void vehicleBuyBtnClicked();
    void PurchaseActiveVehicle();
    void PurchaseActiveColor();
    void ContinueBtnClicked();
    void WatchVideoGetEnergy();
    void BackBtnPopUp();
    void BackBtnClicked();
    void VideoResultComplete();
    void UnlimitedEnergyClicked();
    void MaterialTexturesChange(int index);
    void SetSelectedVehicle(int index);
    void SetSelectedVehicleColor(int index);

    // The rewarded video's handler: continue for free.
    void OnEnergyVideo(const AdPlacement& placement);

private:
    void ShowVehicle();
    void RefreshCenterLock();
    void RefreshLockIcons();
    void RefreshColors();
    void RefreshStats();
    void OpenPopUp(bool affordable, bool vehicle);
    void ButtonSound();
    int VehicleCount() const { return static_cast<int>(vehicleList.size()); }
};

}  // namespace sky
