/*
 * Keeps skin ownership and the chosen skin in Prefs, which links the store screen to the model's
 * clothes. Paging moves `current` and refreshes the buttons and preview from the stored ownership.
 * An unlock runs in two halves: AskVideo remembers the product and registers the handler, and the
 * reward later writes the ownership. SkinChanger reads the stored values at its own start, so a
 * later selection reaches the model only when SetSelectedSkin runs again.
 */
#include "game/vehicles/skin_store.h"

#include "engine/core/per_engine.h"
#include "engine/core/random.h"
#include "engine/render/mesh_renderer.h"
#include "engine/store/prefs.h"
#include "engine/ui/text.h"
#include "game/ads/ads_manager.h"
#include "game/audio/sound_controller.h"
#include "game/core/prefs_keys.h"
#include "kit/character/character_outfit.h"
#include "kit/tween/tween_components.h"

namespace sky {
namespace {

void Show(const Ref<GameObject>& go, bool on) {
    if (GameObject* g = go.Get()) g->SetActive(on);
}

// Any stored text other than the exact Purchased value counts as not owned.
bool Purchased(std::string_view key) { return Prefs::GetString(key) == prefs_values::Purchased; }

constexpr int kLast = 3;  // screen index of the last skin

struct Skins {
    std::array<MaterialPtr, 4> list;
};

}  // namespace

// The first slot doubles as the built flag: the first call creates the set, and later calls return
// the same four materials.
const std::array<MaterialPtr, 4>& PlayerSkins() {
    auto& s = PerEngine<Skins>::Get().list;
    if (!s[0]) {
        const Color colours[] = {{0.80f, 0.14f, 0.12f, 1},
                                 {0.16f, 0.36f, 0.90f, 1},
                                 {0.14f, 0.62f, 0.30f, 1},
                                 {0.10f, 0.10f, 0.11f, 1}};
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = Material::Create(colours[i], "Skin_" + std::to_string(i + 1));
    }
    return s;
}

// ---- SkinStoreManger ----

void SkinStoreManger::ButtonSound() {
    if (SoundController* s = SoundController::Find()) s->ButtonSoundPlay();
}

// Skin 1's ownership is written on every start, so CheckItemPurchased(0) finds it owned when the
// player pages back.
void SkinStoreManger::Start() {
    current = 0;
    Prefs::SetString(prefs_keys::nt_(1), prefs_values::Purchased);
    Show(BuyBtn, false);
    Show(SelectBtn, true);
    Show(prvBtn, false);
    SelectPlayer(0);
}

// Takes a screen index, while the store key is one higher: index 2 reads nt_(3). An index outside
// 0..3 leaves the buttons and canPurchase as they were.
void SkinStoreManger::CheckItemPurchased(int i) {
    if (i == 0) {
        if (Purchased(prefs_keys::nt_(1))) {
            Show(BuyBtn, false);
            Show(SelectBtn, true);
            canPurchase = false;
        }
        return;
    }
    if (i < 1 || i > kLast) return;
    const bool owned = Purchased(prefs_keys::nt_(i + 1));
    Show(BuyBtn, !owned);
    Show(SelectBtn, owned);
    canPurchase = !owned;
}

void SkinStoreManger::SelectPlayer(int i) {
    for (int k = 0; k < static_cast<int>(rCPopupImg.size()); ++k)
        Show(rCPopupImg[static_cast<size_t>(k)], k == i);
}

void SkinStoreManger::NextBtnClick() {
    // The next button hides on the last skin; a press there anyway stays on it.
    if (current < kLast) {
        // `old` is the index before the step: going from 2 to 3 gives old = 2 = kLast - 1, so
        // arriving at the last skin hides the button.
        const int old = current++;
        if (old == kLast - 1) {
            Show(nextBtn, false);
        } else {
            Show(nextBtn, true);
        }
        Show(prvBtn, true);
        CheckItemPurchased(current);
        SelectPlayer(current);
    }
    ButtonSound();
}

void SkinStoreManger::prvBtnClick() {
    if (current > 0) {
        --current;
        if (current == 0) {
            Show(prvBtn, false);
            CheckItemPurchased(current);
            Show(BuyBtn, false);
            Show(SelectBtn, true);
        } else {
            Show(prvBtn, true);
            CheckItemPurchased(current);
        }
        Show(nextBtn, true);
        SelectPlayer(current);
    }
    ButtonSound();
}

// The product is stored before the video is shown because the handler decides from _productID what
// to unlock. Without an ads manager nothing changes, not even _productID.
void SkinStoreManger::AskVideo(const std::string& productID) {
    AdsManager* ads = AdsManager::Instance.Get();
    if (!ads) return;
    _productID = productID;
    const OnRewardedVideoCallBack handler(this, &SkinStoreManger::Instance_OnItemPurchased);
    // One registration at a time: a video that never paid leaves it there, and a second press must not
    // make the next reward run the handler twice.
    if (ads->onRewardedVideoCallBack.Count(handler) == 0) ads->onRewardedVideoCallBack += handler;
    ads->ShowRewardedAd();
}

void SkinStoreManger::OnBuy_Clicked() {
    if (current < 1 || current > kLast) return;
    // This string must equal prefs_keys::nt_(current + 1), since the handler compares against
    // those keys to find the skin.
    AskVideo(Selectable_RC[static_cast<size_t>(current)]);
}

void SkinStoreManger::UnLockAll() { AskVideo(std::string(prefs_keys::unlock_all)); }

void SkinStoreManger::Select_Clicked() {
    if (AdsManager* ads = AdsManager::Instance.Get()) ads->ShowInterstitial();
    // Converts the screen index to the store number: index 2 is saved as 3, the numbering
    // SetSelectedSkin compares.
    Prefs::SetInt(prefs_keys::Owned, current + 1);
    if (Text* t = price.Get()) t->text = "Selected";
}

void SkinStoreManger::UpdateUI() { CheckItemPurchased(current); }

void SkinStoreManger::HideBuyBtn() {
    Show(BuyBtn, false);
    Show(unLockBtn, false);
}

void SkinStoreManger::Instance_OnItemPurchased(const AdPlacement&) {
    AdsManager* ads = AdsManager::Instance.Get();
    if (_productID == prefs_keys::unlock_all) {
        for (int n = 2; n <= 4; ++n) Prefs::SetString(prefs_keys::nt_(n), prefs_values::Purchased);
        for (int n = 2; n <= 4; ++n) Prefs::SetInt(prefs_keys::Owned, n);
        Prefs::SetInt(prefs_keys::unlock_all, 1);
        if (ads) ads->SetEvent("Unlock All Purchased");
        HideBuyBtn();
    }
    for (int n = 2; n <= 4; ++n) {
        if (_productID != prefs_keys::nt_(n)) continue;
        Prefs::SetString(prefs_keys::nt_(n), prefs_values::Purchased);
        Prefs::SetInt(prefs_keys::Owned, n);
        CheckItemPurchased(current);
        if (ads) ads->SetEvent("New Player Purchased");
    }
    // The handler removes itself whichever product was unlocked, so the next AskVideo finds a
    // count of 0 and registers it again.
    if (ads)
        ads->onRewardedVideoCallBack -=
            OnRewardedVideoCallBack(this, &SkinStoreManger::Instance_OnItemPurchased);
}

// ---- SkinChanger ----

void SkinChanger::Start() { SetSelectedSkin(); }

// A skin must be both owned and the saved number to be worn. With nothing saved the number reads
// as 0, which matches no skin.
void SkinChanger::SetSelectedSkin() {
    const int owned = Prefs::GetInt(prefs_keys::Owned, 0);
    for (int n = 1; n <= 4; ++n) {
        if (!Purchased(prefs_keys::nt_(n)) || owned != n) continue;
        if (kit::CharacterOutfit* clothes = outfit.Get())
            DressUpperBody(*clothes, mymaterial[static_cast<size_t>(n - 1)]);
    }
}

void DressUpperBody(kit::CharacterOutfit& outfit, const MaterialPtr& skin) {
    if (!skin) return;
    for (const Ref<MeshRenderer>& r : outfit.parts(kit::CharacterOutfit::kUpperBody))
        if (MeshRenderer* part = r.Get()) {
            part->material = skin;
            part->color = Color::White();
        }
}

// ---- CarColorChange ----

void CarColorChange::Start() {
    // The list is checked for paints first because an empty one has no valid index to draw.
    if (MeshRenderer* body = bodyMesh.Get(); body && !CarColorList.empty())
        body->material =
            CarColorList[static_cast<size_t>(Random::Range(0, static_cast<int>(CarColorList.size())))];
    Invoke(&CarColorChange::DisableTweens, DisableTime);
}

void CarColorChange::DisableTweens() {
    for (const Ref<kit::RotationTween>& t : tweenRotaionList)
        if (kit::RotationTween* r = t.Get()) r->SetEnabled(false);
}

}  // namespace sky
