#pragma once
// Screen building blocks on the theme: a screen says what is on it, in description structs with
// defaults meant for C++20 designated initialisers, and these draw it the theme's way:
//
//   ui::Button(card, {.name = "OkButton", .text = "OK", .style = ui::Style::Primary, .pos = {0, -112}});
//
// Every factory builds inside a BuildScope (components wake with their fields in place) and places the
// new object with Place(anchor, pos, size, pivot) unless the desc asks to stretch it over its parent.
// Only buttons and backdrops are raycast targets unless a desc says otherwise, so decoration never
// swallows a touch meant for a control under it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/theme.h"
#include "engine/ui/ui_factory.h"

namespace sky::ui {

struct LabelDesc {
    std::string name = "Text";
    std::string_view text{};
    int fontSize = 30;
    FontStyle fontStyle = FontStyle::Normal;
    Color color = kTheme.palette.text;
    TextAnchor align = TextAnchor::MiddleCenter;
    Vector2 size{200, 40};
    Vector2 anchor = kCentre, pos{0, 0}, pivot = kCentre;
    bool stretch = false;  // cover the parent instead of size and place
    // Break lines to the box's width; a caption keeps one line and may run past its box.
    bool wrap = false;
    float lineSpacing = 1;
    // Best fit: the largest size up to fontSize that fits the box, down to minSize.
    bool bestFit = false;
    int minSize = 10;
};
// Create a text that never takes a touch.
Text* Label(Transform* parent, const LabelDesc& d);

// How much of a filled image shows (see Image).
struct FillDesc {
    FillMethod method = FillMethod::Radial360;
    int origin = fill_origin::RadialTop;
    float amount = 1;
    bool clockwise = true;
};

struct ImageDesc {
    std::string name = "Image";
    const Sprite* sprite = nullptr;  // none: a flat colour
    Color color = Color::White();
    Vector2 size{100, 100};
    Vector2 anchor = kCentre, pos{0, 0}, pivot = kCentre;
    bool stretch = false;
    bool preserveAspect = false;
    float turn = 0;                  // degrees anticlockwise
    float cornerScale = 1;           // sliced sprites: 2 draws the corners half as big
    bool raycastTarget = false;      // true where the picture must take touches
    std::optional<FillDesc> fill{};  // a gauge: draw only part of the picture
};
// Create a picture (a sprite tinted, or a flat colour); a sprite with a border is sliced.
sky::Image* Image(Transform* parent, const ImageDesc& d);

struct PanelDesc {
    std::string name = "Panel";
    Color color = kTheme.palette.glass;
    Vector2 size{400, 200};
    Vector2 anchor = kCentre, pos{0, 0}, pivot = kCentre;
    bool stretch = false;
    float cornerScale = 1;
    bool raycastTarget = false;  // true for a card that takes touches meant for what lies under it
};
// Create a rounded glass panel.
sky::Image* Panel(Transform* parent, const PanelDesc& d);

// Create a stretched flat cover of `color` that takes every touch (behind a modal screen).
sky::Image* Backdrop(Transform* parent, std::string name, Color color = kTheme.palette.dimDeep);

struct ButtonDesc {
    std::string name = "Button";
    std::string_view text{};  // the caption: a child "Text" over the button
    bool captioned = false;   // make the caption even while text is empty (filled in later)
    Style style = Style::Primary;
    Vector2 size{230, 84};
    Vector2 anchor = kCentre, pos{0, 0}, pivot = kCentre;
    bool stretch = false;
    int fontSize = kTheme.fonts.button;
    bool wrap = false;                // break a long caption into lines
    bool round = false;               // a disc instead of a rounded box
    std::optional<Color> color{};     // the face instead of the style's (a promotion's own colour)
    std::function<void()> onClick{};  // added as a click listener when set
};
// Create a button of the style's look.
sky::Button* Button(Transform* parent, const ButtonDesc& d);

struct PopupDesc {
    std::string name = "Popup";
    PopupStyle style = PopupStyle::Modal;
    std::string_view title{};
    std::string_view body{};
    Color accent = kTheme.palette.amber;  // the title and the bar under it
    Vector2 cardSize{700, 360};
    // Names of the parts, for screens whose code finds them by name.
    std::string cardName = "Card", titleName = "Title", bodyName = "Text";
    std::vector<ButtonDesc> buttons{};
    bool shown = false;  // built hidden by default; the screen's logic shows it
};

struct PopupParts {
    GameObject* root = nullptr;  // the backdrop's object
    sky::Image* card = nullptr;
    Text* title = nullptr;
    Text* body = nullptr;
    std::vector<sky::Button*> buttons;  // in the desc's order
};
// Create a pop-up: a dimmed backdrop over the parent, a card in its middle with a title, an accent bar,
// a body text and the buttons.
PopupParts Popup(Transform* parent, const PopupDesc& d);

}  // namespace sky::ui
