/*
 * Runs the settings screen's start-up against a probe menu that logs the music switches it
 * receives. A case builds the screen through MakeSettings, lets one frame pass so Start runs, then
 * reads the toggle and the probe's log. The stored Sound key decides the state wanted of the music
 * toggle, and the menu hears of it through the toggle's change event, so a toggle already in that
 * state yields no call. Later cases take away the menu or the toggle, before Start or after it,
 * and expect the screen to carry on.
 */
#include "game/audio/sounds_setting.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/store/prefs.h"
#include "engine/ui/ui_factory.h"
#include "game/core/prefs_keys.h"
#include "support/engine_fixture.h"

namespace sky::test {
namespace {

// Stands in for the main menu: records every value its music switch is given.
class MenuProbe : public MusicSwitch {
public:
    std::vector<bool> calls;
    // The log keeps order and repeats, so a test can tell one call from two and see which value
    // came last.
    void ChangeMusicSettings(bool Change) override { calls.push_back(Change); }
};

class SoundsSettingTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        canvas = ui::CreateCanvas();
        menu = Make("MainMenu")->AddComponent<MenuProbe>();
    }

    // Build the settings screen: its music toggle set up on or off, the component beside it.
    SoundsSetting* MakeSettings(bool toggleOn) {
        // The scope holds back waking until the function returns, so the component already has
        // both toggles when it first runs. Start still waits for the next frame.
        Engine::BuildScope scope;
        music = ui::CreateToggle("MusicToggle", &canvas->transform(), {80, 40}, toggleOn);
        auto* s = Make("Settings")->AddComponent<SoundsSetting>();
        s->Music = music;
        s->Sound = ui::CreateToggle("SoundToggle", &canvas->transform(), {80, 40}, true);
        return s;
    }

    Canvas* canvas = nullptr;
    MenuProbe* menu = nullptr;
    Toggle* music = nullptr;
};

// No Sound key is stored here, and that leaves music wanted on: the off toggle is switched on, and
// that change is what sends the single true to the menu.
TEST_F(SoundsSettingTest, StartFindsTheMenuAndTurnsAnOffToggleOnThroughIt) {
    SoundsSetting* s = MakeSettings(false);
    EXPECT_TRUE(menu->calls.empty());  // nothing before Start
    Frames(1);
    EXPECT_EQ(s->mainmenuscipt_, menu);
    EXPECT_TRUE(music->isOn());
    EXPECT_EQ(menu->calls, std::vector<bool>{true});
}

TEST_F(SoundsSettingTest, AToggleAlreadyOnCallsNothingAtStart) {
    MakeSettings(true);
    Frames(1);
    EXPECT_TRUE(music->isOn());
    EXPECT_TRUE(menu->calls.empty());
}

// Any non-zero value, negative included, wants the toggle off. With Sound 1, a toggle that is on
// goes off and the menu gets false, while one already off stays put and sends nothing. With Sound
// 0, an off toggle goes on and sends true.
TEST_F(SoundsSettingTest, NonZeroSoundKeySetsTheToggleOff) {
    struct Case {
        int sound;
        bool toggleOn;
        bool expectOn;
        std::vector<bool> calls;
    } cases[] = {{1, true, false, {false}},
                 {-3, true, false, {false}},
                 {1, false, false, {}},
                 {0, false, true, {true}}};
    for (const Case& c : cases) {
        Prefs::SetInt(prefs_keys::Sound, c.sound);
        menu->calls.clear();
        SoundsSetting* s = MakeSettings(c.toggleOn);
        Frames(1);
        EXPECT_EQ(music->isOn(), c.expectOn) << "Sound " << c.sound << " toggle " << c.toggleOn;
        EXPECT_EQ(menu->calls, c.calls) << "Sound " << c.sound << " toggle " << c.toggleOn;
        // The old screen and its music toggle go before the next case, and the extra frame lets
        // their destruction finish.
        Destroy(s->gameObject());
        Destroy(music->gameObject());
        Frames(1);
    }
}

TEST_F(SoundsSettingTest, TheMenuBecomesTheOnlyListenerAndGetsEveryLaterTap) {
    SoundsSetting* s = MakeSettings(true);
    int stale = 0;
    // Added before the frame that runs Start, so this listener is among those Start clears when it
    // connects the menu.
    music->onValueChanged.AddListener([&](bool) { ++stale; });
    Frames(1);
    EXPECT_EQ(music->onValueChanged.listenerCount(), 1u);
    music->SetIsOn(false);
    music->SetIsOn(true);
    music->SetIsOn(true);  // no change, no call
    EXPECT_EQ(stale, 0);
    EXPECT_EQ(menu->calls, (std::vector<bool>{false, true}));
    (void)s;
}

TEST_F(SoundsSettingTest, StartRunsOncePerVisitNotPerActivation) {
    SoundsSetting* s = MakeSettings(false);
    Frames(1);
    s->gameObject().SetActive(false);
    // The toggle hangs under the canvas, not under the settings object, so it still reports to the
    // menu while the screen is inactive. That gives the false in the log; a second Start would
    // switch it back on and add another true.
    music->SetIsOn(false);
    s->gameObject().SetActive(true);
    Frames(1);
    EXPECT_FALSE(music->isOn());  // not set again
    EXPECT_EQ(menu->calls, (std::vector<bool>{true, false}));
}

TEST_F(SoundsSettingTest, WithoutAMenuTheToggleStillWorksSilently) {
    Destroy(menu->gameObject());
    // The destroyed menu must be gone before the screen's Start searches for one.
    Frames(1);
    SoundsSetting* s = MakeSettings(false);
    Frames(1);
    EXPECT_FALSE(s->mainmenuscipt_);
    EXPECT_TRUE(music->isOn());
    music->SetIsOn(false);  // no menu to call: nothing happens
    EXPECT_FALSE(music->isOn());
}

TEST_F(SoundsSettingTest, AMenuRemovedLaterIsNotCalled) {
    MakeSettings(true);
    Frames(1);
    Destroy(menu->gameObject());
    Frames(1);
    music->SetIsOn(false);  // must not reach the destroyed menu
    EXPECT_FALSE(music->isOn());
}

TEST_F(SoundsSettingTest, AMissingToggleIsSkipped) {
    // Never set up, or set up but gone by the time the screen first shows.
    for (bool setUpThenGone : {false, true}) {
        SoundsSetting* s = MakeSettings(false);
        Toggle* given = music;
        s->gameObject().SetActive(false);  // hold Start back until the toggle is gone
        if (setUpThenGone)
            Destroy(given->gameObject());
        else
            s->Music.Reset();
        Frames(1);
        s->gameObject().SetActive(true);
        Frames(1);
        EXPECT_EQ(s->mainmenuscipt_, menu) << "Start ran and still found the menu";
        EXPECT_TRUE(menu->calls.empty()) << setUpThenGone;
        // The old toggle may be read only when it was merely unassigned; in the other pass it has
        // been destroyed and the raw pointer is stale.
        if (!setUpThenGone) {
            EXPECT_FALSE(given->isOn()) << "a toggle it was not given is left alone";
        }
        Destroy(s->gameObject());
        Frames(1);
    }
}

}  // namespace
}  // namespace sky::test
