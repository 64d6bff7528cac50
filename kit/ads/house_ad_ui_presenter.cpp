/*
 * Builds and animates the on-screen objects for each house-ad slot, all under one lazily created
 * canvas. Show discards whatever the slot had, builds a card or a banner strip and runs Refresh at
 * once to fill in its texts. Refresh then takes a new view each frame, and also rebuilds a slot
 * whose objects have vanished. Buttons only forward taps through Tap to the bound HouseAdActions;
 * a slot leaves the screen when Hide is called, not when a button is pressed. The slots_ array
 * holds the references that all these steps share.
 */
#include "kit/ads/house_ad_ui_presenter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_kit.h"

namespace sky {
namespace {

constexpr const ui::Palette& kColors = ui::kTheme.palette;

// The enum value doubles as the array index, both for slots_ and for the names in BuildCard, so
// the enumerators must stay numbered from 0 and below kHouseAdSlotCount.
size_t Index(HouseAdSlot s) { return static_cast<size_t>(s); }

// The small "AD" mark every house ad carries, filling its parent.
void AdMark(Transform* tag, int fontSize) {
    ui::Label(tag, {.text = "AD",
                    .fontSize = fontSize,
                    .fontStyle = FontStyle::Bold,
                    .color = kColors.ink,
                    .stretch = true,
                    .wrap = true});
}

}  // namespace

// The flag is shared so that button callbacks can hold a weak pointer to it and find out whether
// this presenter still exists before touching it.
UiHouseAdPresenter::UiHouseAdPresenter() : alive_(std::make_shared<bool>(true)) {}

UiHouseAdPresenter::~UiHouseAdPresenter() {
    *alive_ = false;
    // The presenter may be torn down after the engine, when there is nothing left to destroy
    // objects with. Destroying the root takes the slots with it, since they are built as its
    // children.
    if (Engine::TryGet() && root_) Destroy(root_.Get());
}

// Builders must come through here rather than use root_ directly: the reference is empty before
// the first show and again after something destroys the canvas, and in both cases a new one is
// made.
GameObject& UiHouseAdPresenter::EnsureRoot() {
    if (!root_) {
        GameObject* go = CreateGameObject("HouseAds");
        go->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
        DontDestroyOnLoad(go);
        root_ = go;
    }
    return *root_;
}

// This and the four lookups below return null for a part the slot's layout does not have, even
// while it is shown: only the rewarded card has a countdown and a progress bar, and the banner has
// no close button.
GameObject* UiHouseAdPresenter::slotObject(HouseAdSlot s) const { return slots_[Index(s)].object.Get(); }
Button* UiHouseAdPresenter::closeButton(HouseAdSlot s) const { return slots_[Index(s)].close.Get(); }
Button* UiHouseAdPresenter::actionButton(HouseAdSlot s) const { return slots_[Index(s)].action.Get(); }
Text* UiHouseAdPresenter::countdownText(HouseAdSlot s) const { return slots_[Index(s)].countdown.Get(); }
Image* UiHouseAdPresenter::progressBar(HouseAdSlot s) const { return slots_[Index(s)].progress.Get(); }

// The results of RequestClose and Click are dropped on purpose of control flow: a refused tap
// leaves the slot as it is, and an accepted close comes back as a call to Hide. Before Bind there
// is nobody to tell, so the tap is ignored.
void UiHouseAdPresenter::Tap(HouseAdSlot slot, bool close) {
    if (!actions_) return;
    if (close)
        actions_->RequestClose(slot);
    else
        actions_->Click(slot);
}

void UiHouseAdPresenter::Show(const HouseAdView& view) {
    SlotUi& ui = slots_[Index(view.slot)];
    if (ui.object) Destroy(ui.object.Get());
    // Resetting the whole record also puts shownSeconds back to -1, a value no countdown reaches,
    // so the Refresh below is sure to write the first texts.
    ui = {};
    if (view.slot == HouseAdSlot::Banner)
        BuildBanner(ui, view);
    else
        BuildCard(ui, view);
    Refresh(view);
}

void UiHouseAdPresenter::Hide(HouseAdSlot slot) {
    SlotUi& ui = slots_[Index(slot)];
    if (ui.object) Destroy(ui.object.Get());
    // The references are emptied at once, so the lookups report the slot as gone even if its
    // objects linger until the end of the frame.
    ui = {};
}

// Builds the three full-screen layouts. They share the background, tag, artwork, texts and close
// button; interstitial and landing add an action button, while rewarded adds the progress track,
// countdown and shine that Refresh animates.
void UiHouseAdPresenter::BuildCard(SlotUi& ui, const HouseAdView& view) {
    GameObject& root = EnsureRoot();
    Engine::BuildScope build;
    // The entries follow the order of HouseAdSlot. "Banner" is there only to keep the indices
    // aligned, as banners are sent to BuildBanner.
    static const char* kNames[] = {"Interstitial", "Rewarded", "Banner", "Landing"};
    const HousePromo& promo = view.promo;
    // Full screen and opaque: the game behind takes no taps.
    Image* cardImage = ui::Image(&root.transform(), {.name = kNames[Index(view.slot)],
                                                     .color = promo.background,
                                                     .stretch = true,
                                                     .raycastTarget = true});
    Transform* card = &cardImage->transform();
    ui.object = &cardImage->gameObject();
    std::weak_ptr<bool> alive = alive_;
    const HouseAdSlot slot = view.slot;
    // Makes a button callback with the slot and the kind of tap fixed in it. The flag is checked
    // before `this` is used, so a tap that arrives after the presenter's destruction does nothing.
    auto tap = [this, alive, slot](bool close) {
        return [this, alive, slot, close] {
            if (auto a = alive.lock(); a && *a) Tap(slot, close);
        };
    };

    Image* tag = ui::Panel(card, {.name = "AdTag",
                                  .color = promo.accent,
                                  .size = {84, 40},
                                  .anchor = ui::kTopLeft,
                                  .pos = {70, -40},
                                  .raycastTarget = true});
    AdMark(&tag->transform(), 22);

    ui.art = &ui::Image(card, {.name = "Art",
                               .sprite = sprites::Star(),
                               .color = promo.accent,
                               .size = {240, 240},
                               .pos = {-330, 40},
                               .preserveAspect = true,
                               .raycastTarget = true})
                  ->gameObject();

    ui::Label(card, {.name = "Title",
                     .text = promo.title,
                     .fontSize = 56,
                     .fontStyle = FontStyle::Bold,
                     .size = {760, 90},
                     .pos = {140, 130},
                     .wrap = true,
                     .bestFit = true});
    ui::Label(card, {.name = "Tagline",
                     .text = promo.tagline,
                     .color = kColors.textSoft,
                     .size = {760, 90},
                     .pos = {140, 30},
                     .wrap = true});

    // A rewarded card gets no action button, because the network's Click ignores taps on a playing
    // video.
    if (view.slot != HouseAdSlot::Rewarded) {
        const bool link = !promo.url.empty();
        ui.action = ui::Button(
            card, {.name = "Action",
                   .text = view.slot == HouseAdSlot::Landing ? (link ? "Open" : "Coming soon") : "Learn more",
                   .style = ui::Style::Promo,
                   .size = {360, 90},
                   .pos = {140, -120},
                   .wrap = true,
                   .color = promo.accent,
                   .onClick = tap(false)});
        // With no link to open, the landing button stays visible as "Coming soon" but takes no
        // taps, matching Click, which returns false for such a promotion.
        if (view.slot == HouseAdSlot::Landing && !link) ui.action->SetInteractable(false);
    }

    ui.close = ui::Button(card, {.name = "Close",
                                 .text = "Close",
                                 .style = ui::Style::Ghost,
                                 .size = {200, 64},
                                 .anchor = ui::kTopRight,
                                 .pos = {-120, -50},
                                 .fontSize = 26,
                                 .wrap = true,
                                 .onClick = tap(true)});
    // Kept so that Refresh can rewrite the caption ("Close in 3", "Skip", "Close") without
    // searching the button's children every frame.
    ui.closeLabel = ui.close->gameObject().GetComponentInChildren<Text>(true);

    if (view.slot == HouseAdSlot::Rewarded) {
        Image* track = ui::Panel(card, {.name = "Track",
                                        .color = kColors.trackAd,
                                        .size = {1000, 16},
                                        .anchor = ui::kBottomCentre,
                                        .pos = {0, 40},
                                        .raycastTarget = true});
        ui.progress = ui::Image(&track->transform(), {.name = "Progress",
                                                      .color = promo.accent,
                                                      .stretch = true,
                                                      .raycastTarget = true,
                                                      .fill = ui::FillDesc{.method = FillMethod::Horizontal,
                                                                           .origin = fill_origin::Left,
                                                                           .amount = 0}});
        ui.countdown = ui::Label(card, {.name = "Countdown",
                                        .fontSize = 36,
                                        .fontStyle = FontStyle::Bold,
                                        .color = promo.accent,
                                        .size = {760, 70},
                                        .pos = {140, -130},
                                        .wrap = true});
        // The starting position hardly matters: Show calls Refresh straight after building, and
        // that places the stripe from the elapsed time.
        ui.shine = &ui::Image(card, {.name = "Shine",
                                     .color = {1, 1, 1, 0.12f},
                                     .size = {90, 2000},
                                     .pos = {-700, 0},
                                     .turn = -20})
                        ->gameObject();
    }
}

// Builds the strip with every inner measure derived from its height, so one layout serves all
// banner sizes. A height of 100 gives a 60 by 40 tag, tag text of size 22 and promotion text of
// size 30; at a height of 30 the computed 6 and 9 are raised to the minimums of 10 and 12.
void UiHouseAdPresenter::BuildBanner(SlotUi& ui, const HouseAdView& view) {
    GameObject& root = EnsureRoot();
    Engine::BuildScope build;
    float w = 0, h = 0;
    BannerSizeUnits(view.bannerSize, w, h);
    // The same point serves as anchor and pivot, which keeps the strip flush with the screen edge
    // and centred across it, whatever its size.
    const Vector2 edge{0.5f, view.bannerPosition == BannerPosition::Top ? 1.f : 0.f};
    Image* strip = ui::Image(&root.transform(), {.name = "Banner",
                                                 .color = view.promo.background,
                                                 .size = {w, h},
                                                 .anchor = edge,
                                                 .pivot = edge,
                                                 .raycastTarget = true});
    ui.object = &strip->gameObject();
    // The whole strip is the button, so it has no separate action object and no close button.
    ui.action = strip->gameObject().AddComponent<Button>();
    std::weak_ptr<bool> alive = alive_;
    ui.action->onClick.AddListener([this, alive] {
        if (auto a = alive.lock(); a && *a) Tap(HouseAdSlot::Banner, false);
    });

    Image* tag = ui::Panel(&strip->transform(), {.name = "AdTag",
                                                 .color = view.promo.accent,
                                                 .size = {h * 0.6f, h * 0.4f},
                                                 .anchor = ui::kLeftMiddle,
                                                 .pos = {h * 0.45f, 0}});
    AdMark(&tag->transform(), std::max(10, static_cast<int>(h * 0.22f)));

    Text* line = ui::Label(&strip->transform(), {.name = "Promo",
                                                 .text = view.promo.title + "  -  " + view.promo.tagline,
                                                 .fontSize = std::max(12, static_cast<int>(h * 0.3f)),
                                                 .fontStyle = FontStyle::Bold,
                                                 .align = TextAnchor::MiddleLeft,
                                                 .stretch = true,
                                                 .wrap = true,
                                                 .bestFit = true});
    // Moves the left edge of the stretched text to 0.9 of the height, leaving the start of the
    // strip to the tag.
    line->rectTransform().SetOffsetMin({h * 0.9f, 0});
}

void UiHouseAdPresenter::Refresh(const HouseAdView& view) {
    SlotUi& ui = slots_[Index(view.slot)];
    if (!ui.object) {
        // Something destroyed our objects (a test clearing the scene); the ad is still up, so redraw it.
        if (view.slot == HouseAdSlot::Banner)
            BuildBanner(ui, view);
        else
            BuildCard(ui, view);
        if (!ui.object) return;
    }
    switch (view.slot) {
        case HouseAdSlot::Interstitial: {
            // Rounding up keeps the caption honest: 4.2 s left shows 5 and 0.1 s still shows 1.
            // Zero appears only when the wait is completely over, which is also when the button
            // becomes usable.
            const int secs = static_cast<int>(std::ceil(view.closableIn));
            if (secs != ui.shownSeconds) {
                ui.shownSeconds = secs;
                if (ui.closeLabel)
                    ui.closeLabel->text = secs > 0 ? "Close in " + std::to_string(secs) : "Close";
                if (ui.close) ui.close->SetInteractable(secs == 0);
            }
            break;
        }
        case HouseAdSlot::Rewarded: {
            const float remaining = std::max(0.f, view.duration - view.elapsed);
            const int secs = static_cast<int>(std::ceil(remaining));
            // An earned reward forces a full bar; before that the bar is the played share, so 6 s
            // of a 15 s video gives 0.4.
            if (ui.progress)
                ui.progress->fillAmount = view.rewardEarned ? 1.f : Clamp01(view.elapsed / view.duration);
            // The texts depend on both the seconds and the earned flag, so a change in either one
            // rewrites them.
            if (secs != ui.shownSeconds || view.rewardEarned != ui.shownEarned) {
                ui.shownSeconds = secs;
                ui.shownEarned = view.rewardEarned;
                // Until the reward is marked as earned the number is held at 1 or more, so the
                // player never reads "Reward in 0 s".
                if (ui.countdown)
                    ui.countdown->text = view.rewardEarned
                                             ? "Reward earned!"
                                             : "Reward in " + std::to_string(std::max(1, secs)) + " s";
                if (ui.closeLabel) ui.closeLabel->text = view.rewardEarned ? "Close" : "Skip";
            }
            // The animation: the artwork breathes and turns, a shine sweeps across the card.
            if (ui.art) {
                // The scale swings between 0.92 and 1.08, one beat taking about 1.6 s.
                const float pulse = 1.f + 0.08f * std::sin(view.elapsed * 4.f);
                ui.art->transform().SetLocalScale({pulse, pulse, 1});
                // Turns 30 degrees a second, a full circle every 12 s; the remainder keeps the
                // angle below 360.
                ui.art->transform().SetLocalEulerAngles({0, 0, std::fmod(view.elapsed * 30.f, 360.f)});
            }
            if (ui.shine) {
                // Sweeps from -900 to 900 in about 3.5 s and starts over. At 2 s x is 1040 - 900 =
                // 140; at 4 s, 2080 wraps to 280 and x is -620.
                const float x = std::fmod(view.elapsed * 520.f, 1800.f) - 900.f;
                RectTransform::Of(*ui.shine).SetAnchoredPosition({x, 0});
            }
            break;
        }
        // Banner and landing show nothing that changes with time, so once built they need no
        // update.
        default:
            break;
    }
}

std::unique_ptr<HouseAdPresenter> MakeUiHouseAdPresenter() { return std::make_unique<UiHouseAdPresenter>(); }

}  // namespace sky
