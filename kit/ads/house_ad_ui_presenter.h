#pragma once
// Draws the house ads with the engine's UI, on a canvas of their own above the game's ("HouseAds",
// carried across scene loads and rebuilt if something destroys it):
// - interstitial: a full-screen promotion card; its close button counts down and works after 5 seconds;
// - rewarded video: a full-screen animated card with a progress bar and a visible countdown; closing it
//   early forfeits the reward, the end card says the reward was earned;
// - banner: a strip at the bottom (or top) of the screen; a tap opens the landing card;
// - landing: a full-screen card with the promotion and its link.
// Taps go back to the network through HouseAdActions. Everything runs on real time.
#include <memory>

#include "engine/core/ref.h"
#include "kit/ads/house_ad_presenter.h"

namespace sky {

class Button;
class GameObject;
class Image;
class Text;

class UiHouseAdPresenter final : public HouseAdPresenter {
public:
    // Drawn above every game canvas.
    static constexpr int kSortingOrder = 30000;

    UiHouseAdPresenter();
    ~UiHouseAdPresenter() override;

    void Show(const HouseAdView& view) override;
    void Refresh(const HouseAdView& view) override;
    void Hide(HouseAdSlot slot) override;

    // Return the canvas object, or nullptr before the first show.
    GameObject* root() const { return root_.Get(); }
    // Return the objects of a shown slot (nullptr when it is not shown).
    GameObject* slotObject(HouseAdSlot slot) const;
    Button* closeButton(HouseAdSlot slot) const;
    Button* actionButton(HouseAdSlot slot) const;  // the promotion's own button (the banner's strip)
    Text* countdownText(HouseAdSlot slot) const;
    Image* progressBar(HouseAdSlot slot) const;

private:
    struct SlotUi {
        Ref<GameObject> object;
        Ref<Button> close, action;
        Ref<Text> countdown, closeLabel;
        Ref<Image> progress;
        Ref<GameObject> art, shine;
        int shownSeconds = -1;  // the countdown value on screen, so texts re-layout only on change
        bool shownEarned = false;
    };

    GameObject& EnsureRoot();
    void BuildCard(SlotUi& ui, const HouseAdView& view);
    void BuildBanner(SlotUi& ui, const HouseAdView& view);
    void Tap(HouseAdSlot slot, bool close);

    Ref<GameObject> root_;
    SlotUi slots_[kHouseAdSlotCount];
    std::shared_ptr<bool> alive_;  // buttons check it: their objects may outlive the presenter by a frame
};

// Return the UI presenter.
std::unique_ptr<HouseAdPresenter> MakeUiHouseAdPresenter();

}  // namespace sky
