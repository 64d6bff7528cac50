/*
 * Opens prompts through an AdsManager, or straight from the dialog template, and checks the layout
 * chosen from the texts, what each button press writes or opens, and when a prompt goes away.
 * Prompts are looked up by object name under the canvas, and that same name decides what their
 * buttons do. A press is a tap at the button's centre, so it also fails when another control
 * covers the button. Buttons are bound when the prompt starts, so a test steps a frame between
 * opening a prompt and pressing.
 */
#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "engine/core/application.h"
#include "engine/store/prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "game/ads/dialog_box.h"
#include "game/ads/prompt_templates.h"
#include "game/core/prefs_keys.h"
#include "support/ui_clicks.h"

using namespace sky;
using sky::test::AdsFixture;

namespace {

// Gives each test a canvas and a manager that already has its dialog template. The helpers below
// read prompts from the canvas side, so they see only prompts made under it.
class DialogBoxTest : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        canvas = Make("MainCanvas");
        canvas->AddComponent<Canvas>();
        ads = MakeManager();
        // Both the template and the canvas are set before any prompt is opened, because prompts
        // are built from the first and parented to the second.
        ads->DialogBox = MakeDialogBoxTemplate();
        ads->SetCanvas(canvas);
        Frames(1);
    }
    // Return the prompt under the canvas named `name`, or nullptr.
    DialogBox* Prompt(const std::string& name) const {
        // A closed prompt can remain among the children until its destruction is carried out.
        // Skipping those keeps an old prompt from being returned in place of a new one with the
        // same name.
        for (Transform* t : canvas->transform().children())
            if (t->gameObject().name() == name && !t->gameObject().isDestroying())
                return t->gameObject().GetComponent<DialogBox>();
        return nullptr;
    }
    int PromptCount() const {
        int n = 0;
        // Each child that is not being destroyed adds one, whatever it is, so the count is right
        // only while the canvas holds nothing but prompts.
        for (Transform* t : canvas->transform().children()) n += !t->gameObject().isDestroying();
        return n;
    }
    static float X(const Ref<Text>& t) { return RectTransform::Of(t->gameObject()).anchoredPosition().x; }
    static float X(const Ref<Button>& b) { return RectTransform::Of(b->gameObject()).anchoredPosition().x; }
    static bool Shown(Component* c) { return c->gameObject().activeSelf(); }
    static std::string Caption(const Ref<Button>& b) {
        return b->gameObject().GetComponentInChildren<Text>(true)->text;
    }
    // Press a button with a tap at its centre once the prompt has started.
    void Press(const Ref<Button>& b) {
        // An ASSERT returns only from the function it stands in, so a null button ends this helper
        // while the calling test carries on.
        ASSERT_TRUE(b);
        // The lambda lets Click step this fixture's frames itself during the tap.
        EXPECT_TRUE(sky::test::Click(*b.Get(), [this](int n) { Frames(n); }))
            << b->gameObject().name() << " is not the top-most control at its centre";
        Frames(1);
    }

    GameObject* canvas = nullptr;
    AdsManager* ads = nullptr;
};

TEST_F(DialogBoxTest, ShowPopUpPicksTheLayoutFromItsTexts) {
    struct Case {
        const char* negative;
        const char* instruction;
        bool negativeShown, instructionShown;
        float positiveX;
    };
    // The instruction decides first: without one, the negative button is hidden even if it has a
    // caption. Two buttons stand at 150 and -150, either side of the centre, and a single button
    // stands at 0.
    const Case cases[] = {
        {"Cancel", "Body", true, true, 150},  // two buttons
        {"", "Body", false, true, 0},         // one button with instruction
        {"Cancel", "", false, false, 0},      // no instruction: one button, the negative caption dropped
        {"", "", false, false, 0},
    };
    for (const Case& c : cases) {
        ads->ShowPopUp("Custom", "Heading", "OK", c.negative, c.instruction, nullptr);
        DialogBox* box = Prompt("Custom");
        ASSERT_TRUE(box);
        EXPECT_EQ(box->headingText->text, "Heading");
        EXPECT_EQ(Shown(box->negativeButton.Get()), c.negativeShown) << c.negative << "/" << c.instruction;
        EXPECT_EQ(Shown(box->instructionText.Get()), c.instructionShown)
            << c.negative << "/" << c.instruction;
        // The body text is compared only when it is shown, since the text left in a hidden field
        // does not matter.
        if (c.instructionShown) {
            EXPECT_EQ(box->instructionText->text, c.instruction);
        }
        EXPECT_FLOAT_EQ(X(box->positiveButton), c.positiveX);
        EXPECT_EQ(Caption(box->positiveButton), "OK");
        if (c.negativeShown) {
            EXPECT_FLOAT_EQ(X(box->negativeButton), -150);
            EXPECT_EQ(Caption(box->negativeButton), c.negative);
            EXPECT_FALSE(Shown(box->bottomLineText.Get())) << "ShowPopUp has no bottom line";
        }
        // Without a picture the texts are centred and the picture slot is hidden.
        EXPECT_FALSE(Shown(box->displayImage.Get()));
        EXPECT_FLOAT_EQ(X(box->headingText), 0);
        EXPECT_FLOAT_EQ(X(box->instructionText), 0);
        // The prompt is removed before the next row, because every row uses the name "Custom" and
        // Prompt returns the first match.
        Destroy(box->gameObject());
        Frames(1);
    }
}

TEST_F(DialogBoxTest, PictureIsShownAtNativeSizeAndTheTemplatePositionsStay) {
    // The expected positions are read from a throwaway copy of the template, so moving something
    // in the template does not break this test. They are plain floats copied out before the copy
    // is destroyed.
    Template t = MakeDialogBoxTemplate();
    GameObject* probe = Instantiate(t, &canvas->transform());
    DialogBox* templ = probe->GetComponent<DialogBox>();
    const float headingX = X(templ->headingText), positiveX = X(templ->positiveButton);
    const float negativeX = X(templ->negativeButton);
    Destroy(probe);

    const Sprite* picture = sprites::Coin();
    ads->ShowPopUp("WithPicture", "Heading", "OK", "Cancel", "Body", picture);
    DialogBox* box = Prompt("WithPicture");
    ASSERT_TRUE(box);
    EXPECT_TRUE(Shown(box->displayImage.Get()));
    EXPECT_EQ(box->displayImage->overrideSprite, picture);
    const Vector2 size = RectTransform::Of(box->displayImage->gameObject()).rect().size();
    EXPECT_FLOAT_EQ(size.x, picture->nativeSize().x);
    EXPECT_FLOAT_EQ(size.y, picture->nativeSize().y);
    EXPECT_FLOAT_EQ(X(box->headingText), headingX);
    EXPECT_FLOAT_EQ(X(box->positiveButton), positiveX);
    EXPECT_FLOAT_EQ(X(box->negativeButton), negativeX);
    EXPECT_NE(positiveX, 150.f)
        << "the template must differ from the centred layout for this test to mean much";
}

TEST_F(DialogBoxTest, BottomLineFollowsTheTemplatesFlag) {
    for (bool hasBottomLine : {false, true}) {
        // The prompt is made directly from the template because ShowPopUp has no way to pass a
        // bottom line.
        GameObject* go =
            Instantiate(MakeDialogBoxTemplate({.hasBottomLine = hasBottomLine}), &canvas->transform());
        DialogBox* box = go->GetComponent<DialogBox>();
        // "Small print" is passed in both rounds, so only the template's flag can account for the
        // line being shown or hidden.
        box->SetPopUpDetails("Two", "Heading", "Yes", "No", "Body", nullptr, "Small print");
        EXPECT_EQ(Shown(box->bottomLineText.Get()), hasBottomLine);
        if (hasBottomLine) {
            EXPECT_EQ(box->bottomLineText->text, "Small print");
        }
        EXPECT_EQ(go->name(), "Two");
        Destroy(go);
    }
}

TEST_F(DialogBoxTest, OneButtonLayoutWithoutInstructionHidesTheBody) {
    GameObject* go = Instantiate(MakeDialogBoxTemplate(), &canvas->transform());
    DialogBox* box = go->GetComponent<DialogBox>();
    // A null negative caption is accepted and gives the one-button layout, just as an empty string
    // does in ShowPopUp. The instruction is left to its default, which hides the body.
    box->SetPopUpDetails("Notice", "Saved!", "OK", nullptr);
    EXPECT_FALSE(Shown(box->instructionText.Get()));
    EXPECT_FALSE(Shown(box->negativeButton.Get()));
    EXPECT_FLOAT_EQ(X(box->positiveButton), 0);
    EXPECT_EQ(box->headingText->text, "Saved!");
}

TEST_F(DialogBoxTest, PromptIsMadeUnderTheCanvasAtTheOrigin) {
    ads->ShowAgePopUp();
    DialogBox* box = Prompt("AgePopUp");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->transform().parent(), &canvas->transform());
    EXPECT_EQ(box->headingText->text, "Age Verification");
    EXPECT_EQ(box->instructionText->text, "Are you under 16?");
    EXPECT_EQ(Caption(box->positiveButton), "Yes");
    EXPECT_EQ(Caption(box->negativeButton), "No");
    Destroy(box->gameObject());
    Frames(1);

    ads->SetCanvas(nullptr);
    // AskConsent opens the same "AgePopUp" as ShowAgePopUp, so the earlier prompt had to be
    // destroyed first or the search by name could find that one. Prompt is no use here, as it
    // looks only under the canvas.
    ads->AskConsent();
    GameObject* loose = FindGameObject("AgePopUp");
    ASSERT_TRUE(loose);
    EXPECT_EQ(loose->transform().parent(), nullptr) << "no canvas: made without a parent";
}

TEST_F(DialogBoxTest, AcceptedRateUsOpensTheStorePageAndIsNotShownAgain) {
    ads->ShowRateUsPopUp();
    Frames(1);  // Start binds the buttons
    DialogBox* box = Prompt("RateUsPopUp");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->instructionText->text, "You might have liked our game, tap on YES and give us a review.");
    Press(box->positiveButton);
    EXPECT_EQ(Application::lastOpenedURL(), "market://details?id=com.skylineheroes.game");
    EXPECT_EQ(Prefs::GetString(prefs_keys::RateUsClicked), "true");
    EXPECT_EQ(PromptCount(), 0);
    // The accepted press stored "true" under RateUsClicked, and with that key set the request
    // makes no prompt at all.
    ads->ShowRateUsPopUp();
    EXPECT_EQ(PromptCount(), 0);
}

TEST_F(DialogBoxTest, RefusedRateUsWritesNothingAndCanShowAgain) {
    ads->ShowRateUsPopUp();
    Frames(1);
    Press(Prompt("RateUsPopUp")->negativeButton);
    EXPECT_FALSE(Prefs::HasKey(prefs_keys::RateUsClicked));
    EXPECT_EQ(Application::openedURLCount(), 0);
    EXPECT_EQ(PromptCount(), 0);
    // A refusal leaves no key behind, so the same request opens a new prompt. No frame is needed
    // to find it, only to press its buttons.
    ads->ShowRateUsPopUp();
    EXPECT_TRUE(Prompt("RateUsPopUp"));
}

TEST_F(DialogBoxTest, ButtonActionsByName) {
    struct Case {
        const char* name;
        bool positive;
        const char* userConsent;  // nullptr: nothing written
    };
    // Only two of the eight presses write anything: yes to "AgePopUp" and no to "Consent", and
    // both store "False". No prompt here stores "True", and a name without an action of its own
    // simply closes.
    const Case cases[] = {
        {"AgePopUp", true, "False"}, {"AgePopUp", false, nullptr},    {"Consent", false, "False"},
        {"Consent", true, nullptr},  {"IPPermission", true, nullptr}, {"IPPermission", false, nullptr},
        {"Anything", true, nullptr}, {"Anything", false, nullptr},
    };
    for (const Case& c : cases) {
        // Clearing the keys in each round keeps a value written by an earlier row from passing as
        // the result of this one.
        Prefs::DeleteAll();
        ads->ShowPopUp(c.name, "Heading", "Yes", "No", "Question?", nullptr);
        Frames(1);
        DialogBox* box = Prompt(c.name);
        ASSERT_TRUE(box) << c.name;
        Press(c.positive ? box->positiveButton : box->negativeButton);
        const std::string which = std::string(c.name) + (c.positive ? " yes" : " no");
        EXPECT_EQ(PromptCount(), 0) << which << ": every press closes the prompt";
        if (c.userConsent) {
            EXPECT_EQ(Prefs::GetString(prefs_keys::UserConsent), c.userConsent) << which;
            EXPECT_EQ(Prefs::GetString(prefs_keys::ConsentReceived), "true") << which;
        } else {
            EXPECT_FALSE(Prefs::HasKey(prefs_keys::UserConsent)) << which;
            EXPECT_FALSE(Prefs::HasKey(prefs_keys::ConsentReceived)) << which;
        }
        EXPECT_FALSE(Prefs::HasKey(prefs_keys::RateUsClicked)) << which;
    }
}

TEST_F(DialogBoxTest, DataPermissionPromptComesBackUntilTheKeySaysSo) {
    // The positive button is pressed in both rounds and the prompt still returns, so the press
    // does not store the permission. Only the key, set by the test after the loop, keeps the
    // prompt away.
    for (int i = 0; i < 2; ++i) {
        ads->ShowIPPermissionPopUp();
        Frames(1);
        DialogBox* box = Prompt("IPPermission");
        ASSERT_TRUE(box) << "request " << i;
        EXPECT_EQ(box->headingText->text, "User Permissions..!");
        Press(box->positiveButton);
    }
    Prefs::SetString(prefs_keys::IPPermission, "true");
    ads->ShowIPPermissionPopUp();
    EXPECT_EQ(PromptCount(), 0);
}

TEST_F(DialogBoxTest, WithoutAnAdsManagerTheConsentStepIsSkippedAndThePromptCloses) {
    ads->ShowAgePopUp();
    Frames(1);
    DialogBox* box = Prompt("AgePopUp");
    ASSERT_TRUE(box);
    // The button belongs to the prompt under the canvas, so it outlives the manager destroyed
    // next. With the manager alive this press would store "False". Without it nothing is stored,
    // yet the prompt must still close.
    Ref<Button> yes = box->positiveButton;
    Destroy(ads->gameObject());
    Frames(1);
    ASSERT_FALSE(AdsManager::Instance);
    Press(yes);
    EXPECT_FALSE(Prefs::HasKey(prefs_keys::UserConsent));
    EXPECT_EQ(PromptCount(), 0);
}

TEST_F(DialogBoxTest, AutoDestroyPromptClosesTwoSecondsAfterItStarts) {
    ads->DialogBox = MakeDialogBoxTemplate({.autoDestroy = true});
    ads->ShowPopUp("Toast", "Saved", "OK", "", "", nullptr);
    Ref<GameObject> toast = &Prompt("Toast")->gameObject();
    // The two seconds run from the prompt's start, so it must still be there after 1.9 s and be
    // gone by 2.1 s.
    Seconds(1.9f);
    EXPECT_TRUE(toast);
    Seconds(0.2f);
    EXPECT_FALSE(toast);
    EXPECT_FALSE(Prefs::HasKey(prefs_keys::RateUsClicked));
}

TEST_F(DialogBoxTest, PlainPromptStaysUntilAnswered) {
    ads->ShowPopUp("Question", "Heading", "Yes", "No", "Body", nullptr);
    Ref<GameObject> prompt = &Prompt("Question")->gameObject();
    // Ten seconds is far beyond the two after which a template with autoDestroy closes its prompt,
    // and the fixture's template does not set that flag.
    Seconds(10);
    EXPECT_TRUE(prompt);
}

}  // namespace
