/*
 * Fills a prompt in one of three layouts and acts on its answer. AdsManager creates the object and
 * calls a SetPopUpDetails overload, which stores popUpName as the object's name, sets the texts
 * and moves or hides parts. Start wires the buttons, and their callbacks read that name back to
 * decide what the answer means. The outcome goes to Prefs or AdsManager, and the prompt then
 * destroys itself.
 */
#include "game/ads/dialog_box.h"

#include <string>

#include "engine/core/application.h"
#include "engine/store/prefs.h"
#include "engine/ui/rect_transform.h"
#include "game/ads/ads_manager.h"
#include "game/core/prefs_keys.h"

namespace sky {

void DialogBox::Start() {
    if (positiveButton) positiveButton->onClick.AddListener([this] { PositiveButtonCallBack(); });
    if (negativeButton) negativeButton->onClick.AddListener([this] { NegativeButtonCallBack(); });
    // This only limits how long the prompt can stay; a click on either button can remove it
    // earlier.
    if (autoDestroy) Destroy(gameObject(), kAutoDestroyDelay);
}

// ---- layouts ----

void DialogBox::SetPopUpDetails(std::string_view popUpName, std::string_view heading,
                                std::string_view positiveButtonText, std::string_view negativeButtonText,
                                std::string_view instruction, const Sprite* image,
                                std::string_view bottomLine) {
    gameObject().SetName(std::string(popUpName));
    if (headingText) headingText->text = heading;
    PlacePicture(image);
    if (instructionText) instructionText->text = instruction;
    if (bottomLineText) {
        if (hasBottomLine)
            bottomLineText->text = bottomLine;
        else
            Hide(bottomLineText.Get());
    }
    SetCaption(positiveButton.Get(), positiveButtonText);
    SetCaption(negativeButton.Get(), negativeButtonText);
}

void DialogBox::SetPopUpDetails(std::string_view popUpName, std::string_view heading,
                                std::string_view positiveButtonText, std::string_view instruction,
                                const Sprite* image) {
    gameObject().SetName(std::string(popUpName));
    if (headingText) headingText->text = heading;
    if (instructionText) instructionText->text = instruction;
    PlacePicture(image);
    Hide(negativeButton.Get());
    // Has to follow PlacePicture, which moves this button to kButtonOffsetX when there is no
    // picture. The negative button is hidden, so the remaining one goes to x 0.
    SetAnchoredX(positiveButton.Get(), 0);
    SetCaption(positiveButton.Get(), positiveButtonText);
}

void DialogBox::SetPopUpDetails(std::string_view popUpName, std::string_view heading,
                                std::string_view positiveButtonText, const Sprite* image) {
    gameObject().SetName(std::string(popUpName));
    if (headingText) headingText->text = heading;
    PlacePicture(image);
    Hide(instructionText.Get());
    Hide(negativeButton.Get());
    // Comes after PlacePicture for the same reason as in the layout above.
    SetAnchoredX(positiveButton.Get(), 0);
    SetCaption(positiveButton.Get(), positiveButtonText);
}

// With a picture the texts and buttons keep their current positions. Without one the texts go to x
// 0 and the buttons to opposite sides, the positive one at kButtonOffsetX and the negative one at
// minus that.
void DialogBox::PlacePicture(const Sprite* image) {
    if (image) {
        if (displayImage) {
            displayImage->gameObject().SetActive(true);
            displayImage->overrideSprite = image;
            // The native size comes from the sprite, so this has to follow the assignment.
            displayImage->SetNativeSize();
        }
        return;
    }
    Hide(displayImage.Get());
    SetAnchoredX(instructionText.Get(), 0);
    SetAnchoredX(headingText.Get(), 0);
    SetAnchoredX(positiveButton.Get(), kButtonOffsetX);
    SetAnchoredX(negativeButton.Get(), -kButtonOffsetX);
}

void DialogBox::SetCaption(Button* button, std::string_view caption) {
    if (!button) return;
    if (Text* t = button->gameObject().GetComponentInChildren<Text>(true)) t->text = caption;
}

void DialogBox::SetAnchoredX(Component* c, float x) {
    if (!c) return;
    RectTransform& rt = RectTransform::Of(c->gameObject());
    // The y is read back and kept, so only the horizontal position changes.
    rt.SetAnchoredPosition({x, rt.anchoredPosition().y});
}

void DialogBox::Hide(Component* c) {
    // Switches off the whole object, so a hidden button takes its caption with it.
    if (c) c->gameObject().SetActive(false);
}

// ---- buttons ----

void DialogBox::PositiveButtonCallBack() {
    // The object's name selects the action, so renaming the object after set-up would change what
    // its buttons do. A name with no branch here just closes the prompt.
    const std::string& name = gameObject().name();
    if (name == "RateUsPopUp") {
        Application::OpenURL(Application::StorePageUrl());
        // ShowRateUsPopUp checks this value, so one Yes stops later rating prompts.
        Prefs::SetString(prefs_keys::RateUsClicked, "true");
    } else if (name == "AgePopUp") {
        // "Are you under 16?" answered yes: no consent.
        if (AdsManager::Instance) AdsManager::Instance->SetConsent(false);
    }
    Destroy(gameObject());
}

void DialogBox::NegativeButtonCallBack() {
    const std::string& name = gameObject().name();
    if (name == "AgePopUp") {
        if (AdsManager::Instance) AdsManager::Instance->ShowConsentPopup();
    } else if (name == "Consent") {
        if (AdsManager::Instance) AdsManager::Instance->SetConsent(false);
    }
    // Reached for every name, so the prompt closes whatever the answer was.
    Destroy(gameObject());
}

}  // namespace sky
