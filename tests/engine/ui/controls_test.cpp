/*
 * Checks toggles, toggle groups, sliders and the UiEvent they report through. The control tests
 * build a control under the fixture's root, attach a listener that records or counts changes, then
 * drive the control by setter or by simulated pointer input. They compare both the stored value
 * and what the listener heard, because a notification is expected only when the value really
 * changes. Pointer input and drawn output are checked after Frames has run the engine forward. The
 * last test uses a bare UiEvent with no control at all.
 */
#include "ui_fixture.h"

using namespace sky;
using sky::test::Near;
using sky::test::UiFixture;

namespace {

using ToggleTest = UiFixture;
using SliderTest = UiFixture;
using UiEventTest = UiFixture;

TEST_F(ToggleTest, ValueChangedOnlyOnARealChange) {
    Toggle* t = ui::CreateToggle("Sound", root(), {60, 60}, false);
    std::vector<bool> seen;
    t->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    t->SetIsOn(false);
    EXPECT_TRUE(seen.empty());
    t->SetIsOn(true);
    t->SetIsOn(true);
    EXPECT_EQ(seen, (std::vector<bool>{true}));
    // Changes the value silently, so the log stays at one entry. It also leaves the toggle off,
    // which is why the two clicks below report true and then false.
    t->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(t->isOn());
    EXPECT_EQ(seen.size(), 1u);
    Frames(1);
    Click(CentreOf(t));
    Click(CentreOf(t));
    EXPECT_EQ(seen, (std::vector<bool>{true, true, false}));
}

TEST_F(ToggleTest, CheckMarkFollowsTheValue) {
    Toggle* t = ui::CreateToggle("Music", root(), {60, 60}, true);
    // With no fade the tint reaches its end value within the single frame run below, so alpha can
    // be compared exactly with 1 and 0.
    t->colors.fadeDuration = 0;
    Frames(1);
    EXPECT_EQ(t->graphic->tint().a, 1.f);
    // Taken as a baseline while on, so the test depends only on the difference of one quad and not
    // on how many the rest of the toggle draws.
    const size_t onQuads = Quads().size();
    t->SetIsOn(false);
    Frames(1);
    EXPECT_EQ(t->graphic->tint().a, 0.f);
    EXPECT_EQ(Quads().size(), onQuads - 1) << "the check mark draws nothing while off";
}

TEST_F(ToggleTest, GroupKeepsOneOn) {
    auto* group = ui::CreateRect("Modes", root())->gameObject().AddComponent<ToggleGroup>();
    Toggle* easy = ui::CreateToggle("Easy", root(), {60, 60}, true);
    Toggle* medium = ui::CreateToggle("Medium", root(), {60, 60});
    Toggle* hard = ui::CreateToggle("Hard", root(), {60, 60});
    for (Toggle* t : {easy, medium, hard}) t->SetGroup(group);
    int easyChanges = 0;
    easy->onValueChanged.AddListener([&](bool) { ++easyChanges; });
    hard->SetIsOn(true);
    EXPECT_FALSE(easy->isOn());
    EXPECT_TRUE(hard->isOn());
    EXPECT_EQ(easyChanges, 1) << "the one switched off hears of it";
    // allowSwitchOff has not been set yet, so the group refuses to let its only active toggle go
    // off.
    hard->SetIsOn(false);
    EXPECT_TRUE(hard->isOn()) << "the last one on stays on";
    EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{hard}));
    group->allowSwitchOff = true;
    hard->SetIsOn(false);
    EXPECT_FALSE(group->AnyTogglesOn());
    // Gives the group an active toggle again, so that SetAllTogglesOff has something to clear.
    // That call works even with allowSwitchOff false, unlike SetIsOn(false) on the last active
    // toggle.
    medium->SetIsOn(true);
    group->allowSwitchOff = false;
    group->SetAllTogglesOff();
    EXPECT_FALSE(group->AnyTogglesOn());
    // A toggle that joins while on turns the others off.
    easy->SetGroup(nullptr);
    // Easy is outside the group here, so it and medium can both be on until it rejoins.
    easy->SetIsOn(true);
    medium->SetIsOn(true);
    easy->SetGroup(group);
    EXPECT_FALSE(medium->isOn());
}

// Toggle a is on when it is destroyed. Once the frame has run, the group must list only b, with no
// pointer left to the dead toggle.
TEST_F(ToggleTest, DestroyedToggleLeavesItsGroup) {
    auto* group = ui::CreateRect("G", root())->gameObject().AddComponent<ToggleGroup>();
    Toggle* a = ui::CreateToggle("A", root(), {60, 60}, true);
    Toggle* b = ui::CreateToggle("B", root(), {60, 60});
    a->SetGroup(group);
    b->SetGroup(group);
    Destroy(a->gameObject());
    Frames(1);
    b->SetIsOn(true);
    EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{b}));
}

TEST_F(SliderTest, PressAndDragSetTheValue) {
    Slider* s = ui::CreateSlider("Volume", root(), {400, 40});
    std::vector<float> seen;
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    Frames(1);
    // The handle travels over 400 - 40 units: the track is inset by half a handle on each side.
    const Vector2 c = CentreOf(s);
    const float left = c.x - 180;
    // 90 of the 360 units of travel gives 0.25, and 270 gives 0.75 further down. A position of
    // 1000 lies past the end and is held at 1.
    Finger(1, TouchAction::Down, {left + 90, c.y});
    Frames(1);
    EXPECT_NEAR(s->value(), 0.25f, 1e-4f);
    Finger(1, TouchAction::Move, {left + 270, c.y + 30});  // off the bar vertically still drags
    Frames(1);
    EXPECT_NEAR(s->value(), 0.75f, 1e-4f);
    Finger(1, TouchAction::Move, {left + 1000, c.y});
    Frames(1);
    EXPECT_EQ(s->value(), 1.f) << "clamped at the end";
    Finger(1, TouchAction::Up, {left + 1000, c.y});
    Frames(1);
    // The press and the two moves each changed the value. The release came at the position of the
    // last move, so it adds no fourth entry.
    ASSERT_EQ(seen.size(), 3u);
    // The fill spans to the value and the handle sits on it.
    EXPECT_EQ(s->fillRect->anchorMax().x, 1.f);
    EXPECT_EQ(s->handleRect->anchorMin().x, 1.f);
}

TEST_F(SliderTest, WholeNumbersAndRangeClamp) {
    Slider* s = ui::CreateSlider("Level", root(), {400, 40});
    s->minValue = 1;
    s->maxValue = 10;
    s->wholeNumbers = true;
    int changes = 0;
    s->onValueChanged.AddListener([&](float) { ++changes; });
    s->SetValue(4.4f);
    EXPECT_EQ(s->value(), 4.f);
    s->SetValue(3.6f);
    EXPECT_EQ(changes, 1) << "3.6 rounds to the same 4";
    // Below the range, so the value stops at minValue, 1, which is 0 on the normalized scale.
    s->SetValue(-5);
    EXPECT_EQ(s->value(), 1.f);
    EXPECT_EQ(s->normalizedValue(), 0.f);
    // Halfway through 1 to 10 is 1 + 0.5 * 9 = 5.5, which whole numbers turn into 6. The fill
    // follows the rounded value, (6 - 1) / 9, and not the 0.5 passed in.
    s->SetNormalizedValue(0.5f);
    EXPECT_EQ(s->value(), 6.f);
    EXPECT_NEAR(s->fillRect->anchorMax().x, 5.f / 9.f, 1e-5f);
}

// The two kinds of change differ: a listener removed during Invoke is skipped at once, while one
// added during it is not called in that round.
TEST_F(UiEventTest, ListenersAddedOrRemovedDuringInvokeWaitForTheNextOne) {
    UiEvent<int> e;
    std::vector<std::string> log;
    // Captured by reference because the first listener is written before the second one's id
    // exists. The id is filled in before Invoke runs.
    int second = 0;
    e.AddListener([&](int v) {
        log.push_back("first " + std::to_string(v));
        e.RemoveListener(second);
        e.AddListener([&](int w) { log.push_back("late " + std::to_string(w)); });
    });
    second = e.AddListener([&](int v) { log.push_back("second " + std::to_string(v)); });
    e.Invoke(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first 1"}));
    log.clear();
    // Drops both the first listener and the late one it added, so the next Invoke reaches only the
    // listener added below.
    e.RemoveAllListeners();
    e.AddListener([&](int v) { log.push_back("only " + std::to_string(v)); });
    e.Invoke(2);
    EXPECT_EQ(log, (std::vector<std::string>{"only 2"}));
    EXPECT_EQ(e.listenerCount(), 1u);
}

}  // namespace
