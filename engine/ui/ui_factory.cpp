/*
 * Builds ready-to-use UI objects in code, from a bare rect up to a button, toggle or slider with
 * its child parts. The Create functions hold a build scope open until their last field is set; the
 * bigger ones call the smaller ones, so scopes nest and the outermost covers the whole control.
 * Place and Stretch open no scope and only change the rect they are given, so they also work on an
 * object that already exists.
 */
#include "engine/ui/ui_factory.h"

#include "engine/core/engine.h"

namespace sky::ui {
namespace {
// Opens no build scope itself, so the caller must hold one while it adds components to the new
// object.
RectTransform* MakeRect(std::string name, Transform* parent, Vector2 size) {
    GameObject* go = CreateGameObject(std::move(name), parent);
    RectTransform* rt = &RectTransform::Of(*go);
    rt->SetSizeDelta(size);
    return rt;
}
}  // namespace

// Both anchors go to one point, so the size delta is the size itself, whatever the parent's size.
// With anchor and pivot at kTopRight and pos {-20, -20}, the rect's top right corner sits 20 units
// in from the parent's top and right edges.
RectTransform& Place(RectTransform& rt, Vector2 anchor, Vector2 pos, Vector2 size, Vector2 pivot) {
    rt.SetAnchors(anchor, anchor);
    rt.SetPivot(pivot);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(pos);
    return rt;
}

RectTransform& Stretch(RectTransform& rt, Vector2 inset) {
    rt.StretchToParent();
    // On a stretched rect the size delta is added to the parent's size, so an inset of {10, 0}
    // becomes {-20, 0}: with a centred pivot, 10 units off the left and 10 off the right.
    if (inset != Vector2(0, 0)) rt.SetSizeDelta(-inset * 2.f);
    return rt;
}

RectTransform& Group(std::string name, Transform* parent) {
    return Stretch(*CreateRect(std::move(name), parent));
}

Canvas* CreateCanvas(std::string name, int sortingOrder) {
    Engine::BuildScope build;
    GameObject* go = CreateGameObject(std::move(name));
    Canvas* c = go->AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    return c;
}

RectTransform* CreateRect(std::string name, Transform* parent, Vector2 size) {
    Engine::BuildScope build;
    return MakeRect(std::move(name), parent, size);
}

Image* CreateImage(std::string name, Transform* parent, Vector2 size, Color color, const Sprite* sprite) {
    Engine::BuildScope build;
    RectTransform* rt = MakeRect(std::move(name), parent, size);
    Image* img = rt->gameObject().AddComponent<Image>();
    img->color = color;
    img->sprite = sprite;
    if (sprite && sprite->hasBorder()) img->type = ImageType::Sliced;
    return img;
}

Text* CreateText(std::string name, Transform* parent, std::string_view text, int fontSize, Vector2 size,
                 TextAnchor alignment, Color color) {
    Engine::BuildScope build;
    RectTransform* rt = MakeRect(std::move(name), parent, size);
    Text* t = rt->gameObject().AddComponent<Text>();
    t->text = std::string(text);
    t->fontSize = fontSize;
    t->alignment = alignment;
    t->color = color;
    return t;
}

Button* CreateButton(std::string name, Transform* parent, Vector2 size, std::string_view label, Color color) {
    Engine::BuildScope build;
    Image* img = CreateImage(std::move(name), parent, size, color, sprites::RoundedRect());
    Button* b = img->gameObject().AddComponent<Button>();
    b->targetGraphic = img;
    if (!label.empty()) {
        // The caption follows the button's height but stays at 12 or more: a height of 84 gives
        // 33.6, cut to 33, while 20 gives 8, raised to 12.
        const int fontSize = static_cast<int>(std::max(12.f, size.y * 0.4f));
        Text* t = CreateText("Text", &img->transform(), label, fontSize, size, TextAnchor::MiddleCenter,
                             Color(0.15f, 0.15f, 0.15f, 1));
        Stretch(t->rectTransform());
        t->raycastTarget = false;
    }
    return b;
}

Toggle* CreateToggle(std::string name, Transform* parent, Vector2 size, bool isOn) {
    Engine::BuildScope build;
    Image* box = CreateImage(std::move(name), parent, size, Color::White(), sprites::RoundedRect());
    Image* check = CreateImage("Checkmark", &box->transform(), size * 0.6f, Color(0.2f, 0.65f, 0.25f, 1),
                               sprites::Circle());
    check->raycastTarget = false;
    Toggle* t = box->gameObject().AddComponent<Toggle>();
    t->targetGraphic = box;
    t->graphic = check;
    t->SetIsOnWithoutNotify(isOn);
    return t;
}

Slider* CreateSlider(std::string name, Transform* parent, Vector2 size) {
    Engine::BuildScope build;
    RectTransform* root = MakeRect(std::move(name), parent, size);
    Image* bg = CreateImage("Background", &root->transform(), size, Color(0.25f, 0.25f, 0.25f, 1),
                            sprites::RoundedRect());
    Stretch(bg->rectTransform(), {0, size.y * 0.25f});
    RectTransform* fillArea = MakeRect("Fill Area", &root->transform(), size);
    Stretch(*fillArea, {size.y * 0.25f, size.y * 0.25f});
    Image* fill =
        CreateImage("Fill", &fillArea->transform(), size, Color(0.3f, 0.7f, 1.f, 1), sprites::RoundedRect());
    fill->raycastTarget = false;
    // Drop the size CreateImage was given, so that the fill's extent comes from its anchors alone.
    fill->rectTransform().SetSizeDelta({0, 0});
    RectTransform* handleArea = MakeRect("Handle Slide Area", &root->transform(), size);
    // Keep half a handle free at both ends: at size {200, 40} this area is 160 wide and the handle
    // 40, so a handle centred on either end of the area stops at the slider's edge.
    Stretch(*handleArea, {size.y * 0.5f, 0});
    Image* handle =
        CreateImage("Handle", &handleArea->transform(), {size.y, 0}, Color::White(), sprites::Circle());
    Slider* s = root->gameObject().AddComponent<Slider>();
    s->targetGraphic = handle;
    s->fillRect = &fill->rectTransform();
    s->handleRect = &handle->rectTransform();
    return s;
}

}  // namespace sky::ui
