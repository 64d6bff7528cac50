/*
 * Checks the health bar that EnemyLocator keeps on the canvas for a character in the world, and
 * the two small components that turn an object towards something. At its start the locator copies
 * its panel onto the canvas tagged "MainCanvas"; from then on each frame places the copy over the
 * character as the camera sees it, or hides it. updateBarValue sets the fill and starts a display
 * time of 2 s, during which the bar fades. Tests therefore run one frame before they touch the
 * bar, and another after a change before they look at where it is.
 */
#include "game/characters/enemy_locator.h"

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_kit.h"
#include "support/case_name.h"
#include "support/engine_fixture.h"

namespace sky::test {
namespace {

// A bar panel as the scenes make it: a backdrop, a "Bar" fill, a CanvasGroup on the panel.
Template BarPanel() {
    // The copy's parts that the tests look at come from here: the group supplies the alpha, and
    // the image named "Bar" has the fill amount.
    return {"HealthBar", [](GameObject& root) {
                RectTransform::Of(root).SetSizeDelta({80, 10});
                root.AddComponent<CanvasGroup>();
                ui::Image(&root.transform(), {.name = "Bar", .size = {76, 6}});
            }};
}

class EnemyLocatorTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        frameTime = 0.05f;
        canvas = Make("MainCanvas");
        // The canvas is found by this tag, not by its name; one test takes the tag away to get a
        // character without a bar.
        canvas->SetTag("MainCanvas");
        canvas->AddComponent<Canvas>();
        GameObject* cam = Make("Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Camera>();
    }

    // A character standing `at`, its bar 2 m over its feet.
    EnemyLocator* Character(const Vector3& at, bool isPlayer = false) {
        Engine::BuildScope build;
        GameObject* go = Make("Enemy");
        go->transform().SetPosition(at);
        auto* loc = go->AddComponent<EnemyLocator>();
        // Filled in before the first frame, when the panel is copied; a panel given later would
        // miss that.
        loc->healthPanel = BarPanel();
        loc->healthPanelOffset = 2;
        loc->isPlayer = isPlayer;
        return loc;
    }
    // Needs the bar to exist, so it may be called only after the character's first frame and with
    // a canvas present.
    static float Alpha(const EnemyLocator& e) { return e.CG->alpha; }

    GameObject* canvas = nullptr;
    Camera* camera = nullptr;
};

// An enemy's bar waits unseen for the first hit, while the player's is there from the start. Both
// begin full, with a fill of 1.
TEST_F(EnemyLocatorTest, CopiesThePanelOntoTheCanvasClearForEnemiesAndOpaqueForThePlayer) {
    EnemyLocator* enemy = Character({0, 0, 10});
    EnemyLocator* player = Character({1, 0, 10}, true);
    Frames(1);
    for (EnemyLocator* e : {enemy, player}) {
        ASSERT_TRUE(e->HP);
        EXPECT_EQ(e->HP->name(), "EnemyHealthBar");
        EXPECT_EQ(e->HP->transform().parent(), &canvas->transform());
        ASSERT_TRUE(e->Bar);
        EXPECT_EQ(e->Bar->fillAmount, 1.f);
        EXPECT_EQ(e->View.Get(), camera);
    }
    EXPECT_EQ(Alpha(*enemy), 0.f);
    EXPECT_FALSE(enemy->HP->activeSelf()) << "a clear bar is not drawn";
    EXPECT_EQ(Alpha(*player), 1.f);
    EXPECT_TRUE(player->HP->activeSelf());
    // Longer than the 2 s display time, which must not run before there has been a hit.
    Seconds(3);
    EXPECT_EQ(Alpha(*player), 1.f) << "a player's bar stays until the first hit";
}

// The tag is gone before the character starts, so no copy is made. A hit must then be ignored
// altogether, without starting the display timer.
TEST_F(EnemyLocatorTest, WithoutAMainCanvasTheCharacterHasNoBar) {
    canvas->SetTag("Untagged");
    EnemyLocator* e = Character({0, 0, 10});
    Frames(2);
    EXPECT_FALSE(e->HP);
    e->updateBarValue(0.5f);
    EXPECT_FALSE(e->isUpdate);
}

// The alpha falls by 1 per second from the moment of the hit, so 0.5 s leaves 0.5. The display
// timer runs apart from it, to 2 s, and then goes back to 0.
TEST_F(EnemyLocatorTest, AHitShowsTheFillAtFullOpacityAndFadesWithinASecond) {
    EnemyLocator* e = Character({0, 0, 10});
    Frames(1);
    e->updateBarValue(0.6f);
    EXPECT_EQ(e->Bar->fillAmount, 0.6f);
    EXPECT_EQ(Alpha(*e), 1.f);
    Seconds(0.5f);
    EXPECT_NEAR(Alpha(*e), 0.5f, 0.01f);
    Seconds(0.5f);
    // One frame more, since twenty steps of 0.05 may add up to slightly less than a second.
    Frames(1);
    EXPECT_EQ(Alpha(*e), 0.f);
    EXPECT_TRUE(e->isUpdate) << "the display timer runs on to timeToStay";
    Seconds(1);
    EXPECT_FALSE(e->isUpdate);
    EXPECT_EQ(e->timer, 0.f);
}

TEST_F(EnemyLocatorTest, ASecondHitDoesNotRestartTheDisplayTimer) {
    EnemyLocator* e = Character({0, 0, 10});
    Frames(1);
    e->updateBarValue(0.8f);
    Seconds(1.5f);
    e->updateBarValue(0.4f);
    EXPECT_EQ(Alpha(*e), 1.f);
    Seconds(0.4f);
    EXPECT_GT(Alpha(*e), 0.5f) << "still fading, not hidden yet";
    Seconds(0.15f);
    EXPECT_EQ(Alpha(*e), 0.f) << "hidden when the timer reached 2 s, 0.5 s after the second hit";
    EXPECT_FALSE(e->isUpdate);
}

TEST_F(EnemyLocatorTest, AfterDestroyHealthBarUpdatesDoNothing) {
    EnemyLocator* e = Character({0, 0, 10});
    Frames(1);
    GameObject* copy = e->HP.Get();
    // A Ref turns empty once its object is removed, which the plain pointer can't show.
    Ref<GameObject> copyRef(copy);
    e->DestroyHealthBar();
    // Comes before the next frame, while the copy may still exist: the update has to be refused
    // because of the call to DestroyHealthBar, not because the object is gone.
    e->updateBarValue(0.3f);
    EXPECT_FALSE(e->isUpdate);
    Frames(1);
    EXPECT_FALSE(copyRef) << "the copy is removed";
}

// The copy hangs from the canvas, not from the character, so it doesn't go with the character's
// own children; the locator has to remove it.
TEST_F(EnemyLocatorTest, TheBarGoesWithItsCharacter) {
    EnemyLocator* e = Character({0, 0, 10});
    Frames(1);
    Ref<GameObject> copy(e->HP.Get());
    Destroy(e->gameObject());
    Frames(2);
    EXPECT_FALSE(copy);
}

// A bar is part of the world behind the HUD: it draws beneath the controls made before it and the
// pop-ups made after it, whatever order the canvas's children came in.
TEST_F(EnemyLocatorTest, TheBarDrawsBeneathTheHudAndLaterPanels) {
    // Two colours that tell the quads apart in the draw list.
    const Color hudColour(1, 0, 0, 1), popUpColour(0, 0, 1, 1);
    ui::Image(&canvas->transform(), {.name = "Hud", .color = hudColour, .size = {1280, 720}});
    // A player's bar, as it is drawn without a hit. It is made after the HUD, so plain child order
    // would put it on top.
    EnemyLocator* e = Character({0, 0, 10}, true);
    Frames(1);
    ui::Image(&canvas->transform(), {.name = "PopUp", .color = popUpColour, .size = {200, 200}});
    Frames(1);
    ASSERT_TRUE(e->HP->activeInHierarchy());
    const std::vector<UiQuad>& quads = UiDrawList::Frame().quads;
    ASSERT_GE(quads.size(), 3u) << "the bar, the HUD and the pop-up";
    // Quads are drawn in list order, the last one on top. Counting from the end leaves open how
    // many quads the bar itself takes: with the HUD and the pop-up last, the bar must lie before
    // both.
    EXPECT_EQ(quads[quads.size() - 2].color, hudColour);
    EXPECT_EQ(quads.back().color, popUpColour);
}

struct PlaceCase {
    const char* name;
    Vector3 at;
    // Stands for both the locator's own answer and the state of the bar.
    bool shown;
};

class EnemyLocatorPlaceTest : public EnemyLocatorTest, public ::testing::WithParamInterface<PlaceCase> {};

// The camera is at the origin and looks along +z, so a positive z is ahead of it.
TEST_P(EnemyLocatorPlaceTest, SitsOverTheCharacterOnScreenAndHidesElsewhere) {
    EnemyLocator* e = Character(GetParam().at);
    Frames(1);
    // An enemy's bar is clear and switched off until a hit, so without this it would be hidden
    // even in view.
    e->updateBarValue(0.5f);
    Frames(1);
    EXPECT_EQ(e->onScreen(), GetParam().shown);
    EXPECT_EQ(e->HP->activeSelf(), GetParam().shown);
    // A hidden bar has no position worth checking.
    if (!GetParam().shown) return;
    const Vector3 s = camera->WorldToScreenPoint(GetParam().at + Vector3(0, 2, 0));
    const Vector3 placed = e->HP->transform().position();
    EXPECT_NEAR(placed.x, s.x, 0.01f);
    // Screen points count down from the top, so with a height of 720 a point at y = 200 belongs at
    // 520 on the canvas.
    EXPECT_NEAR(placed.y, static_cast<float>(Screen::height()) - s.y, 0.01f) << "canvas space has y up";
}

// The two places behind matter because a point behind a camera can still project to coordinates
// within the screen; the depth has to be looked at as well. The last is ahead but about 76 degrees
// off the axis, as 40 to the side at a depth of 10.
INSTANTIATE_TEST_SUITE_P(Places, EnemyLocatorPlaceTest,
                         ::testing::Values(PlaceCase{"Ahead", {0, 0, 10}, true},
                                           PlaceCase{"AheadLeft", {-3, 0, 10}, true},
                                           PlaceCase{"Behind", {0, 0, -10}, false},
                                           PlaceCase{"BehindToTheSide", {2, 0, -6}, false},
                                           PlaceCase{"OffTheSide", {40, 0, 10}, false}),
                         CaseName());

// Uses the player's opaque bar, so that being in view is the one thing that switches it. Turning
// the camera half round brings the character at z = -10 before it.
TEST_F(EnemyLocatorTest, TheBarComesBackWhenTheCharacterIsSeenAgain) {
    EnemyLocator* e = Character({0, 0, -10}, true);
    Frames(2);
    EXPECT_FALSE(e->HP->activeSelf());
    camera->transform().SetEulerAngles({0, 180, 0});
    Frames(1);
    EXPECT_TRUE(e->HP->activeSelf());
}

// The first camera keeps looking away, so the character can come into view only if the locator has
// changed over to the new one.
TEST_F(EnemyLocatorTest, ChangeMainCameraPlacesTheBarWithTheNewCamera) {
    GameObject* other = Make("Other");
    other->transform().SetEulerAngles({0, 180, 0});
    auto* cam2 = other->AddComponent<Camera>();
    EnemyLocator* e = Character({0, 0, -10});
    Frames(2);
    EXPECT_FALSE(e->onScreen());
    e->changeMainCamera(cam2);
    Frames(1);
    EXPECT_TRUE(e->onScreen());
}

// The cop stands at the origin and must face +x, towards the object named "pTarget"; the sign at z
// = 5 must face -z, towards the camera at z = -10. A dot product of 1 between unit vectors means
// the same direction.
TEST_F(EnemyLocatorTest, LookatPlayerFacesPTargetAndLookAtFacesTheCamera) {
    GameObject* target = Make("pTarget");
    target->transform().SetPosition({10, 0, 0});
    camera->transform().SetPosition({0, 0, -10});
    GameObject* cop = Make("Cop");
    cop->AddComponent<lookatPlayer>();
    GameObject* sign = Make("Sign");
    sign->transform().SetPosition({0, 0, 5});
    sign->AddComponent<LookAt>();
    Frames(1);
    EXPECT_NEAR(glm::dot(cop->transform().forward(), Vector3(1, 0, 0)), 1.f, 1e-4f);
    EXPECT_NEAR(glm::dot(sign->transform().forward(), Vector3(0, 0, -1)), 1.f, 1e-4f);
}

}  // namespace
}  // namespace sky::test
