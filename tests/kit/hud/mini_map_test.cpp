/*
 * Checks the round map on the HUD from the outside: a test moves objects, lets frames run, and
 * compares the arrow, the markers and the texture window with values worked out from world metres.
 * World x is east and z is north, while texture v counts from the north edge downwards. The map
 * looks for tagged objects at intervals, so a test that adds one often waits a search interval
 * before it checks. The tests of the picture itself need no HUD: they call RenderMiniMapImage and
 * read single pixels.
 */
#include <cmath>

#include "engine/core/engine.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "hud_fixture.h"
#include "kit/hud/mini_map.h"

using namespace sky;
using namespace sky::kit;
using sky::test::HudFixture;

namespace {

::testing::AssertionResult Near(Vector2 a, Vector2 b, float eps) {
    // The tolerance limits the straight-line distance between the points, not each component on
    // its own.
    if (glm::length(a - b) <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}

// When SetUp is done the map has its data and a search has had time to find the player, so a test
// can start moving things at once.
class MiniMapTest : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        // hud belongs to the base fixture, whose SetUp therefore runs before the map is taken from
        // it.
        map = hud->miniMap.Get();
        MiniMapData d;
        // A 1000 m square around the origin keeps the expected UVs simple: u = (x + 500) / 1000
        // and v = (500 - z) / 1000.
        d.minX = -500, d.maxX = 500, d.minZ = -500, d.maxZ = 500;
        d.roads.push_back({{0, -500}, {0, 500}, 12});
        map->SetMapData(d);
        player = Make("Player");
        player->SetTag("Player");
        Seconds(map->searchInterval + 0.05f);  // a player made after the map's start is found soon
    }

    GameObject* Checkpoint(Vector3 at, const char* name = "Point") {
        GameObject* cp = Make(name);
        cp->SetTag("CheckPoint");
        cp->transform().SetPosition(at);
        return cp;
    }
    // The direction the arrow points on screen (x right, y up).
    Vector2 ArrowDirection() {
        // Corner 1 minus corner 0 is the arrow's left edge, which turns with it and runs along its
        // up axis. Normalizing drops the arrow's size.
        const auto c = map->arrow->GetWorldCorners();  // lower-left, upper-left, ...
        return glm::normalize(Vector2(c[1] - c[0]));
    }
    // Where the marker sits from the disc's centre on screen (x right, y up).
    Vector2 MarkerOffset() {
        const Vector2 m = map->marker->ScreenCenter(),
                      c = RectTransform::Of(map->map->gameObject()).ScreenCenter();
        // Screen centres have y growing downwards, so y is subtracted the other way round to get
        // an offset with y up.
        return {m.x - c.x, c.y - m.y};
    }
    // Canvas units per metre on the disc (the canvas is 1:1 with the 1280x720 screen here).
    float Scale() const { return 0.5f * map->map->rectTransform().rect().width / map->viewRadius; }

    // Not owned here. The map goes with the HUD object, so after a test destroys that object this
    // pointer must not be used.
    MiniMap* map = nullptr;
    GameObject* player = nullptr;
};

TEST_F(MiniMapTest, ArrowTurnsWithTheHeadingOnANorthUpMap) {
    for (float yaw : {0.f, 90.f, 180.f, 270.f, 45.f, -30.f}) {
        player->transform().SetRotation(Euler(0, yaw, 0));
        // The arrow is turned when a frame runs, so a new pose needs a frame before it can be
        // checked.
        Frames(1);
        // Yaw runs clockwise from north: 90 gives (1, 0), east, and -30 gives (-0.5, 0.87), a
        // little west of north.
        const Vector2 want(std::sin(yaw * kDegToRad), std::cos(yaw * kDegToRad));
        EXPECT_TRUE(Near(ArrowDirection(), want, 1e-3f)) << "yaw " << yaw;
    }
    // A vehicle pitched on a slope still points along its heading.
    player->transform().SetRotation(Euler(25, 90, 10));
    Frames(1);
    EXPECT_TRUE(Near(ArrowDirection(), {1, 0}, 1e-3f));
    EXPECT_EQ(map->followed(), player);
}

TEST_F(MiniMapTest, MapCentresOnThePlayer) {
    // The height of 3 plays no part. Being 100 m east of the middle adds 0.1 to u, and 200 m south
    // adds 0.2 to v, both starting from 0.5.
    player->transform().SetPosition({100, 3, -200});
    Frames(1);
    EXPECT_TRUE(Near(map->map->centreUv, {0.6f, 0.7f}, 1e-5f)) << "east is right, north is up";
    // One canvas unit to the right is viewRadius / discRadius metres east.
    const Vector2 du = map->map->uvPerUnit * Vector2(1, 0), dv = map->map->uvPerUnit * Vector2(0, 1);
    // One canvas unit covers 1 / Scale() metres and the texture spans 1000 m, hence the product.
    // The sign of v is negative because going up the disc means going towards v = 0.
    EXPECT_NEAR(du.x, 1 / (Scale() * 1000), 1e-7f);
    EXPECT_NEAR(dv.y, -1 / (Scale() * 1000), 1e-7f);
    // The north-west corner of the map is UV (0, 0). The centre must reach it and not be held back
    // to keep the disc filled.
    player->transform().SetPosition({-500, 0, 500});
    Frames(1);
    EXPECT_TRUE(Near(map->map->centreUv, {0, 0}, 1e-5f));
}

TEST_F(MiniMapTest, NearCheckpointShowsWhereItIs) {
    player->transform().SetPosition({10, 0, 20});
    // 40 - 10 = 30 m east and 80 - 20 = 60 m north of the player, about 67 m away, which is still
    // inside the rim.
    Checkpoint({40, 0, 80});
    Seconds(map->searchInterval + 0.05f);  // a new route point is looked for now and then
    ASSERT_TRUE(map->marker->gameObject().activeSelf());
    EXPECT_FALSE(map->markerClamped());
    EXPECT_TRUE(Near(MarkerOffset(), Vector2(30, 60) * Scale(), 0.05f));
    // The player turning does not move it on a north-up map.
    player->transform().SetRotation(Euler(0, 120, 0));
    Frames(1);
    EXPECT_TRUE(Near(MarkerOffset(), Vector2(30, 60) * Scale(), 0.05f));
}

TEST_F(MiniMapTest, FarCheckpointSitsOnTheRimInItsDirection) {
    // The player has not been moved, and the directions below are measured from the origin.
    GameObject* cp = Checkpoint({0, 0, 0});
    Seconds(map->searchInterval + 0.05f);
    struct Case {
        Vector3 at;
        Vector2 direction;
    };
    // 151 m is held at the rim while the 100 m tried afterwards is not, so the limit lies between
    // them. The height of 50 in the third case must not bend the direction.
    const Case cases[] = {
        {{0, 0, 1000}, {0, 1}},
        {{2000, 0, 0}, {1, 0}},
        {{-700, 50, -700}, glm::normalize(Vector2(-1, -1))},
        {{0, 0, -151}, {0, -1}},
    };
    for (const Case& c : cases) {
        cp->transform().SetPosition(c.at);
        // The checkpoint is already known, so its new position shows after one frame, without
        // another search.
        Frames(1);
        EXPECT_TRUE(map->markerClamped()) << c.at.x << ", " << c.at.z;
        EXPECT_TRUE(Near(MarkerOffset(), c.direction * map->rimRadius(), 0.05f)) << c.at.x << ", " << c.at.z;
    }
    // Inside the rim it is free again.
    cp->transform().SetPosition({0, 0, 100});
    Frames(1);
    EXPECT_FALSE(map->markerClamped());
    // The marker's centre is held a little inside the edge: 0.4 against 0.5 of the width means
    // between 80 and 100 percent of the disc's radius.
    EXPECT_LT(map->rimRadius(), 0.5f * map->map->rectTransform().rect().width);
    EXPECT_GT(map->rimRadius(), 0.4f * map->map->rectTransform().rect().width);
}

TEST_F(MiniMapTest, MarkerFollowsTheRoutePointThatShows) {
    EXPECT_FALSE(map->marker->gameObject().activeSelf()) << "no checkpoint, no marker";
    GameObject* first = Checkpoint({0, 0, 50}, "Point 1");
    GameObject* second = Checkpoint({50, 0, 0}, "Point 2");
    second->SetActive(false);
    Seconds(map->searchInterval + 0.05f);
    EXPECT_EQ(map->checkpoint(), first);
    EXPECT_TRUE(map->marker->gameObject().activeSelf());

    // Riding through the point hides it and shows the next one in the same frame.
    first->SetActive(false);
    second->SetActive(true);
    // A single frame, with no search interval waited for: losing the shown point has to bring up
    // the next one at once.
    Frames(1);
    EXPECT_EQ(map->checkpoint(), second);
    EXPECT_TRUE(Near(MarkerOffset(), Vector2(50, 0) * Scale(), 0.05f));

    // The last point done: the marker goes.
    second->SetActive(false);
    Frames(1);
    EXPECT_EQ(map->checkpoint(), nullptr);
    EXPECT_FALSE(map->marker->gameObject().activeSelf());
}

TEST_F(MiniMapTest, FollowsTheHelicopterWhileThePlayerIsHiddenInIt) {
    GameObject* heli = Make("Helicopter");
    heli->SetTag("Heli");
    heli->transform().SetPosition({200, 40, 100});
    player->SetActive(false);
    Frames(1);
    EXPECT_EQ(map->followed(), heli);
    // WorldToUv takes x and z, so the height of 40 is left out. Here it gives u = 700 / 1000 = 0.7
    // and v = 400 / 1000 = 0.4.
    EXPECT_TRUE(Near(map->map->centreUv, map->WorldToUv({200, 100}), 1e-5f));
    player->SetActive(true);
    // Losing the player switched the map within one frame, but the way back is allowed a search
    // interval, as the helicopter is still there to follow.
    Seconds(map->searchInterval + 0.05f);
    EXPECT_EQ(map->followed(), player) << "back on foot";

    // A target set by the game wins.
    map->target = heli;
    Frames(1);
    EXPECT_EQ(map->followed(), heli);
}

// ---- mission markers ----

// Where a shown marker's icon sits from the disc's centre on screen (x right, y up).
Vector2 IconOffset(const MiniMap& map, const MiniMap::ShownMarker& m) {
    const Vector2 i = m.icon->rectTransform().ScreenCenter(),
                  c = RectTransform::Of(map.map->gameObject()).ScreenCenter();
    return {i.x - c.x, c.y - i.y};
}

TEST_F(MiniMapTest, MarkersThatCanBeStartedShowTheirIconWhereTheyAre) {
    player->transform().SetPosition({10, 0, 20});
    bool open = true;
    GameObject* bike = Make("BikeMission");
    bike->transform().SetPosition({40, 0, 80});
    auto* bikeMarker = bike->AddComponent<MapMarker>();
    bikeMarker->icon = sprites::Coin();
    // The lambda reads the local by reference, so changing open changes the answer at the next
    // frame. No frame may ask this marker once the local is gone; the bike is destroyed before the
    // test ends.
    bikeMarker->available = [&open] { return open; };
    GameObject* rampage = Make("Rampage");
    rampage->transform().SetPosition({-20, 0, 20});
    auto* rampageMarker = rampage->AddComponent<MapMarker>();
    rampageMarker->icon = sprites::Heart();
    Frames(1);

    auto shown = map->shownMarkers();
    // ASSERT and not EXPECT, because the indexing below would run past the end of a shorter list.
    // The markers are expected in the order they were added.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].marker.Get(), bikeMarker);
    EXPECT_EQ(shown[0].icon->sprite, sprites::Coin());
    EXPECT_TRUE(Near(IconOffset(*map, shown[0]), Vector2(30, 60) * Scale(), 0.05f));
    EXPECT_FALSE(shown[0].onRim);
    EXPECT_FALSE(shown[0].edgeArrow->gameObject().activeSelf());
    EXPECT_EQ(shown[1].icon->sprite, sprites::Heart());
    // -20 - 10 = -30 m east and 20 - 20 = 0 m north, so the icon lies straight to the left.
    EXPECT_TRUE(Near(IconOffset(*map, shown[1]), Vector2(-30, 0) * Scale(), 0.05f));

    // A marker that cannot be started now leaves the map, and comes back when it can.
    open = false;
    Frames(1);
    shown = map->shownMarkers();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].icon->sprite, sprites::Heart());
    size_t visible = 0;
    // Looks at the objects in the layer and not at the list: two icons have been needed so far,
    // and the one left over must be switched off.
    for (Transform* t : map->markerLayer->transform().children()) visible += t->gameObject().activeSelf();
    EXPECT_EQ(visible, 1u) << "the spare icon is hidden";
    open = true;
    rampage->SetActive(false);
    Frames(1);
    shown = map->shownMarkers();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].marker.Get(), bikeMarker);
    Destroy(bike);
    // Two frames leave room for the bike to be destroyed and for the map to drop it. The rampage
    // is still inactive, so nothing remains to show.
    Frames(2);
    EXPECT_TRUE(map->shownMarkers().empty());
}

TEST_F(MiniMapTest, FarMarkersWaitOnTheRimWithAnArrowPointingOut) {
    GameObject* far = Make("FarMission");
    auto* m = far->AddComponent<MapMarker>();
    m->icon = sprites::Coin();
    const float disc = 0.5f * map->map->rectTransform().rect().width;
    for (Vector2 dir : {Vector2(0, 1), Vector2(1, 0), glm::normalize(Vector2(-1, -1))}) {
        far->transform().SetPosition(Vector3(dir.x, 0, dir.y) * 900.f);
        Frames(1);
        const auto shown = map->shownMarkers();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown[0].onRim);
        const Vector2 icon = IconOffset(*map, shown[0]);
        // The dot product of two unit vectors is the cosine of the angle between them, so a
        // tolerance of 1e-4 allows about 0.8 degrees.
        EXPECT_NEAR(glm::dot(glm::normalize(icon), dir), 1.f, 1e-4f);
        EXPECT_LT(glm::length(icon) + 0.5f * map->markerIconSize, disc) << "the icon stays inside the disc";
        // The arrow sits at the edge, beyond the icon, and points along the direction.
        RectTransform& arrow = *shown[0].edgeArrow;
        ASSERT_TRUE(arrow.gameObject().activeSelf());
        const Vector2 c = RectTransform::Of(map->map->gameObject()).ScreenCenter(), a = arrow.ScreenCenter();
        const Vector2 at(a.x - c.x, c.y - a.y);
        // The arrow's centre lies half its size short of the edge, so that its outer end just
        // touches the edge.
        EXPECT_NEAR(glm::length(at), disc - 0.5f * map->edgeArrowSize, 0.05f);
        EXPECT_NEAR(glm::dot(glm::normalize(at), dir), 1.f, 1e-4f);
        const auto corners = arrow.GetWorldCorners();  // lower-left, upper-left: the triangle's up
        EXPECT_NEAR(glm::dot(glm::normalize(Vector2(corners[1] - corners[0])), dir), 1.f, 1e-4f);
    }
    // Coming into range it leaves the rim.
    far->transform().SetPosition({0, 0, 60});
    Frames(1);
    EXPECT_FALSE(map->shownMarkers()[0].onRim);
    EXPECT_FALSE(map->shownMarkers()[0].edgeArrow->gameObject().activeSelf());
}

using MiniMapStartTest = sky::test::EngineFixture;

TEST_F(MiniMapStartTest, FollowsThePlayerFromTheFirstFrame) {
    // A level builds the player, the route and the HUD together; the first frame must not show the
    // map's middle.
    GameObject* player = Make("Player");
    player->SetTag("Player");
    player->transform().SetPosition({-250, 0, 250});
    MiniMapData d;
    d.minX = -500, d.maxX = 500, d.minZ = -500, d.maxZ = 500;
    // The player is made before the HUD and the checkpoint after it; both must be found by the
    // first frame, with no search interval to wait for.
    InGameUI* hud = BuildInGameUI({.map = &d});
    GameObject* cp = Make("Point");
    cp->SetTag("CheckPoint");
    Frames(1);
    EXPECT_EQ(hud->miniMap->followed(), player);
    EXPECT_EQ(hud->miniMap->checkpoint(), cp);
    EXPECT_TRUE(Near(hud->miniMap->map->centreUv, {0.25f, 0.25f}, 1e-5f));
}

TEST_F(MiniMapTest, HeadingUpMapTurnsTheWorldInstead) {
    map->rotateWithTarget = true;
    player->transform().SetRotation(Euler(0, 90, 0));  // facing east
    Checkpoint({0, 0, 60});                            // due north
    Seconds(map->searchInterval + 0.05f);
    EXPECT_TRUE(Near(ArrowDirection(), {0, 1}, 1e-3f)) << "the arrow stays up";
    // With east at the top the world is turned a quarter to the left, so 60 m north becomes (-60,
    // 0) on the disc.
    EXPECT_TRUE(Near(MarkerOffset(), Vector2(-60, 0) * Scale(), 0.05f)) << "north is on the left";
    // A canvas unit up the disc goes east on the map texture.
    const Vector2 dv = map->map->uvPerUnit * Vector2(0, 1);
    EXPECT_GT(dv.x, 0);
    EXPECT_NEAR(dv.y, 0, 1e-7f);
}

TEST_F(MiniMapTest, DrawsADiscOfTheMapTextureUntilHidden) {
    Frames(1);
    // Quads of the map are told from the rest of the HUD by their texture. The list is read at
    // each call, so the lambda gives the count for the latest frame.
    auto mapQuads = [&] {
        size_t n = 0;
        for (const UiQuad& q : UiDrawList::Frame().quads) n += q.texture == map->texture();
        return n;
    };
    EXPECT_EQ(mapQuads(), static_cast<size_t>(map->map->segments));
    hud->ShowMiniMap(false);
    Frames(1);
    EXPECT_EQ(mapQuads(), 0u);
}

TEST_F(MiniMapTest, ANewMapReusesTheTextureOfTheOldOne) {
    // Read before the HUD is destroyed, since the map goes with it. The unchanged registry count
    // then shows that the second map added no texture.
    const TextureId old = map->texture();
    const size_t count = TextureRegistry::Count();
    Destroy(hud->gameObject());
    Frames(1);
    InGameUI* again = BuildInGameUI();
    MiniMapData d;
    d.minX = 0, d.maxX = 200, d.minZ = 0, d.maxZ = 100;
    again->SetMapData(d);
    EXPECT_EQ(again->miniMap->texture(), old);
    EXPECT_EQ(TextureRegistry::Count(), count);
    // 200 m come out 400 pixels wide, which is 2 pixels a metre.
    EXPECT_EQ(TextureRegistry::Get(old)->width, 400) << "the new map's picture";
}

// ---- the map picture ----

struct Pixel {
    int r, g, b;
};

Pixel At(const TextureData& img, int x, int y) {
    // Rows follow each other with four bytes a pixel: (25, 25) in a picture 100 wide starts at
    // byte (25 * 100 + 25) * 4 = 10100. There is no range check, so x and y must lie inside the
    // picture.
    const uint8_t* p =
        &img.rgba[(static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2]};
}

::testing::AssertionResult Is(Pixel p, const Color& c) {
    const int r = static_cast<int>(std::lround(c.r * 255)), g = static_cast<int>(std::lround(c.g * 255)),
              b = static_cast<int>(std::lround(c.b * 255));
    // Two levels of 255 either way absorb rounding in the renderer. Alpha is not compared.
    if (std::abs(p.r - r) <= 2 && std::abs(p.g - g) <= 2 && std::abs(p.b - b) <= 2)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << p.r << ", " << p.g << ", " << p.b << ") vs (" << r << ", " << g << ", " << b << ")";
}

TEST(MiniMapImage, NorthIsUpAndEveryPartHasItsColour) {
    MiniMapData d;
    d.minX = 0, d.maxX = 100, d.minZ = 0, d.maxZ = 100;
    d.areas.push_back({10, 60, 40, 90, MapAreaKind::Block});  // north-west
    d.areas.push_back({60, 0, 100, 30, MapAreaKind::Water});  // south-east
    d.areas.push_back({60, 60, 90, 90, MapAreaKind::Park});   // north-east
    d.roads.push_back({{50, 0}, {50, 100}, 9});
    const MiniMapStyle style;
    // At 1 pixel a metre column x is metre x and row y lies near z = 100 - y, so row 85 shows z
    // 15.
    const TextureData img = RenderMiniMapImage(d, style, 1024, 1.f);
    ASSERT_EQ(img.width, 100);
    ASSERT_EQ(img.height, 100);
    EXPECT_TRUE(Is(At(img, 25, 25), style.block));  // x 25, z 75
    EXPECT_TRUE(Is(At(img, 80, 85), style.water));  // x 80, z 15
    EXPECT_TRUE(Is(At(img, 75, 25), style.park));
    EXPECT_TRUE(Is(At(img, 25, 75), style.ground));
    EXPECT_TRUE(Is(At(img, 50, 50), style.road));
    // The road covers x from 45.5 to 54.5, so column 46 lies wholly on it and column 57 wholly off
    // it.
    EXPECT_TRUE(Is(At(img, 46, 10), style.road));
    EXPECT_TRUE(Is(At(img, 57, 50), style.ground)) << "the road is 9 m wide";
    // The edge pixel of a road is a blend, not a step.
    const Pixel edge = At(img, 54, 50);
    // Column 54 spans 54 to 55 and the road ends at 54.5, so about half of the pixel is covered.
    // The margin of 10 levels keeps rounding from passing as a blend.
    EXPECT_GT(edge.r, static_cast<int>(style.ground.r * 255) + 10);
    EXPECT_LT(edge.r, static_cast<int>(style.road.r * 255) - 10);
}

TEST(MiniMapImage, FitsTheLongerSideIntoTheSizeLimit) {
    MiniMapData d;
    d.minX = -1000, d.maxX = 1000, d.minZ = 0, d.maxZ = 500;
    // 2 pixels a metre would need 4000 x 1000. The limit brings the scale down to 512 / 2000 =
    // 0.256, and 500 m * 0.256 = 128 rows.
    const TextureData img = RenderMiniMapImage(d, {}, 512, 2.f);
    EXPECT_EQ(img.width, 512);
    EXPECT_EQ(img.height, 128);
    EXPECT_EQ(img.rgba.size(), 512u * 128u * 4u);
    // A small place is not blown up past the pixel density.
    d.minX = 0, d.maxX = 100, d.maxZ = 50;
    // 100 m * 2 = 200 pixels is under the limit of 1024, so here the density decides the size.
    const TextureData small = RenderMiniMapImage(d, {}, 1024, 2.f);
    EXPECT_EQ(small.width, 200);
    EXPECT_EQ(small.height, 100);
}

TEST(MiniMapImage, AnEmptyRectangleGivesPlainGround) {
    // The capture has to exist before the call to catch its message. Data left at its defaults
    // counts as an empty rectangle, and the caller still gets a picture of one pixel.
    LogCapture log;
    const TextureData img = RenderMiniMapImage({}, {});
    EXPECT_EQ(img.width, 1);
    EXPECT_EQ(img.height, 1);
    EXPECT_TRUE(log.ContainsPart("empty map rectangle"));
}

}  // namespace
