#pragma once
// The game's one UI theme: its palette, font sizes and the looks of buttons and pop-ups. Every screen
// (HUD, menus, result screens, prompts, ads) takes its colours and looks from here through the
// factories of ui_kit.h, so a change of look is made once.
//
// Colours are straight (not premultiplied) RGBA in 0..1. Font sizes are canvas units per em on the
// 1280x720 reference screen. The theme is a compile-time constant: nothing changes it while running.
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/core/math.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace sky::ui {

struct Palette {
    // Text.
    Color text{1, 1, 1, 1};
    Color textSoft{1, 1, 1, 0.85f};     // captions under icons, taglines
    Color textMuted{1, 1, 1, 0.72f};    // secondary lines on the widget card
    Color ink{0.08f, 0.08f, 0.10f, 1};  // text on a bright face
    Color inkWarm{0.16f, 0.11f, 0.02f, 1};
    Color body{0.93f, 0.95f, 1.f, 1};  // prompt text on the blue card
    Color bodyQuiet{0.70f, 0.74f, 0.82f, 1};

    // Accents.
    Color amber{1.f, 0.78f, 0.25f, 1};  // titles, hints, the HUD's highlights
    Color amberBadge{1.f, 0.78f, 0.22f, 1};
    Color gold{1.f, 0.84f, 0.30f, 1};  // prompt headings, the loader's ring
    Color red{1.f, 0.32f, 0.26f, 1};   // failure titles, warnings
    Color redHud{1.f, 0.30f, 0.25f, 1};
    Color blue{0.22f, 0.52f, 0.98f, 1};
    Color rule{0.30f, 0.65f, 1.f, 0.9f};

    // Surfaces: the dark glass of panels and cards, from light to solid.
    Color glass{0.06f, 0.07f, 0.10f, 0.62f};  // HUD panels over the game
    Color glassDeep{0.06f, 0.07f, 0.10f, 0.72f};
    Color banner{0.06f, 0.07f, 0.10f, 0.82f};
    Color card{0.08f, 0.09f, 0.12f, 0.95f};  // modal cards
    Color cardHud{0.08f, 0.09f, 0.12f, 0.94f};
    Color cardBlue{0.12f, 0.16f, 0.26f, 0.97f};  // the ad prompt's card

    // Backdrops behind a modal: they dim the game and take every touch.
    Color dim{0, 0, 0, 0.45f};
    Color dimDeep{0, 0, 0, 0.55f};
    Color dimPrompt{0, 0, 0, 0.60f};
    Color night{0.02f, 0.02f, 0.04f, 1};  // opaque: the loading screen

    // Faint white layers on the glass.
    Color haze{1, 1, 1, 0.08f};
    Color track{1, 1, 1, 0.16f};  // empty part of a gauge or slider
    Color trackAd{1, 1, 1, 0.18f};
    Color rim{1, 1, 1, 0.32f};

    // Button faces.
    Color green{0.20f, 0.70f, 0.35f, 1};
    Color slate{0.28f, 0.32f, 0.40f, 1};
    Color greenPrompt{0.20f, 0.68f, 0.32f, 1};
    Color redPrompt{0.62f, 0.22f, 0.22f, 1};
};

// Named looks of a button.
enum class Style : uint8_t {
    Primary,    // green: confirm, resume, OK
    Secondary,  // slate: the other choices
    Accent,     // blue
    Positive,   // the ad prompt's yes
    Danger,     // the ad prompt's no
    Ghost,      // dark see-through, for a close over art
    Glass,      // the HUD's thumb controls: dark glass that lights up blue while held
    Promo,      // a promotion's own colour (ButtonDesc::color) with dark text
};
inline constexpr size_t kStyleCount = 8;

struct ButtonLook {
    Color face;              // the image's colour; the state tint multiplies it
    ColorBlock colors{};     // state tints
    Color text{1, 1, 1, 1};  // caption colour
};

struct FontSizes {
    int title = 48;   // a modal's title
    int button = 34;  // a button's caption
    int body = 30;    // a modal's text
};

// Placement of a pop-up's parts in its card, canvas units; `Top` values are from the card's top edge
// to the part's centre.
struct PopupLook {
    Color backdrop;
    Color card;
    float titleTop = 62;
    float titleHeight = 60;
    int titleSize = 48;
    float titleMargin = 30;  // each side
    Vector2 accentSize{90, 5};
    float accentTop = 102;
    float bodyHeight = 110;  // the body's width is the card's less bodyMargin each side
    float bodyMargin = 40;
    float bodyY = 10;  // from the card's centre
    TextAnchor bodyAlign = TextAnchor::MiddleCenter;
    float bodyLineSpacing = 1;
};

// Named looks of a pop-up.
enum class PopupStyle : uint8_t {
    Modal,     // a result or pause screen: a big title over a line of text
    Briefing,  // the HUD's mission card: a small title over a longer text
};
inline constexpr size_t kPopupStyleCount = 2;

struct Theme {
    Palette palette;
    FontSizes fonts;
    std::array<ButtonLook, kStyleCount> buttons;
    std::array<PopupLook, kPopupStyleCount> popups;

    // Return the look of a style.
    constexpr const ButtonLook& button(Style s) const { return buttons[static_cast<size_t>(s)]; }
    constexpr const PopupLook& popup(PopupStyle s) const { return popups[static_cast<size_t>(s)]; }
};

namespace detail {
constexpr Theme MakeTheme() {
    Theme t;
    const Palette& p = t.palette;
    // The HUD's controls are white shapes tinted by state, so one look serves discs and pedals.
    const ColorBlock glass{.normalColor = {0.07f, 0.08f, 0.11f, 0.58f},
                           .highlightedColor = {0.13f, 0.15f, 0.20f, 0.66f},
                           .pressedColor = {0.22f, 0.48f, 0.95f, 0.82f},
                           .disabledColor = {0.07f, 0.08f, 0.11f, 0.25f},
                           .fadeDuration = 0.06f};
    t.buttons = {{
        {.face = p.green},
        {.face = p.slate},
        {.face = p.blue},
        {.face = p.greenPrompt},
        {.face = p.redPrompt},
        {.face = p.dimDeep},
        {.face = Color::White(), .colors = glass},
        {.face = p.amber, .text = p.ink},
    }};
    t.popups = {{
        {.backdrop = p.dimDeep, .card = p.card},
        {.backdrop = p.dim,
         .card = p.cardHud,
         .titleTop = 40,
         .titleHeight = 40,
         .titleSize = 26,
         .titleMargin = 40,
         .accentSize = {80, 4},
         .accentTop = 65,
         .bodyHeight = 150,
         .bodyAlign = TextAnchor::UpperCenter,
         .bodyLineSpacing = 1.1f},
    }};
    return t;
}
}  // namespace detail

// The theme.
inline constexpr Theme kTheme = detail::MakeTheme();

}  // namespace sky::ui
