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

namespace sky {
namespace {

constexpr Color kInk{0.08f, 0.08f, 0.1f, 1};
constexpr Color kCloseBack{0, 0, 0, 0.55f};
constexpr Color kTrack{1, 1, 1, 0.18f};
constexpr Color kShine{1, 1, 1, 0.12f};

size_t Index(HouseAdSlot s) { return static_cast<size_t>(s); }

GameObject* Node(GameObject& parent, const char* name, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject* go = CreateGameObject(name, &parent.transform());
    RectTransform& rt = RectTransform::Of(*go);
    rt.SetAnchors(anchor, anchor);
    rt.SetAnchoredPosition(position);
    rt.SetSizeDelta(size);
    return go;
}

Image* Fill(GameObject& go, Color color, const Sprite* sprite = nullptr) {
    auto* img = go.AddComponent<Image>();
    img->color = color;
    if (sprite) {
        img->sprite = sprite;
        img->type = sprite->hasBorder() ? ImageType::Sliced : ImageType::Simple;
    }
    return img;
}

Text* Label(GameObject& go, const std::string& text, int size, Color color,
            FontStyle style = FontStyle::Normal, TextAnchor align = TextAnchor::MiddleCenter) {
    auto* t = go.AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->fontStyle = style;
    t->alignment = align;
    t->raycastTarget = false;
    return t;
}

Text* StretchedLabel(GameObject& parent, const std::string& text, int size, Color color,
                     FontStyle style = FontStyle::Normal) {
    GameObject* go = CreateGameObject("Text", &parent.transform());
    RectTransform::Of(*go).StretchToParent();
    return Label(*go, text, size, color, style);
}

constexpr Vector2 kCentre{0.5f, 0.5f};
constexpr Vector2 kTopLeft{0, 1};
constexpr Vector2 kTopRight{1, 1};

}  // namespace

UiHouseAdPresenter::UiHouseAdPresenter() : alive_(std::make_shared<bool>(true)) {}

UiHouseAdPresenter::~UiHouseAdPresenter() {
    *alive_ = false;
    if (Engine::TryGet() && root_) Destroy(root_.Get());
}

GameObject& UiHouseAdPresenter::EnsureRoot() {
    if (!root_) {
        GameObject* go = CreateGameObject("HouseAds");
        go->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
        DontDestroyOnLoad(go);
        root_ = go;
    }
    return *root_;
}

GameObject* UiHouseAdPresenter::slotObject(HouseAdSlot s) const { return slots_[Index(s)].object.Get(); }
Button* UiHouseAdPresenter::closeButton(HouseAdSlot s) const { return slots_[Index(s)].close.Get(); }
Button* UiHouseAdPresenter::actionButton(HouseAdSlot s) const { return slots_[Index(s)].action.Get(); }
Text* UiHouseAdPresenter::countdownText(HouseAdSlot s) const { return slots_[Index(s)].countdown.Get(); }
Image* UiHouseAdPresenter::progressBar(HouseAdSlot s) const { return slots_[Index(s)].progress.Get(); }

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
    ui = {};
}

void UiHouseAdPresenter::BuildCard(SlotUi& ui, const HouseAdView& view) {
    GameObject& root = EnsureRoot();
    Engine::BuildScope build;
    static const char* kNames[] = {"Interstitial", "Rewarded", "Banner", "Landing"};
    GameObject* card = CreateGameObject(kNames[Index(view.slot)], &root.transform());
    RectTransform::Of(*card).StretchToParent();
    Fill(*card, view.promo.background);  // full screen and opaque: the game behind takes no taps
    ui.object = card;
    std::weak_ptr<bool> alive = alive_;
    const HouseAdSlot slot = view.slot;
    auto tap = [this, alive, slot](bool close) {
        return [this, alive, slot, close] {
            if (auto a = alive.lock(); a && *a) Tap(slot, close);
        };
    };

    GameObject* tag = Node(*card, "AdTag", kTopLeft, {70, -40}, {84, 40});
    Fill(*tag, view.promo.accent, sprites::RoundedRect());
    StretchedLabel(*tag, "AD", 22, kInk, FontStyle::Bold);

    GameObject* art = Node(*card, "Art", kCentre, {-330, 40}, {240, 240});
    Fill(*art, view.promo.accent, sprites::Star())->preserveAspect = true;
    ui.art = art;

    Text* title = Label(*Node(*card, "Title", kCentre, {140, 130}, {760, 90}), view.promo.title, 56,
                        Color::White(), FontStyle::Bold);
    title->resizeTextForBestFit = true;
    title->resizeTextMaxSize = 56;
    Text* tagline = Label(*Node(*card, "Tagline", kCentre, {140, 30}, {760, 90}), view.promo.tagline, 30,
                          Color(1, 1, 1, 0.85f));
    tagline->horizontalOverflow = HorizontalWrapMode::Wrap;

    if (view.slot != HouseAdSlot::Rewarded) {
        GameObject* cta = Node(*card, "Action", kCentre, {140, -120}, {360, 90});
        Fill(*cta, view.promo.accent, sprites::RoundedRect());
        ui.action = cta->AddComponent<Button>();
        const bool link = !view.promo.url.empty();
        StretchedLabel(*cta,
                       view.slot == HouseAdSlot::Landing ? (link ? "Open" : "Coming soon") : "Learn more", 34,
                       kInk, FontStyle::Bold);
        ui.action->onClick.AddListener(tap(false));
        if (view.slot == HouseAdSlot::Landing && !link) ui.action->SetInteractable(false);
    }

    GameObject* close = Node(*card, "Close", kTopRight, {-120, -50}, {200, 64});
    Fill(*close, kCloseBack, sprites::RoundedRect());
    ui.close = close->AddComponent<Button>();
    ui.closeLabel = StretchedLabel(*close, "Close", 26, Color::White(), FontStyle::Bold);
    ui.close->onClick.AddListener(tap(true));

    if (view.slot == HouseAdSlot::Rewarded) {
        GameObject* track = Node(*card, "Track", {0.5f, 0}, {0, 40}, {1000, 16});
        Fill(*track, kTrack, sprites::RoundedRect());
        GameObject* bar = CreateGameObject("Progress", &track->transform());
        RectTransform::Of(*bar).StretchToParent();
        Image* fill = Fill(*bar, view.promo.accent);
        fill->type = ImageType::Filled;
        fill->fillMethod = FillMethod::Horizontal;
        fill->fillOrigin = fill_origin::Left;
        fill->fillAmount = 0;
        ui.progress = fill;
        ui.countdown = Label(*Node(*card, "Countdown", kCentre, {140, -130}, {760, 70}), "", 36,
                             view.promo.accent, FontStyle::Bold);
        GameObject* shine = Node(*card, "Shine", kCentre, {-700, 0}, {90, 2000});
        Fill(*shine, kShine)->raycastTarget = false;
        shine->transform().SetLocalEulerAngles({0, 0, -20});
        ui.shine = shine;
    }
}

void UiHouseAdPresenter::BuildBanner(SlotUi& ui, const HouseAdView& view) {
    GameObject& root = EnsureRoot();
    Engine::BuildScope build;
    float w = 0, h = 0;
    BannerSizeUnits(view.bannerSize, w, h);
    const bool top = view.bannerPosition == BannerPosition::Top;
    GameObject* strip = CreateGameObject("Banner", &root.transform());
    RectTransform& rt = RectTransform::Of(*strip);
    rt.SetAnchors({0.5f, top ? 1.f : 0.f}, {0.5f, top ? 1.f : 0.f});
    rt.SetPivot({0.5f, top ? 1.f : 0.f});
    rt.SetAnchoredPosition({0, 0});
    rt.SetSizeDelta({w, h});
    Fill(*strip, view.promo.background);
    ui.object = strip;
    ui.action = strip->AddComponent<Button>();
    std::weak_ptr<bool> alive = alive_;
    ui.action->onClick.AddListener([this, alive] {
        if (auto a = alive.lock(); a && *a) Tap(HouseAdSlot::Banner, false);
    });

    GameObject* tag = CreateGameObject("AdTag", &strip->transform());
    RectTransform& tr = RectTransform::Of(*tag);
    tr.SetAnchors({0, 0.5f}, {0, 0.5f});
    tr.SetAnchoredPosition({h * 0.45f, 0});
    tr.SetSizeDelta({h * 0.6f, h * 0.4f});
    Fill(*tag, view.promo.accent, sprites::RoundedRect())->raycastTarget = false;
    StretchedLabel(*tag, "AD", std::max(10, static_cast<int>(h * 0.22f)), kInk, FontStyle::Bold);

    GameObject* text = CreateGameObject("Promo", &strip->transform());
    RectTransform& xr = RectTransform::Of(*text);
    xr.StretchToParent();
    xr.SetOffsetMin({h * 0.9f, 0});
    Text* line = Label(*text, view.promo.title + "  -  " + view.promo.tagline,
                       std::max(12, static_cast<int>(h * 0.3f)), Color::White(), FontStyle::Bold,
                       TextAnchor::MiddleLeft);
    line->resizeTextForBestFit = true;
    line->resizeTextMinSize = 10;
    line->resizeTextMaxSize = std::max(12, static_cast<int>(h * 0.3f));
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
            if (ui.progress)
                ui.progress->fillAmount = view.rewardEarned ? 1.f : Clamp01(view.elapsed / view.duration);
            if (secs != ui.shownSeconds || view.rewardEarned != ui.shownEarned) {
                ui.shownSeconds = secs;
                ui.shownEarned = view.rewardEarned;
                if (ui.countdown)
                    ui.countdown->text = view.rewardEarned
                                             ? "Reward earned!"
                                             : "Reward in " + std::to_string(std::max(1, secs)) + " s";
                if (ui.closeLabel) ui.closeLabel->text = view.rewardEarned ? "Close" : "Skip";
            }
            // The animation: the artwork breathes and turns, a shine sweeps across the card.
            if (ui.art) {
                const float pulse = 1.f + 0.08f * std::sin(view.elapsed * 4.f);
                ui.art->transform().SetLocalScale({pulse, pulse, 1});
                ui.art->transform().SetLocalEulerAngles({0, 0, std::fmod(view.elapsed * 30.f, 360.f)});
            }
            if (ui.shine) {
                const float x = std::fmod(view.elapsed * 520.f, 1800.f) - 900.f;
                RectTransform::Of(*ui.shine).SetAnchoredPosition({x, 0});
            }
            break;
        }
        default:
            break;
    }
}

std::unique_ptr<HouseAdPresenter> MakeUiHouseAdPresenter() { return std::make_unique<UiHouseAdPresenter>(); }

}  // namespace sky
