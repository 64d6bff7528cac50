/*
 * Drives the EventSystem with simulated mouse, touch and focus input and checks which objects hear
 * of it. Input is fed at screen positions, Frames lets the engine process it, and the tests then
 * read counters filled by button listeners, event triggers or drag handlers. The fixture's two
 * buttons and their probes are shared by the tests, which add overlapping graphics, canvases or
 * groups where needed. A theme running through them is that a press is matched by one release,
 * even when the button vanishes or the press is cancelled, while a click needs more than that.
 */
#include "engine/core/scene_manager.h"
#include "engine/ui/event_trigger.h"
#include "ui_fixture.h"

using namespace sky;
using sky::test::Near;
using sky::test::UiFixture;

namespace {

// Counts a button's events and keeps the hold flag a hold-to-act control would.
struct Probe {
    int clicks = 0, downs = 0, ups = 0;
    bool held = false;
    // The listeners capture this, so the probe has to stay at the same address for as long as the
    // button may still raise events. The flag held follows the latest press or release and does
    // not count fingers.
    void Attach(Button* b) {
        b->onClick.AddListener([this] { ++clicks; });
        b->onPointerDown.AddListener([this] {
            ++downs;
            held = true;
        });
        b->onPointerUp.AddListener([this] {
            ++ups;
            held = false;
        });
    }
};

// Gives each test two fresh buttons with a probe attached to each, so the counters start from
// zero.
class EventSystemTest : public UiFixture {
protected:
    // Two 200x100 buttons: A left of centre, B right of it, with a 100-unit gap.
    void SetUp() override {
        UiFixture::SetUp();
        a = MakeButton("A", {200, 100}, {-150, 0});
        b = MakeButton("B", {200, 100}, {150, 0});
        pa.Attach(a);
        pb.Attach(b);
        Frames(1);
    }
    Button *a = nullptr, *b = nullptr;
    Probe pa, pb;
    // Button positions are offsets from the screen centre (640, 360), so A at -150 is centred on x
    // 490 and B at 150 on 790. A covers x 390 to 590 and B 690 to 890, which leaves 640 in the
    // gap.
    const Vector2 atA{490, 360}, atB{790, 360}, between{640, 360};
};

TEST_F(EventSystemTest, ClickWhenReleasedOverTheSameButton) {
    Click(atA);
    EXPECT_EQ(pa.clicks, 1);
    EXPECT_EQ(pb.clicks, 0);
    // Pressed on A, released on B: neither clicks.
    MouseDown(atA);
    Frames(1);
    MouseUp(atB);
    Frames(1);
    EXPECT_EQ(pa.clicks, 1);
    EXPECT_EQ(pb.clicks, 0);
    // Pressed on A, dragged off and back: a click.
    MouseDown(atA);
    Frames(1);
    MouseTo(between);
    Frames(1);
    // Still inside A, though not at the point of the press: a click needs the same button, not the
    // same position.
    MouseUp({480, 350});
    Frames(1);
    EXPECT_EQ(pa.clicks, 2);
    // Pressed on empty space, released on A: no click.
    MouseDown(between);
    Frames(1);
    MouseUp(atA);
    Frames(1);
    EXPECT_EQ(pa.clicks, 2);
}

// The button that took the press also gets the release, wherever the pointer is by then. Letting
// go outside it gives the release but no click.
TEST_F(EventSystemTest, PressAndReleaseComeInPairs) {
    MouseDown(atA);
    Frames(1);
    EXPECT_TRUE(pa.held);
    EXPECT_TRUE(a->isPressed());
    Frames(5);
    EXPECT_EQ(pa.downs, 1) << "one press for a held button";
    MouseTo(between);  // sliding off keeps the press; the release still comes to A
    Frames(1);
    EXPECT_TRUE(pa.held);
    MouseUp(between);
    Frames(1);
    EXPECT_FALSE(pa.held);
    EXPECT_EQ(pa.ups, 1);
    EXPECT_EQ(pa.clicks, 0);
}

// A control that acts while held would stay stuck on if its button went away without a release.
// Each case takes the button away in a different manner and expects exactly one release.
TEST_F(EventSystemTest, ReleaseFiresWhenAHeldButtonGoesAway) {
    struct Case {
        const char* what;
        std::function<void(Button*)> act;
    };
    const Case cases[] = {
        {"deactivated", [](Button* x) { x->gameObject().SetActive(false); }},
        {"made non-interactable", [](Button* x) { x->SetInteractable(false); }},
        {"disabled", [](Button* x) { x->SetEnabled(false); }},
        {"destroyed", [](Button* x) { Destroy(x->gameObject()); }},
    };
    for (const Case& c : cases) {
        // All cases use the same spot, clear of A and B. The new button is a later sibling, so it
        // lies over any button an earlier case left standing.
        Button* x = MakeButton(c.what, {100, 100}, {0, 250});
        Probe p;
        p.Attach(x);
        Frames(1);
        const Vector2 at = CentreOf(x);
        MouseDown(at);
        Frames(1);
        ASSERT_TRUE(p.held) << c.what;
        c.act(x);
        Frames(1);
        EXPECT_FALSE(p.held) << c.what;
        EXPECT_EQ(p.ups, 1) << c.what;
        // The real release arrives after the button has already had its own, so it must add
        // neither a second release nor a click.
        MouseUp(at);
        Frames(1);
        EXPECT_EQ(p.ups, 1) << c.what << ": no second release";
        EXPECT_EQ(p.clicks, 0) << c.what;
    }
}

TEST_F(EventSystemTest, GroupTurningNonInteractableReleasesAtNextFrame) {
    CanvasGroup* g = a->gameObject().AddComponent<CanvasGroup>();
    MouseDown(atA);
    Frames(1);
    ASSERT_TRUE(pa.held);
    // This is a plain field write on the group, not a call on the button. The release is therefore
    // expected once the next frame has run.
    g->interactable = false;
    Frames(1);
    EXPECT_FALSE(pa.held);
    MouseUp(atA);
    Frames(1);
    EXPECT_EQ(pa.clicks, 0);
}

TEST_F(EventSystemTest, NonInteractableButtonsNeitherPressNorClick) {
    a->SetInteractable(false);
    Click(atA);
    EXPECT_EQ(pa.downs, 0);
    EXPECT_EQ(pa.clicks, 0);
    EXPECT_EQ(a->currentState(), SelectionState::Disabled);
    // A group on the button's own object switches it off without touching the button's own
    // setting, so setting the flag back is enough to make clicks work again.
    CanvasGroup* g = b->gameObject().AddComponent<CanvasGroup>();
    g->interactable = false;
    Click(atB);
    EXPECT_EQ(pb.clicks, 0);
    g->interactable = true;
    Click(atB);
    EXPECT_EQ(pb.clicks, 1);
}

TEST_F(EventSystemTest, TopMostOfOverlappingButtonsGetsThePointer) {
    Button* over = MakeButton("Over", {200, 100}, {-100, 0});  // later sibling: drawn over A's right half
    Probe po;
    po.Attach(over);
    Frames(1);
    // Over covers x 440 to 640 and A covers 390 to 590, so 560 lies in both while 400 lies in A
    // alone.
    Click({560, 360});  // inside both
    EXPECT_EQ(po.clicks, 1);
    EXPECT_EQ(pa.clicks, 0);
    Click({400, 360});  // only A
    EXPECT_EQ(pa.clicks, 1);
    // Moving A last puts it on top.
    a->transform().SetAsLastSibling();
    Frames(1);
    Click({560, 360});
    EXPECT_EQ(pa.clicks, 2);
    EXPECT_EQ(po.clicks, 1);
}

TEST_F(EventSystemTest, HigherSortOrderCanvasIsOnTop) {
    Canvas* popUp = ui::CreateCanvas("PopUp", 10);
    // Covers the whole 1280x720 screen. It has no click handler, yet as the topmost graphic it
    // still keeps the pointer from the buttons on the canvas below.
    Image* shade = ui::CreateImage("Shade", &popUp->transform(), {1280, 720}, Color(0, 0, 0, 0.5f));
    Frames(1);
    Click(atA);
    EXPECT_EQ(pa.clicks, 0) << "the pop-up's backdrop swallows the click";
    EXPECT_EQ(EventSystem::current().RaycastTop(atA), &shade->gameObject());
    // The image stays in place but no longer counts as a hit, so the same click now reaches A.
    shade->raycastTarget = false;
    Frames(1);
    Click(atA);
    EXPECT_EQ(pa.clicks, 1);
}

TEST_F(EventSystemTest, BlocksRaycastsFalseLetsThePointerThrough) {
    // Same size and place as A and created later, so without the group setting below it would take
    // the click.
    Button* over = MakeButton("Over", {200, 100}, {-150, 0});
    Probe po;
    po.Attach(over);
    CanvasGroup* g = over->gameObject().AddComponent<CanvasGroup>();
    g->blocksRaycasts = false;
    Frames(1);
    Click(atA);
    EXPECT_EQ(pa.clicks, 1);
    EXPECT_EQ(po.clicks, 0);
    // A group's alpha 0 still blocks: invisible is not the same as see-through.
    g->blocksRaycasts = true;
    g->alpha = 0;
    Frames(1);
    Click(atA);
    EXPECT_EQ(po.clicks, 1);
    EXPECT_EQ(pa.clicks, 1);
}

// The raycast reports the icon, which has no click handler of its own, and the event then goes up
// to the parent button.
TEST_F(EventSystemTest, ChildGraphicPassesEventsToTheButton) {
    Image* icon = MakeImage({40, 40}, {0, 0}, &a->transform());
    Frames(1);
    EXPECT_EQ(EventSystem::current().RaycastTop(atA), &icon->gameObject());
    Click(atA);
    EXPECT_EQ(pa.clicks, 1);
}

// Each finger id carries its own press, so lifting one must not release the button held by the
// other.
TEST_F(EventSystemTest, TwoFingersHoldTwoButtons) {
    Finger(7001, TouchAction::Down, atA);
    Frames(1);
    Finger(7002, TouchAction::Down, atB);
    Frames(1);
    EXPECT_TRUE(pa.held);
    EXPECT_TRUE(pb.held);
    EXPECT_EQ(a->currentState(), SelectionState::Pressed);
    EXPECT_EQ(b->currentState(), SelectionState::Pressed);
    // Move and Up are fed within one frame. The finger ends 5 units away on each axis, still
    // inside A, so the release counts as a click.
    Finger(7001, TouchAction::Move, {495, 365});
    Finger(7001, TouchAction::Up, {495, 365});
    Frames(2);
    EXPECT_FALSE(pa.held);
    EXPECT_TRUE(pb.held) << "the other thumb still holds B";
    EXPECT_EQ(pa.clicks, 1);
    EXPECT_EQ(a->currentState(), SelectionState::Normal) << "a lifted finger leaves no highlight";
    Finger(7002, TouchAction::Up, atB);
    Frames(1);
    EXPECT_EQ(pb.clicks, 1);
    EXPECT_EQ(pb.ups, 1);
}

// Presses on one button are merged: the first finger down gives the only press event, and the last
// finger up gives the only release.
TEST_F(EventSystemTest, SecondFingerOnAHeldButtonAddsNoPress) {
    Finger(1, TouchAction::Down, atA);
    Finger(2, TouchAction::Down, {500, 350});
    Frames(1);
    EXPECT_EQ(pa.downs, 1);
    Finger(1, TouchAction::Up, atA);
    Frames(1);
    EXPECT_TRUE(pa.held) << "still held by the second finger";
    Finger(2, TouchAction::Up, {500, 350});
    Frames(1);
    EXPECT_FALSE(pa.held);
    EXPECT_EQ(pa.ups, 1);
}

TEST_F(EventSystemTest, LosingFocusCancelsTouchesWithoutClicks) {
    Finger(5, TouchAction::Down, atA);
    Frames(1);
    // No Up is fed for this finger. Losing focus has to end the touch by itself, as a cancelled
    // press and not as a click.
    Input::FeedFocus(false);
    Frames(1);
    EXPECT_FALSE(pa.held);
    EXPECT_EQ(pa.clicks, 0);
}

TEST_F(EventSystemTest, MouseHoverHighlightsAndPressShowsPressedTint) {
    MouseTo(atA);
    Frames(1);
    EXPECT_EQ(a->currentState(), SelectionState::Highlighted);
    EXPECT_EQ(a->targetGraphic->tint(), a->colors.highlightedColor);
    MouseDown(atA);
    Frames(1);
    EXPECT_EQ(a->currentState(), SelectionState::Pressed);
    EXPECT_EQ(a->targetGraphic->tint(), a->colors.pressedColor);
    // The draw list carries the tint.
    Color drawn = Color::Clear();
    // Only the x range is tested: 500 falls inside A, and B starts at 690. Later matches overwrite
    // earlier ones, so the color kept is that of the last quad drawn there.
    for (const UiQuad& q : Quads())
        if (q.min.x < 500 && q.max.x > 500) drawn = q.color;
    EXPECT_EQ(drawn, a->colors.pressedColor);
    // The release and the move away are fed in the same frame, so A must end up Normal and not
    // stay Highlighted.
    MouseUp(atA);
    MouseTo(between);
    Frames(1);
    EXPECT_EQ(a->currentState(), SelectionState::Normal);
    EXPECT_FALSE(EventSystem::current().IsPointerOverGameObject());
    MouseTo(atB);
    Frames(1);
    EXPECT_TRUE(EventSystem::current().IsPointerOverGameObject(0));
}

TEST_F(EventSystemTest, TintFadesOverRealTime) {
    // Sets a fade explicitly, since the hover test above expects the final tint after a single
    // frame.
    a->colors.fadeDuration = 0.1f;
    MouseDown(atA);
    Frames(3);  // 0.05 s of 0.1
    const Color mid = a->targetGraphic->tint();
    EXPECT_LT(mid.r, a->colors.normalColor.r);
    EXPECT_GT(mid.r, a->colors.pressedColor.r);
    // Nine frames in all make 0.15 s, past the 0.1 s fade, so the tint must now equal the pressed
    // color exactly.
    Frames(6);
    EXPECT_EQ(a->targetGraphic->tint(), a->colors.pressedColor);
}

TEST_F(EventSystemTest, ClickHandlerMayDestroyItsButton) {
    a->onClick.AddListener([this] { Destroy(a->gameObject()); });
    // Turns false once the object is destroyed. The raw pointer a is stale from then on, so the
    // rest of the test uses only this reference, the probe and a screen position.
    Ref<GameObject> gone = &a->gameObject();
    Click(atA);
    EXPECT_FALSE(gone);
    EXPECT_EQ(pa.clicks, 1);
    Click(atA);  // the place is empty now
    EXPECT_EQ(pa.clicks, 1);
}

// The handler deactivates the parent of the button being clicked. The second click at the same
// point must find nothing, so the count stays at 1.
TEST_F(EventSystemTest, ClickHandlerMayHideItsPanel) {
    RectTransform* panel = ui::CreateRect("Panel", root(), {1280, 720});
    Button* ok = MakeButton("OK", {100, 50}, {0, -200}, &panel->transform());
    int oks = 0;
    ok->onClick.AddListener([&] {
        ++oks;
        panel->gameObject().SetActive(false);
    });
    Frames(1);
    const Vector2 at = CentreOf(ok);
    Click(at);
    Click(at);
    EXPECT_EQ(oks, 1);
}

// Records drag events as a joystick would.
struct DragProbe : Component, IPointerDownHandler, IBeginDragHandler, IDragHandler, IEndDragHandler {
    std::vector<std::string> log;
    // Written only by OnDrag, so it holds the position of the latest drag event and not that of
    // the press or the end.
    Vector2 last{0, 0};
    void OnPointerDown(PointerEventData&) override { log.push_back("down"); }
    void OnBeginDrag(PointerEventData&) override { log.push_back("begin"); }
    void OnDrag(PointerEventData& e) override {
        log.push_back("drag");
        last = e.position;
    }
    void OnEndDrag(PointerEventData&) override { log.push_back("end"); }
};

TEST_F(EventSystemTest, DragBeginsPastTheThresholdAndFollowsTheFinger) {
    Image* pad = MakeImage({300, 300}, {0, 200});
    auto* probe = pad->gameObject().AddComponent<DragProbe>();
    Frames(1);
    const Vector2 c = CentreOf(pad);
    Finger(1, TouchAction::Down, c);
    Frames(1);
    Finger(1, TouchAction::Move, c + Vector2(5, 0));
    Frames(1);
    EXPECT_EQ(probe->log, (std::vector<std::string>{"down"})) << "5 pixels is a shaky tap";
    Finger(1, TouchAction::Move, c + Vector2(30, 0));
    Frames(1);
    // The pad reaches 150 units from its centre, so 300 is well outside it. The log expected below
    // has one begin and two drags, one for each of the two long moves.
    Finger(1, TouchAction::Move, c + Vector2(300, 0));  // off the pad: the drag keeps it
    Frames(1);
    EXPECT_TRUE(Near(probe->last, c + Vector2(300, 0)));
    Finger(1, TouchAction::Up, c + Vector2(300, 0));
    Frames(1);
    EXPECT_EQ(probe->log, (std::vector<std::string>{"down", "begin", "drag", "drag", "end"}));
}

// The button takes the press, but the drag goes to the list behind it, which has the drag
// handlers. When the drag starts, the button gets its release early and loses its chance of a
// click.
TEST_F(EventSystemTest, DraggingAListCancelsTheButtonPressedInIt) {
    Image* list = MakeImage({400, 400});
    auto* scroll = list->gameObject().AddComponent<DragProbe>();
    Button* item = MakeButton("Item", {100, 50}, {0, 0}, &list->transform());
    Probe pi;
    pi.Attach(item);
    Frames(1);
    const Vector2 at = CentreOf(item);
    Finger(1, TouchAction::Down, at);
    Frames(1);
    ASSERT_TRUE(pi.held);
    Finger(1, TouchAction::Move, at + Vector2(0, 40));
    Frames(1);
    EXPECT_FALSE(pi.held) << "the drag took over";
    // The finger returns to the item before lifting. Without the cancelled press this would be a
    // click, so the zero count shows that the drag really dropped it.
    Finger(1, TouchAction::Up, at);
    Frames(1);
    EXPECT_EQ(pi.clicks, 0);
    EXPECT_EQ(scroll->log.back(), "end");
}

// A plain image has no button events, so the trigger supplies them. Press and release switch the
// flag as a hold-to-act pedal would, and the same touch also ends in a click.
TEST_F(EventSystemTest, EventTriggerReportsPointerEvents) {
    Image* pedal = MakeImage({120, 120}, {0, -250});
    auto* trigger = pedal->gameObject().AddComponent<EventTrigger>();
    bool accelerating = false;
    int clicks = 0;
    trigger->onPointerDown.AddListener([&](PointerEventData&) { accelerating = true; });
    trigger->onPointerUp.AddListener([&](PointerEventData&) { accelerating = false; });
    trigger->onPointerClick.AddListener([&](PointerEventData&) { ++clicks; });
    Frames(1);
    const Vector2 at = CentreOf(pedal);
    Finger(3, TouchAction::Down, at);
    Frames(1);
    EXPECT_TRUE(accelerating);
    Finger(3, TouchAction::Up, at);
    Frames(1);
    EXPECT_FALSE(accelerating);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, DoubleClickCounts) {
    int lastCount = 0;
    // The trigger sits on the same object as the Button and hears its clicks too, which gives
    // access to clickCount.
    auto* trigger = a->gameObject().AddComponent<EventTrigger>();
    trigger->onPointerClick.AddListener([&](PointerEventData& e) { lastCount = e.clickCount; });
    Click(atA);
    EXPECT_EQ(lastCount, 1);
    Click(atA);
    EXPECT_EQ(lastCount, 2);
    // A pause of one second breaks the series, so the next click counts from 1 again.
    Seconds(1);
    Click(atA);
    EXPECT_EQ(lastCount, 1);
}

// The held button must get its release before its scene is torn down. Afterwards a and b are
// stale, so only the probe and the event system are consulted.
TEST_F(EventSystemTest, LoadingASceneReleasesHeldButtonsFirst) {
    const int next = SceneManager::RegisterScene("UiNext", [] { ui::CreateCanvas("Next"); });
    MouseDown(atA);
    Frames(1);
    ASSERT_TRUE(pa.held);
    SceneManager::LoadScene(next);
    Frames(1);
    EXPECT_FALSE(pa.held);
    EXPECT_EQ(pa.ups, 1);
    EXPECT_EQ(EventSystem::current().RaycastTop(atA), nullptr) << "the old scene's buttons are gone";
    // The press ended with the old scene, so this late release must not become a click.
    MouseUp(atA);
    Frames(1);
    EXPECT_EQ(pa.clicks, 0);
}

// The icon is a child of A and drawn over it, so it comes first. The list holds the graphics hit,
// not the objects that would handle the event.
TEST_F(EventSystemTest, RaycastAllListsTopMostFirst) {
    Image* icon = MakeImage({40, 40}, {0, 0}, &a->transform());
    Frames(1);
    const auto hits = EventSystem::current().RaycastAll(atA);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0], &icon->gameObject());
    EXPECT_EQ(hits[1], &a->gameObject());
    EXPECT_TRUE(EventSystem::current().RaycastAll(between).empty());
}

}  // namespace
