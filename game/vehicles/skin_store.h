#pragma once
// Player skins and paint.
//
// Skins are numbered 1..4 in the store ("nt_1".."nt_4" = "Purchased" when owned, "Owned" the selected
// one) and 0..3 on the store screen. Skin 1 is always owned; 2..4 are unlocked by a rewarded video each,
// or all at once by one video. SkinStoreManger runs the store screen (paging, previews, the unlock and
// select buttons); its reward handler stays registered until a video earns its reward, and that reward
// unlocks what _productID names then. SkinChanger dresses the player model in the selected skin at
// start; CarColorChange paints a car at random and stops its turning tweens after DisableTime seconds.
#include <array>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"

namespace sky {

class MeshRenderer;
class Text;
struct AdPlacement;
namespace kit {
class CharacterOutfit;
class RotationTween;
}  // namespace kit

class SkinStoreManger : public Behaviour {
public:
    Ref<Text> msg;  // not written
    std::array<std::string, 4> Selectable_RC{"nt_1", "nt_2", "nt_3", "nt_4"};
    Ref<Text> price;                            // shows "Selected" after a selection
    std::array<Ref<GameObject>, 4> rCPopupImg;  // the previews
    int current = 0;
    Ref<GameObject> BuyBtn, SelectBtn, unLockBtn, nextBtn, prvBtn;
    bool canPurchase = false;
    std::string _productID;

    // Skin 1 owned and shown, with its select button and no previous button.
    void Start() override;

    void NextBtnClick();
    void prvBtnClick();
    // Ask for a video that unlocks the shown skin (skins 2..4 only).
    void OnBuy_Clicked();
    // Ask for a video that unlocks every skin.
    void UnLockAll();
    // An interstitial, then the shown skin is the selected one.
    void Select_Clicked();
    void UpdateUI();
    void HideBuyBtn();
    // The rewarded video's handler.
    void Instance_OnItemPurchased(const AdPlacement& placement);

private:
    void CheckItemPurchased(int i);
    void SelectPlayer(int i);
    void ButtonSound();
    void AskVideo(const std::string& productID);
};

class SkinChanger : public Behaviour {
public:
    std::array<MaterialPtr, 4> mymaterial;  // one per skin
    Ref<kit::CharacterOutfit> outfit;       // the model's clothes; its upper body takes the skin

    void Start() override;
    // Dress the model in the selected skin when it is owned; otherwise leave its own clothes.
    void SetSelectedSkin();
};

class CarColorChange : public Behaviour {
public:
    std::vector<MaterialPtr> CarColorList;
    Ref<MeshRenderer> bodyMesh;
    std::vector<Ref<kit::RotationTween>> tweenRotaionList;
    float DisableTime = 0;  // seconds

    // A paint drawn at random, and the tweens stopped DisableTime seconds later.
    void Start() override;

private:
    void DisableTweens();
};

// Dress the upper body of `outfit` in `skin` (nothing for an empty material).
void DressUpperBody(kit::CharacterOutfit& outfit, const MaterialPtr& skin);
// Return the four skin materials by screen index (one set per engine): the hero's red jacket, then
// the unlockable blue, green and black-and-gold ones.
const std::array<MaterialPtr, 4>& PlayerSkins();

}  // namespace sky
