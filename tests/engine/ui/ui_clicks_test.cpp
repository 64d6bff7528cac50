// The test-support click goes through the event system, so it cannot press what a player could not.
#include "support/ui_clicks.h"

#include <functional>

#include "ui_fixture.h"

namespace sky::test {
namespace {

class UiClicksTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        button = MakeButton("Play", {200, 80});
        button->onClick.AddListener([this] { ++clicks; });
        Frames(1);  // lay out
    }
    bool ClickPlay() {
        // The qualified name is needed because the fixture's own Click(Vector2) would otherwise
        // hide the free function.
        return sky::test::Click(*button, [this](int n) { Frames(n); });
    }

    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(UiClicksTest, AVisibleButtonIsClickedOnce) {
    EXPECT_TRUE(ClickPlay());
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiClicksTest, AButtonUnderAnotherPanelCannotBeClicked) {
    // Both are centred on the canvas, so the 400x300 panel covers the whole 200x80 button.
    Image* panel = MakeImage({400, 300});  // drawn later, so on top
    Frames(1);
    EXPECT_FALSE(ClickPlay());
    EXPECT_EQ(clicks, 0);
    panel->gameObject().SetActive(false);
    Frames(1);
    EXPECT_TRUE(ClickPlay());
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiClicksTest, AHiddenOrDisabledButtonCannotBeClicked) {
    struct Case {
        const char* name;
        std::function<void(Button&)> spoil;
    } cases[] = {
        {"inactive", [](Button& b) { b.gameObject().SetActive(false); }},
        {"not interactable", [](Button& b) { b.SetInteractable(false); }},
        {"in a locked group",
         [](Button& b) { b.gameObject().AddComponent<CanvasGroup>()->interactable = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets its own button, placed over the fixture's Play button at the canvas
        // centre.
        Button* b = MakeButton(c.name, {200, 80});
        int pressed = 0;
        b->onClick.AddListener([&] { ++pressed; });
        c.spoil(*b);
        Frames(1);
        // The result is ignored here; what counts is that the listener did not run.
        sky::test::Click(*b, [this](int n) { Frames(n); });
        EXPECT_EQ(pressed, 0);
        // Removed within the round, so it cannot lie over the next case's button, and its
        // listener, which holds a reference to this round's counter, is not left in the scene.
        Destroy(b->gameObject());
        Frames(1);
    }
}

}  // namespace
}  // namespace sky::test
