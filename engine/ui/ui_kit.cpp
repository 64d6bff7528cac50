/*
 * Turns description structs into finished, themed UI objects by calling the plain factories and
 * then overwriting placement and looks from the desc and kTheme. Panel and Backdrop are thin
 * wrappers over Image, and Popup assembles a whole card from Backdrop, Panel, Label, Image and
 * Button. Here Image and Button name functions, which hide the classes of the same name, so the
 * classes are written sky::Image and sky::Button.
 */
#include "engine/ui/ui_kit.h"

#include "engine/core/engine.h"
#include "engine/ui/ui_factory.h"

namespace sky::ui {
namespace {
// Put a new object where its desc says: over the whole parent, or at a point of it.
template <class Desc>
RectTransform& Lay(RectTransform& rt, const Desc& d) {
    // A stretched desc has its anchor, pos, size and pivot ignored; otherwise these replace the
    // centred placement the factory made.
    return d.stretch ? Stretch(rt) : Place(rt, d.anchor, d.pos, d.size, d.pivot);
}
}  // namespace

Text* Label(Transform* parent, const LabelDesc& d) {
    Engine::BuildScope build;
    Text* t = CreateText(d.name, parent, d.text, d.fontSize, d.size, d.align, d.color);
    Lay(t->rectTransform(), d);
    t->fontStyle = d.fontStyle;
    // Only the horizontal mode is set. The vertical one stays at Overflow, so wrapped lines that
    // outgrow the box are still drawn.
    t->horizontalOverflow = d.wrap ? HorizontalWrapMode::Wrap : HorizontalWrapMode::Overflow;
    t->lineSpacing = d.lineSpacing;
    t->raycastTarget = false;
    if (d.bestFit) {
        t->resizeTextForBestFit = true;
        t->resizeTextMinSize = d.minSize;
        // The desc's fontSize is the ceiling here: with 30 and a minSize of 10, the size used lies
        // between 10 and 30.
        t->resizeTextMaxSize = d.fontSize;
    }
    return t;
}

sky::Image* Image(Transform* parent, const ImageDesc& d) {
    Engine::BuildScope build;
    sky::Image* img = CreateImage(d.name, parent, d.size, d.color, d.sprite);
    Lay(img->rectTransform(), d);
    img->preserveAspect = d.preserveAspect;
    img->pixelsPerUnitMultiplier = d.cornerScale;
    img->raycastTarget = d.raycastTarget;
    if (d.turn != 0) img->transform().SetLocalRotation(AngleAxis(d.turn, vec3::forward));
    if (d.fill) {
        // Must come after CreateImage, which makes a bordered sprite Sliced; a gauge needs Filled
        // instead.
        img->type = ImageType::Filled;
        img->fillMethod = d.fill->method;
        img->fillOrigin = d.fill->origin;
        img->fillAmount = d.fill->amount;
        img->fillClockwise = d.fill->clockwise;
    }
    return img;
}

sky::Image* Panel(Transform* parent, const PanelDesc& d) {
    // Designated initialisers must keep ImageDesc's declaration order. A field added to PanelDesc
    // has no effect until it is passed on here.
    return Image(parent, {.name = d.name,
                          .sprite = sprites::RoundedRect(),
                          .color = d.color,
                          .size = d.size,
                          .anchor = d.anchor,
                          .pos = d.pos,
                          .pivot = d.pivot,
                          .stretch = d.stretch,
                          .cornerScale = d.cornerScale,
                          .raycastTarget = d.raycastTarget});
}

sky::Image* Backdrop(Transform* parent, std::string name, Color color) {
    return Image(parent, {.name = std::move(name), .color = color, .stretch = true, .raycastTarget = true});
}

sky::Button* Button(Transform* parent, const ButtonDesc& d) {
    Engine::BuildScope build;
    const ButtonLook& look = kTheme.button(d.style);
    // The desc's colour replaces the face only; the state tints and the caption colour still come
    // from the style.
    sky::Image* face = CreateImage(d.name, parent, d.size, d.color.value_or(look.face),
                                   d.round ? sprites::Circle() : sprites::RoundedRect());
    Lay(face->rectTransform(), d);
    sky::Button* b = face->gameObject().AddComponent<sky::Button>();
    b->targetGraphic = face;
    b->colors = look.colors;
    // With captioned set, the child exists even for an empty text, so code can fill it in later.
    if (!d.text.empty() || d.captioned)
        Label(&face->transform(), {.text = d.text,
                                   .fontSize = d.fontSize,
                                   .fontStyle = FontStyle::Bold,
                                   .color = look.text,
                                   .stretch = true,
                                   .wrap = d.wrap});
    if (d.onClick) b->onClick.AddListener(d.onClick);
    return b;
}

PopupParts Popup(Transform* parent, const PopupDesc& d) {
    Engine::BuildScope build;
    const PopupLook& look = kTheme.popup(d.style);
    PopupParts parts;
    sky::Image* cover = Backdrop(parent, d.name, look.backdrop);
    parts.root = &cover->gameObject();
    // The card takes the touches too: a tap on it must not fall through to the game.
    parts.card = Panel(&cover->transform(),
                       {.name = d.cardName, .color = look.card, .size = d.cardSize, .raycastTarget = true});
    Transform* card = &parts.card->transform();
    // Title and accent hang from the card's top edge, while the body is placed from its centre. A
    // Modal card 360 high has top = 180, so the title is centred at 180 - 62 = 118 and the accent
    // at 180 - 102 = 78; a taller card moves these two up and leaves the body where it is.
    const float top = d.cardSize.y * 0.5f;
    parts.title = Label(card, {.name = d.titleName,
                               .text = d.title,
                               .fontSize = look.titleSize,
                               .fontStyle = FontStyle::Bold,
                               .color = d.accent,
                               .size = {d.cardSize.x - 2 * look.titleMargin, look.titleHeight},
                               .pos = {0, top - look.titleTop},
                               .wrap = true});
    Image(card,
          {.name = "Accent", .color = d.accent, .size = look.accentSize, .pos = {0, top - look.accentTop}});
    parts.body = Label(card, {.name = d.bodyName,
                              .text = d.body,
                              .fontSize = kTheme.fonts.body,
                              .align = look.bodyAlign,
                              .size = {d.cardSize.x - 2 * look.bodyMargin, look.bodyHeight},
                              .pos = {0, look.bodyY},
                              .wrap = true,
                              .lineSpacing = look.bodyLineSpacing});
    // The card is the parent, so a button's default anchor is the card's centre; nothing here
    // spaces the buttons out, and each desc must give its own pos.
    for (const ButtonDesc& b : d.buttons) parts.buttons.push_back(Button(card, b));
    // The card and its contents are under the backdrop, so switching this one object shows or
    // hides the whole pop-up.
    parts.root->SetActive(d.shown);
    return parts;
}

}  // namespace sky::ui
