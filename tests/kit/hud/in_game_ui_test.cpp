/*
 * Checks the in-game HUD that the fixture builds: its names and wiring, the switch between control
 * sets, presses fed through real input, and the layout on several screens. The four suite names
 * are aliases of one fixture, so each test starts with a fresh HUD that has been laid out for one
 * frame. Tests that read rectangles or press buttons change the HUD or feed a touch, run a frame
 * so that layout and input catch up, and then look at the result. Button loops rely on the enum
 * order, which ties the buttons array to the names and the owning sets.
 */
#include <array>
#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "hud_fixture.h"
#include "kit/hud/mini_map.h"
#include "support/ui_layout.h"

using namespace sky;
using namespace sky::kit;
using sky::test::HudFixture;
using sky::test::Overlap;

namespace {

using ControlSetTest = HudFixture;
using HudButtonsTest = HudFixture;
using HudLayoutTest = HudFixture;
using InGameUiTest = HudFixture;

// The sets that can be on show. None is left out because it has no object to look up, and the
// values are plain ints, which lets a test pass a bad index too.
constexpr int kSets[] = {ControlSet::Vehicle, ControlSet::OnFoot, ControlSet::Boat, ControlSet::Helicopter};

// Turns an index into hud->buttons into its enum value, which holds only while the array follows
// the enum's order from 0.
HudButton ButtonAt(size_t i) { return static_cast<HudButton>(i); }

TEST_F(InGameUiTest, IsTheTaggedMainCanvasAndTheSingleton) {
    GameObject* canvas = FindWithTag("MainCanvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->name(), "MainCanvas");
    EXPECT_EQ(canvas->GetComponent<InGameUI>(), hud);
    EXPECT_EQ(InGameUI::Instance(), hud);
    ASSERT_NE(canvas->GetComponent<Canvas>(), nullptr);
    EXPECT_EQ(canvas->GetComponent<Canvas>()->referenceResolution, Vector2(1280, 720));

    // hud points into this object, so it must not be used after the next frame. Instance has to
    // become null by then, or callers would keep a pointer to a destroyed HUD.
    Destroy(canvas);
    Frames(1);
    EXPECT_EQ(InGameUI::Instance(), nullptr);
}

TEST_F(InGameUiTest, BuildsOnAGivenObject) {
    GameObject* given = Make("Canvas");
    // The fixture's HUD is still alive, so two exist from here on. The builder takes over the
    // given object: it renames it from "Canvas", tags it and leaves it with a Canvas component.
    InGameUI* other = BuildInGameUI({.controlSet = ControlSet::Boat}, given);
    EXPECT_EQ(other->gameObject().name(), "MainCanvas");
    EXPECT_TRUE(given->CompareTag("MainCanvas"));
    EXPECT_NE(given->GetComponent<Canvas>(), nullptr);
    EXPECT_EQ(other->controlSet(), ControlSet::Boat);
    EXPECT_EQ(InGameUI::Instance(), other) << "the last one woken";
}

TEST_F(InGameUiTest, NamedWidgetsArePlacedAndWired) {
    Transform& root = hud->transform();
    // Pairs an object's name with the object that the HUD's own field points to. The component
    // fields are tested before use, so an unset one becomes a null entry that fails by name
    // instead of crashing while the table is built.
    struct Named {
        const char* name;
        GameObject* wired;
    };
    const Named named[] = {
        {"GamePlayPanel", hud->gamePlayPanel.Get()},
        {"ObjectivePanel", hud->objectivePanel.Get()},
        {"ObjectiveText", hud->objectiveText ? &hud->objectiveText->gameObject() : nullptr},
        {"OkButton", hud->okButton ? &hud->okButton->gameObject() : nullptr},
        {"racingStartTime", hud->racingStartTime ? &hud->racingStartTime->gameObject() : nullptr},
        {"HealthText", hud->healthText ? &hud->healthText->gameObject() : nullptr},
        {"KillsText", hud->killsText ? &hud->killsText->gameObject() : nullptr},
        {"CashText", hud->cashText ? &hud->cashText->gameObject() : nullptr},
        {"RampageKillText", hud->rampageKillText ? &hud->rampageKillText->gameObject() : nullptr},
        {"RampageKillImage", hud->rampageKillImage.Get()},
        {"KillCivilians", hud->killCivilians.Get()},
        {"MiniMap", hud->miniMapObject.Get()},
        {"JoystickArea", hud->joystickArea ? &hud->joystickArea->gameObject() : nullptr},
        {"Star1", hud->stars[0].Get()},
        {"Star2", hud->stars[1].Get()},
        {"Star3", hud->stars[2].Get()},
    };
    for (const Named& n : named) {
        // The search goes by name through the whole tree, so this also catches a field wired to a
        // different object from the one that carries the name.
        Transform* found = root.FindDeep(n.name);
        ASSERT_NE(found, nullptr) << n.name;
        EXPECT_EQ(&found->gameObject(), n.wired) << n.name;
    }
    // The objective panel and the rampage pieces wait for the level to show them; no star is lit.
    EXPECT_FALSE(hud->objectivePanel->activeSelf());
    EXPECT_FALSE(hud->rampageKillImage->activeSelf());
    EXPECT_FALSE(hud->killCivilians->activeSelf());
    for (const auto& s : hud->stars) EXPECT_FALSE(s->activeSelf());
    // The OK button sits inside the objective panel, so hiding the panel hides it.
    EXPECT_TRUE(hud->okButton->transform().IsChildOf(hud->objectivePanel->transform()));
}

TEST_F(InGameUiTest, ViolenceStarsLightInOrder) {
    // The order goes up and down, because stars must also go out: from 3 to 1 the second and third
    // have to turn off. With 2 lit, indexes 0 and 1 are on and index 2 is off.
    for (int lit : {0, 2, 3, 1}) {
        hud->SetViolenceStars(lit);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(hud->stars[static_cast<size_t>(i)]->activeSelf(), i < lit) << lit;
    }
}

TEST_F(InGameUiTest, WithoutCombatOnlyTheCashIsLeftAndLeadsTheStats) {
    // Built on an object of its own, so that both HUDs exist together and their layouts can be
    // compared directly.
    InGameUI* calm = BuildInGameUI({.controlSet = ControlSet::Vehicle, .combat = false}, Make("Calm"));
    Transform& fighting = hud->transform();
    Transform& quiet = calm->transform();
    for (const char* name : {"HealthText", "HealthTextIcon", "KillsText", "KillsTextIcon", "Stars"}) {
        EXPECT_TRUE(fighting.FindDeep(name)->gameObject().activeSelf()) << name;
        EXPECT_FALSE(quiet.FindDeep(name)->gameObject().activeSelf()) << name;
    }
    // activeSelf reads the button's own flag. The fixture's HUD starts on foot, so asking about
    // the whole hierarchy would mix in whether the button's set is showing.
    EXPECT_TRUE(hud->button(HudButton::GetOut)->gameObject().activeSelf());
    EXPECT_FALSE(calm->button(HudButton::GetOut)->gameObject().activeSelf());
    // Here the whole hierarchy counts: the cash must really be visible, with no hidden parent
    // above it.
    EXPECT_TRUE(calm->cashText->gameObject().activeInHierarchy());
    // The cash takes the health's place at the front of a panel cut to fit it.
    for (const auto& [cash, health] :
         {std::pair{"CashText", "HealthText"}, {"CashTextIcon", "HealthTextIcon"}})
        EXPECT_EQ(RectTransform::Of(quiet.FindDeep(cash)->gameObject()).anchoredPosition(),
                  RectTransform::Of(fighting.FindDeep(health)->gameObject()).anchoredPosition())
            << cash;
    EXPECT_LT(RectTransform::Of(quiet.FindDeep("StatsPanel")->gameObject()).sizeDelta().x,
              RectTransform::Of(fighting.FindDeep("StatsPanel")->gameObject()).sizeDelta().x);
}

TEST_F(InGameUiTest, MiniMapHidesAndShows) {
    EXPECT_TRUE(hud->miniMapShown());
    hud->ShowMiniMap(false);
    EXPECT_FALSE(hud->miniMapObject->activeInHierarchy());
    EXPECT_FALSE(hud->miniMapShown());
    hud->ShowMiniMap(true);
    EXPECT_TRUE(hud->miniMapShown());
}

TEST_F(ControlSetTest, ExactlyOneSetShows) {
    EXPECT_EQ(hud->controlSet(), ControlSet::OnFoot) << "the player starts on foot";
    // The picks move both ways through the sets and end with 3 twice, since picking the set
    // already on show must leave it showing.
    for (int pick : {3, 0, 2, 1, 3, 3}) {
        hud->ShowControlSet(pick);
        EXPECT_EQ(hud->controlSet(), pick);
        int shown = 0;
        for (int s : kSets) {
            GameObject* set = hud->ControlSetObject(s);
            ASSERT_NE(set, nullptr);
            // Two checks work together here: any set found active must be the picked one, and the
            // count after the loop must be 1, which also catches the case where nothing shows.
            if (set->activeInHierarchy()) {
                ++shown;
                EXPECT_EQ(s, pick);
            }
        }
        EXPECT_EQ(shown, 1) << "set " << pick;
        // Only the on-foot set shows the walking joystick's area.
        const bool joystick = pick == ControlSet::OnFoot;
        EXPECT_EQ(hud->joystickArea->gameObject().activeInHierarchy(), joystick) << "set " << pick;
        // Every button of the shown set is usable, every other set's button hidden.
        for (size_t i = 0; i < kHudButtonCount; ++i) {
            const int set = HudButtonControlSet(ButtonAt(i));
            // A button that belongs to no set is left out, as switching sets does not decide
            // whether it is usable.
            if (set == ControlSet::None) continue;
            EXPECT_EQ(hud->buttons[i]->isActiveAndEnabled(), set == pick) << HudButtonName(ButtonAt(i));
        }
    }
}

TEST_F(ControlSetTest, NoneHidesAllAndABadIndexChangesNothing) {
    hud->ShowControlSet(ControlSet::None);
    for (int s : kSets) EXPECT_FALSE(hud->ControlSetObject(s)->activeSelf());
    EXPECT_FALSE(hud->joystickArea->gameObject().activeSelf());
    EXPECT_EQ(hud->controlSet(), ControlSet::None);

    // A real set is put up first, so that a bad index which cleared or replaced it would be
    // noticed.
    hud->ShowControlSet(ControlSet::Boat);
    LogCapture log;
    hud->ShowControlSet(4);
    hud->ShowControlSet(-2);
    EXPECT_EQ(hud->controlSet(), ControlSet::Boat);
    EXPECT_TRUE(hud->ControlSetObject(ControlSet::Boat)->activeSelf());
    EXPECT_TRUE(log.Contains("InGameUI: no control set 4"));
}

TEST_F(HudButtonsTest, EveryButtonHasItsNameAndAccessor) {
    // Listed in enum order, because entry i is compared with button i. The static_assert stops the
    // build when a button is added without a name here, and the loop catches names in the wrong
    // order.
    const char* expected[] = {"AccelButton",     "BrakeButton",      "LeftButton",       "RightButton",
                              "HandBrakeButton", "GetOutButton",     "CameraButton",     "ShiftButton",
                              "GetInButton",     "JumpButton",       "PunchButton",      "KickButton",
                              "SwordButton",     "FlyButton",        "BoatForward",      "BoatBack",
                              "BoatLeft",        "BoatRight",        "BoatGetOutButton", "HeliUp",
                              "HeliDown",        "HeliForward",      "HeliBack",         "HeliLeft",
                              "HeliRight",       "HeliGetOutButton", "PauseButton",      "OkButton"};
    static_assert(std::size(expected) == kHudButtonCount);
    for (size_t i = 0; i < kHudButtonCount; ++i) {
        const HudButton id = ButtonAt(i);
        EXPECT_EQ(HudButtonName(id), expected[i]);
        Button* b = hud->button(id);
        ASSERT_NE(b, nullptr) << expected[i];
        EXPECT_EQ(b->name(), expected[i]);
        // The accessor, the lookup by name and the search through the tree must all lead to the
        // same button.
        EXPECT_EQ(hud->FindButton(expected[i]), b);
        // The scene finds it by name under the canvas, in the set the button belongs to.
        Transform* found = hud->transform().FindDeep(expected[i]);
        ASSERT_NE(found, nullptr) << expected[i];
        EXPECT_EQ(found->gameObject().GetComponent<Button>(), b);
        const int set = HudButtonControlSet(id);
        // Hiding a set's object hides what lies below it, so a button placed elsewhere would stay
        // on screen after a switch.
        if (set != ControlSet::None) {
            EXPECT_TRUE(found->IsChildOf(hud->ControlSetObject(set)->transform()));
        }
    }
    EXPECT_EQ(hud->FindButton("NoSuchButton"), nullptr);
}

TEST_F(HudButtonsTest, EveryButtonPressesAndReleasesUnderAFinger) {
    std::array<Probe, kHudButtonCount> probes;
    // Attach stores the probe's own address in the listeners, so the probes must stay where they
    // are while events can arrive. A fixed array never moves its elements.
    for (size_t i = 0; i < kHudButtonCount; ++i) probes[i].Attach(hud->buttons[i].Get());

    for (size_t i = 0; i < kHudButtonCount; ++i) {
        const HudButton id = ButtonAt(i);
        const int set = HudButtonControlSet(id);
        // A button without a set is tested under whichever set the round before left showing.
        if (set != ControlSet::None) hud->ShowControlSet(set);
        // The open panel takes touches meant for the controls, so it is open for its own button's
        // round and closed for the others.
        hud->objectivePanel->SetActive(id == HudButton::Ok);
        // Newly shown objects need a layout pass before their centre can be read.
        Frames(1);
        const Vector2 at = CentreOf(hud->buttons[i].Get());
        // Feeding a touch only hands it to the input, and the frame after it delivers the events.
        // Down and Up carry the same id so that they count as one finger.
        Finger(7, TouchAction::Down, at);
        Frames(1);
        EXPECT_EQ(probes[i].down, 1) << HudButtonName(id);
        EXPECT_EQ(probes[i].up, 0) << HudButtonName(id);
        EXPECT_TRUE(hud->buttons[i]->isPressed()) << HudButtonName(id);
        Finger(7, TouchAction::Up, at);
        Frames(1);
        EXPECT_EQ(probes[i].up, 1) << HudButtonName(id);
        EXPECT_EQ(probes[i].clicks, 1) << HudButtonName(id);
    }
    // Each finger reached only the button under it.
    for (size_t i = 0; i < kHudButtonCount; ++i) EXPECT_EQ(probes[i].down, 1) << HudButtonName(ButtonAt(i));
}

TEST_F(HudButtonsTest, TwoThumbsHoldGasAndSteeringTogether) {
    hud->ShowControlSet(ControlSet::Vehicle);
    Frames(1);
    Probe gas, left;
    gas.Attach(hud->button(HudButton::Accel));
    left.Attach(hud->button(HudButton::Left));
    Finger(1, TouchAction::Down, CentreOf(hud->button(HudButton::Accel)));
    Finger(2, TouchAction::Down, CentreOf(hud->button(HudButton::Left)));
    Frames(3);
    EXPECT_TRUE(hud->button(HudButton::Accel)->isPressed());
    EXPECT_TRUE(hud->button(HudButton::Left)->isPressed());
    // The ids keep the thumbs apart: lifting finger 2 must release the button that finger 2
    // pressed and leave finger 1's hold alone.
    Finger(2, TouchAction::Up, CentreOf(hud->button(HudButton::Left)));
    Frames(1);
    EXPECT_EQ(left.up, 1);
    EXPECT_EQ(gas.up, 0) << "the gas is still held";
    EXPECT_TRUE(hud->button(HudButton::Accel)->isPressed());
    Finger(1, TouchAction::Up, CentreOf(hud->button(HudButton::Accel)));
    Frames(1);
    EXPECT_EQ(gas.up, 1);
    // Still 1 after three held frames, since a press is reported once and not once a frame.
    EXPECT_EQ(left.down, 1);
}

TEST_F(HudButtonsTest, SwitchingSetsReleasesAHeldButton) {
    hud->ShowControlSet(ControlSet::Vehicle);
    Frames(1);
    Probe gas;
    gas.Attach(hud->button(HudButton::Accel));
    Finger(1, TouchAction::Down, CentreOf(hud->button(HudButton::Accel)));
    Frames(1);
    ASSERT_EQ(gas.down, 1);
    // Getting out while the gas is held must not leave the throttle stuck on.
    hud->ShowControlSet(ControlSet::OnFoot);
    // No frame has run since the switch, so the release has to be raised inside ShowControlSet
    // itself.
    EXPECT_EQ(gas.up, 1);
    Finger(1, TouchAction::Up, {0, 0});
    Frames(1);
    // The finger really lifts only now, and that must not raise a second release for a button
    // already let go.
    EXPECT_EQ(gas.up, 1);
}

TEST_F(HudButtonsTest, TheObjectivePanelTakesTouchesMeantForTheControls) {
    Probe jump;
    jump.Attach(hud->button(HudButton::Jump));
    hud->objectivePanel->SetActive(true);
    Frames(1);
    const Vector2 at = CentreOf(hud->button(HudButton::Jump));
    Finger(1, TouchAction::Down, at);
    Frames(1);
    Finger(1, TouchAction::Up, at);
    Frames(1);
    EXPECT_EQ(jump.down, 0);
    // The same tap at the same point must work once the panel is closed, which shows that the
    // panel, and not a wrong position, stopped the first one.
    hud->objectivePanel->SetActive(false);
    Frames(1);
    Finger(1, TouchAction::Down, at);
    Frames(1);
    EXPECT_EQ(jump.down, 1);
    // Lift it again: a press still held at tear-down is released then, after `jump` is gone.
    Finger(1, TouchAction::Up, at);
    Frames(1);
}

TEST_F(HudLayoutTest, ThumbControlsStayApartInTheLowerCornersAndOnScreen) {
    // This equals the canvas's reference resolution, so one canvas unit is one pixel in the
    // numbers below.
    const Rect screen(0, 0, 1280, 720);
    // The middle of the screen belongs to the game.
    const Rect middle(400, 160, 480, 360);
    for (int s : kSets) {
        hud->ShowControlSet(s);
        Frames(1);
        std::vector<std::pair<std::string, Rect>> rects;
        for (size_t i = 0; i < kHudButtonCount; ++i)
            if (HudButtonControlSet(ButtonAt(i)) == s)
                rects.emplace_back(hud->buttons[i]->name(), ScreenRectOf(hud->buttons[i].Get()));
        rects.emplace_back("PauseButton", ScreenRectOf(hud->button(HudButton::Pause)));
        rects.emplace_back("MiniMap", RectTransform::Of(*hud->miniMapObject).ScreenRect());
        if (hud->joystickArea->gameObject().activeInHierarchy())
            rects.emplace_back("JoystickArea", hud->joystickArea->ScreenRect());
        for (size_t a = 0; a < rects.size(); ++a) {
            const auto& [name, r] = rects[a];
            EXPECT_GE(r.xMin(), screen.xMin()) << name;
            EXPECT_LE(r.xMax(), screen.xMax()) << name;
            EXPECT_GE(r.yMin(), screen.yMin()) << name;
            EXPECT_LE(r.yMax(), screen.yMax()) << name;
            // The middle box runs from x 400 to 880 and y 160 to 520, which leaves 400 pixels free
            // on either side for the thumbs.
            EXPECT_FALSE(Overlap(r, middle)) << name << " covers the middle";
            // Starting at a + 1 compares each pair once and never a rectangle with itself.
            for (size_t b = a + 1; b < rects.size(); ++b) {
                EXPECT_FALSE(Overlap(r, rects[b].second)) << name << " overlaps " << rects[b].first;
            }
            // These three have met the screen, middle and overlap checks above. The limits on size
            // and height that follow are for the thumb buttons alone.
            if (name == "PauseButton" || name == "MiniMap" || name == "JoystickArea") continue;
            EXPECT_GE(std::min(r.width, r.height), 110.f) << name << " is too small for a thumb";
            // y grows downwards from the top, so the button's upper edge must lie below 216, which
            // is 720 * 0.3.
            EXPECT_GT(r.yMin(), 720 * 0.3f) << name << " sits in the lower part";
        }
    }
}

TEST_F(HudLayoutTest, WideScreensKeepTheButtonSize) {
    // A 20:9 phone: the canvas matches the height, so a thumb button stays the same share of it.
    Screen::Set(2400, 1080, 400);
    Frames(1);
    const Rect r = ScreenRectOf(hud->button(HudButton::Jump));
    // The scale is 1080 / 720 = 1.5, so a button of 140 units is 210 pixels high, and a margin of
    // 30 units puts its right edge at 2400 - 45 = 2355.
    EXPECT_NEAR(r.height, 140 * 1.5f, 1.f);
    EXPECT_NEAR(r.xMax(), 2400 - 30 * 1.5f, 1.f) << "still in the corner";
}

TEST_F(HudLayoutTest, FromFourThreeToTwentyOneNineNothingOverlapsAndAllStaysInTheSafeArea) {
    // Everything the HUD can show at once: the rampage's counter and banner, lit stars, each control set.
    hud->rampageKillImage->SetActive(true);
    hud->killCivilians->SetActive(true);
    hud->SetViolenceStars(3);
    Transform& root = hud->transform();
    for (const test::ScreenCase& c : test::ScreenCases()) {
        // Adds the case's name to any failure inside this round, since the same checks repeat for
        // each screen.
        SCOPED_TRACE(test::CaseName(c));
        Screen::Set(c.width, c.height, 300);
        Screen::SetSafeAreaInsets(c.insets);
        for (int set : kSets) {
            hud->ShowControlSet(set);
            // Set on every round, true or false, so that the prompt shown on foot does not linger
            // into the next set.
            hud->ShowEntryPrompt(set == ControlSet::OnFoot);
            Frames(1);
            std::vector<test::Piece> pieces;
            for (const char* name : {"StatsPanel", "RampageKillImage", "KillCivilians", "Stars", "MiniMap"})
                pieces.push_back(test::PieceOf(root.FindDeep(name)->gameObject()));
            for (size_t i = 0; i < kHudButtonCount; ++i) {
                const int owner = HudButtonControlSet(ButtonAt(i));
                // Pause is let in by name, as it shows beside each set without being owned by the
                // one on show.
                if (owner == set || ButtonAt(i) == HudButton::Pause)
                    pieces.push_back(test::PieceOf(hud->buttons[i]->gameObject()));
            }
            if (hud->joystickArea->gameObject().activeInHierarchy())
                pieces.push_back(test::PieceOf(hud->joystickArea->gameObject()));
            // The speedometer shows with the vehicle set, the get-in key on foot.
            if (set == ControlSet::Vehicle)
                pieces.push_back(test::PieceOf(root.FindDeep("Speedometer")->gameObject()));
            if (hud->entryPromptShown()) pieces.push_back(test::PieceOf(*hud->entryPrompt));
            // The helicopter's turn buttons and the joystick take turns by control scheme.
            EXPECT_TRUE(test::ApartAndInside(pieces, test::SafeAreaRect(),
                                             [](const auto& a, const auto& b) {
                                                 // Names the one overlap that is allowed. It is
                                                 // matched one way round, with the helicopter button
                                                 // as a and the joystick as b, which is the order
                                                 // they were added to pieces.
                                                 return (a == "HeliLeft" || a == "HeliRight") &&
                                                        b == "JoystickArea";
                                             }))
                << "control set " << set;
        }
        // Checked once a screen and not once a set, because the banner stays up whichever controls
        // show. What can change its fit is the size of the screen.
        Text* banner = hud->killCivilians->GetComponentInChildren<Text>();
        ASSERT_NE(banner, nullptr);
        EXPECT_TRUE(test::FitsItsBox(*banner));
    }
}

}  // namespace
