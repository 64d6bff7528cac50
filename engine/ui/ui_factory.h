#pragma once
// Ready-made UI objects for scene set-up and tests. Each builds inside a BuildScope, so components
// wake with their fields in place; every returned component sits on a new object under `parent`,
// centred on it at `size` canvas units.
#include <string>
#include <string_view>

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace sky::ui {

// Anchor points of a parent's rectangle.
inline constexpr Vector2 kCentre{0.5f, 0.5f}, kTopLeft{0, 1}, kTopRight{1, 1}, kTopCentre{0.5f, 1};
inline constexpr Vector2 kBottomLeft{0, 0}, kBottomRight{1, 0}, kBottomCentre{0.5f, 0};
inline constexpr Vector2 kLeftMiddle{0, 0.5f}, kRightMiddle{1, 0.5f};

// Anchor a rect at one point of its parent, size it and put its pivot at `pos` from that point.
RectTransform& Place(RectTransform& rt, Vector2 anchor, Vector2 pos, Vector2 size, Vector2 pivot = kCentre);
// Cover the parent, less `inset` on each side.
RectTransform& Stretch(RectTransform& rt, Vector2 inset = {0, 0});
// Create an empty object stretched over its parent, to group and show or hide parts together.
RectTransform& Group(std::string name, Transform* parent);

// Create a root canvas object.
Canvas* CreateCanvas(std::string name = "Canvas", int sortingOrder = 0);
// Create an empty UI object.
RectTransform* CreateRect(std::string name, Transform* parent, Vector2 size = {100, 100});
Image* CreateImage(std::string name, Transform* parent, Vector2 size, Color color = Color::White(),
                   const Sprite* sprite = nullptr);
Text* CreateText(std::string name, Transform* parent, std::string_view text, int fontSize, Vector2 size,
                 TextAnchor alignment = TextAnchor::MiddleCenter, Color color = Color::White());
// A rounded-rectangle button; with a label, a child "Text" stretched over it (not a raycast target).
Button* CreateButton(std::string name, Transform* parent, Vector2 size, std::string_view label = {},
                     Color color = Color::White());
// A box with a child "Checkmark" image shown while on.
Toggle* CreateToggle(std::string name, Transform* parent, Vector2 size, bool isOn = false);
// A horizontal slider: a "Background", "Fill Area/Fill" and "Handle Slide Area/Handle".
Slider* CreateSlider(std::string name, Transform* parent, Vector2 size);

}  // namespace sky::ui
