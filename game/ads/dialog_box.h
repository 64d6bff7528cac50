#pragma once
// DialogBox: the game's generic prompt (heading, instruction, optional picture, optional bottom line,
// one or two buttons). The ads manager creates copies of its template for the rate-us, age and
// data-permission prompts and for free-form ones; the copy is named after the prompt and the name decides
// what its buttons do. Every button press closes the prompt.
//
// The creator calls one SetPopUpDetails right after creating the copy, before its Start.
#include <string_view>

#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace sky {

class DialogBox : public Behaviour {
public:
    // Seconds after Start before an autoDestroy prompt closes itself.
    static constexpr float kAutoDestroyDelay = 2.f;
    // Anchored x of the buttons in a prompt without a picture (canvas reference units).
    static constexpr float kButtonOffsetX = 150.f;

    // Template set-up, in declaration order.
    Ref<Text> headingText;
    Ref<Text> instructionText;
    Ref<Image> displayImage;
    Ref<Button> positiveButton;  // right-hand (or only) button; caption is its first Text
    Ref<Button> negativeButton;  // left-hand button
    Ref<Text> bottomLineText;
    bool autoDestroy = false;
    bool hasBottomLine = false;

    void Start() override;

    // Two-button layout.
    void SetPopUpDetails(std::string_view popUpName, std::string_view heading,
                         std::string_view positiveButtonText, std::string_view negativeButtonText,
                         std::string_view instruction, const Sprite* image, std::string_view bottomLine);
    // One-button layout with instruction.
    void SetPopUpDetails(std::string_view popUpName, std::string_view heading,
                         std::string_view positiveButtonText, std::string_view instruction,
                         const Sprite* image);
    // One-button layout without instruction.
    void SetPopUpDetails(std::string_view popUpName, std::string_view heading,
                         std::string_view positiveButtonText, const Sprite* image);

    // The positive or negative action for this prompt's name, then close.
    void PositiveButtonCallBack();
    void NegativeButtonCallBack();

private:
    // Show the picture at its native size, or hide the picture slot and centre the rest.
    void PlacePicture(const Sprite* image);
    static void SetCaption(Button* button, std::string_view caption);
    static void SetAnchoredX(Component* c, float x);
    static void Hide(Component* c);
};

}  // namespace sky
