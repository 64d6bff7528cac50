#include "game/ads/prompt_templates.h"

#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "game/ads/dialog_box.h"

namespace sky {
namespace {

constexpr Color kBackdrop{0, 0, 0, 0.6f};
constexpr Color kCard{0.12f, 0.16f, 0.26f, 0.97f};
constexpr Color kHeading{1.f, 0.84f, 0.3f, 1};
constexpr Color kBody{0.93f, 0.95f, 1.f, 1};
constexpr Color kBottomLine{0.7f, 0.74f, 0.82f, 1};
constexpr Color kPositive{0.2f, 0.68f, 0.32f, 1};
constexpr Color kNegative{0.62f, 0.22f, 0.22f, 1};
constexpr Color kPicture{1.f, 0.8f, 0.2f, 1};

GameObject* Child(GameObject& parent, const char* name, Vector2 position, Vector2 size) {
    GameObject* go = CreateGameObject(name, &parent.transform());
    RectTransform& rt = RectTransform::Of(*go);
    rt.SetAnchoredPosition(position);
    rt.SetSizeDelta(size);
    return go;
}

Text* Label(GameObject& go, int size, Color color, FontStyle style = FontStyle::Normal) {
    auto* t = go.AddComponent<Text>();
    t->fontSize = size;
    t->color = color;
    t->fontStyle = style;
    t->alignment = TextAnchor::MiddleCenter;
    t->raycastTarget = false;
    return t;
}

Button* MakeButton(GameObject& card, const char* name, Vector2 position, Color color) {
    GameObject* go = Child(card, name, position, {240, 76});
    auto* bg = go->AddComponent<Image>();
    bg->sprite = sprites::RoundedRect();
    bg->type = ImageType::Sliced;
    bg->color = color;
    auto* button = go->AddComponent<Button>();
    GameObject* caption = Child(*go, "Text", {0, 0}, {0, 0});
    RectTransform::Of(*caption).StretchToParent();
    Label(*caption, 28, Color::White(), FontStyle::Bold);
    return button;
}

// Turns the loader's ring on real time, so it spins while the game is paused.
class Spinner final : public Behaviour {
public:
    float degreesPerSecond = -270.f;
    void Update() override {
        transform().Rotate(Vector3(0, 0, degreesPerSecond * Time::unscaledDeltaTime()));
    }
};

}  // namespace

Template MakeDialogBoxTemplate(PromptTemplateDesc desc) {
    return {"DialogBox", [desc](GameObject& root) {
                RectTransform::Of(root).StretchToParent();
                auto* backdrop = root.AddComponent<Image>();
                backdrop->color = kBackdrop;  // takes the taps meant for the game behind

                GameObject* card = Child(root, "Card", {0, 0}, {820, 480});
                auto* cardImage = card->AddComponent<Image>();
                cardImage->sprite = sprites::RoundedRect();
                cardImage->type = ImageType::Sliced;
                cardImage->color = kCard;

                auto* box = root.AddComponent<DialogBox>();
                box->autoDestroy = desc.autoDestroy;
                box->hasBottomLine = desc.hasBottomLine;

                GameObject* picture = Child(*card, "Image", {-280, 20}, {180, 180});
                auto* image = picture->AddComponent<Image>();
                image->sprite = sprites::Star();
                image->color = kPicture;
                image->preserveAspect = true;
                box->displayImage = image;

                box->headingText =
                    Label(*Child(*card, "Heading", {110, 175}, {560, 60}), 34, kHeading, FontStyle::Bold);
                Text* body = Label(*Child(*card, "Instruction", {110, 25}, {560, 200}), 24, kBody);
                body->horizontalOverflow = HorizontalWrapMode::Wrap;
                box->instructionText = body;
                box->bottomLineText = Label(*Child(*card, "BottomLine", {0, -105}, {740, 36}), 18,
                                            kBottomLine, FontStyle::Italic);

                box->negativeButton = MakeButton(*card, "NegativeButton", {-30, -175}, kNegative);
                box->positiveButton = MakeButton(*card, "PositiveButton", {250, -175}, kPositive);
            }};
}

Template MakeAdLoaderTemplate() {
    return {"AdLoader", [](GameObject& root) {
                RectTransform::Of(root).StretchToParent();
                root.AddComponent<Image>()->color = kBackdrop;
                GameObject* ring = Child(root, "Ring", {0, 30}, {120, 120});
                auto* ringImage = ring->AddComponent<Image>();
                ringImage->sprite = sprites::Circle();
                ringImage->type = ImageType::Filled;
                ringImage->fillMethod = FillMethod::Radial360;
                ringImage->fillAmount = 0.75f;
                ringImage->color = kHeading;
                ring->AddComponent<Spinner>();
                Text* label = Label(*Child(root, "Label", {0, -70}, {600, 50}), 28, kBody);
                label->text = "Loading ad...";
            }};
}

}  // namespace sky
