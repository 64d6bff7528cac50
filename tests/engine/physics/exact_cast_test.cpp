// Ray and sphere casts against boxes, spheres and capsules are exact: large and small, turned, scaled and
// off-centre, alone or as parts of a rigid body; casts that start inside; looking past one body.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/physics_fixture.h"

using namespace sky;
using sky::test::PhysicsFixture;

namespace {

// Shared base for the cast tests. Most of them build a known shape, cast at it and compare the hit
// with a value worked out by plain geometry, so an expectation has to change whenever the shape or
// the ray does.
class ExactCastTest : public PhysicsFixture {
protected:
    // An object placed before any collider enters the world with it.
    GameObject* MakeAt(const std::string& name, const Vector3& position) {
        // The position is set before the object is returned, so callers can chain AddComponent on
        // the result and the collider starts out at the right place.
        GameObject* g = Make(name);
        g->transform().SetPosition(position);
        return g;
    }
};

// An absolute tolerance, also used for coordinates near 1000 m. Neighbouring floats there are
// about 0.00006 m apart, so this leaves room for some sixteen rounding steps and no more.
constexpr float kPointTol = 1e-3f;   // metres
constexpr float kNormalTol = 1e-4f;  // unit vector components

// Uses EXPECT rather than ASSERT, so one failure still shows the other components that are off.
void ExpectNearVec(const Vector3& actual, const Vector3& expected, float tol, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tol) << what;
    EXPECT_NEAR(actual.y, expected.y, tol) << what;
    EXPECT_NEAR(actual.z, expected.z, tol) << what;
}

// The collider sits on a child of a frame object, so its scale is the frame's (lossy scale).
struct Frame {
    // The defaults form the identity, so a case that writes {} for its frame gets an unturned,
    // unscaled collider at the world origin. The angles are in degrees.
    Vector3 position{0, 0, 0};
    Vector3 euler{0, 0, 0};
    Vector3 scale{1, 1, 1};
};

// The expected normal may have any length above zero, because CheckRay normalizes it. Cases that
// miss leave point and normal as {}, and neither is read then.
struct RayCase {
    const char* name;
    Vector3 origin;
    Vector3 direction;  // need not be unit
    bool hits;
    Vector3 point;   // expected, when it hits
    Vector3 normal;  // expected, when it hits
};

struct BoxCase {
    Frame frame;
    Vector3 size;
    Vector3 center;
    RayCase ray;
};

// Cast the ray and compare with the expected hit; `what` names the case.
void CheckRay(const RayCase& c, const Collider* expected) {
    // The ASSERT below leaves only this helper, not the calling test. A caller's loop therefore
    // goes on, and still switches off its frame, after a case that wrongly hits or misses.
    RaycastHit hit;
    // The range must exceed the longest expected hit: the grazing ray on the 2 km ground travels
    // about 783 m.
    const bool any = Physics::Raycast(c.origin, c.direction, hit, 5000.f);
    ASSERT_EQ(any, c.hits) << c.name;
    // Misses end here, before the blank expected normal would be normalized and before `expected`,
    // which may be null for a miss, is compared.
    if (!any) return;
    EXPECT_EQ(hit.collider, expected) << c.name;
    ExpectNearVec(hit.point, c.point, kPointTol, c.name);
    ExpectNearVec(hit.normal, Normalized(c.normal), kNormalTol, c.name);
    // The distance is expected in metres along the ray, not in multiples of the direction vector.
    // Cases with a direction such as (1, 0.1, 0.05) would show a missing normalization here.
    EXPECT_NEAR(hit.distance, glm::length(c.point - c.origin), kPointTol) << c.name;
    // Boxes, spheres and capsules have no triangles, so -1 is expected. The mesh test further down
    // expects an index of 0 or more instead.
    EXPECT_EQ(hit.triangleIndex, -1) << c.name;
}

TEST_F(ExactCastTest, RaysHitBoxesOfEverySizeExactly) {
    // Half the diagonal of a 2 m square. Turned 45 degrees, the box has its left corner at x =
    // -r2, and the face behind it follows x = z - r2, so a ray at z = 0.5 lands at x = 0.5 - 1.414
    // = -0.914.
    const float r2 = std::sqrt(2.f);
    // Expected points come from following the ray to the face's plane. The slanted ray at the 1 m
    // cube starts at x = -3 and meets x = -0.5 after 2.5 direction lengths, so y = 0.1 + 0.25 =
    // 0.35 and z = 0.125. Grazing the 2 km ground from 1.5 m up, a slope of 0.002 lands at x =
    // 750, while 0.001 would need 1500 m and passes the edge at 1000. On the tilted side face,
    // 0.866 * 0.5 + 0.5 * y = 1 gives y = 1.134.
    const BoxCase cases[] = {
        {{},
         {1, 1, 1},
         {0, 0, 0},
         {"1 m cube from above", {0.2f, 5, -0.3f}, vec3::down, true, {0.2f, 0.5f, -0.3f}, vec3::up}},
        {{},
         {1, 1, 1},
         {0, 0, 0},
         {"1 m cube, slanted from the side",
          {-3, 0.1f, 0},
          {1, 0.1f, 0.05f},
          true,
          {-0.5f, 0.35f, 0.125f},
          vec3::left}},
        {{}, {1, 1, 1}, {0, 0, 0}, {"1 m cube, passing by", {0.51f, 5, 0}, vec3::down, false, {}, {}}},
        {{{0, -0.5f, 0}},
         {200, 1, 200},
         {0, 0, 0},
         {"200 m ground", {73.3f, 1.2f, -88.1f}, vec3::down, true, {73.3f, 0, -88.1f}, vec3::up}},
        {{{0, -0.5f, 0}},
         {200, 1, 200},
         {0, 0, 0},
         {"200 m ground, slanted", {90, 2, 90}, {0.5f, -0.2f, -3}, true, {95, 0, 60}, vec3::up}},
        {{{0, -0.5f, 0}},
         {600, 1, 600},
         {0, 0, 0},
         {"600 m ground", {250, 0.8f, 250}, vec3::down, true, {250, 0, 250}, vec3::up}},
        {{{0, -0.5f, 0}},
         {2000, 1, 2000},
         {0, 0, 0},
         {"2 km ground near its corner",
          {-987.6f, 3, 912.4f},
          vec3::down,
          true,
          {-987.6f, 0, 912.4f},
          vec3::up}},
        {{{0, -0.5f, 0}},
         {2000, 1, 2000},
         {0, 0, 0},
         {"2 km ground, grazing 750 m away",
          {0, 1.5f, 0},
          {1, -0.002f, 0.3f},
          true,
          {750, 0, 225},
          vec3::up}},
        {{{0, -0.5f, 0}},
         {2000, 1, 2000},
         {0, 0, 0},
         {"2 km ground, grazing past its edge", {0, 1.5f, 0}, {1, -0.001f, 0}, false, {}, {}}},
        {{{0, -0.5f, 0}},
         {2000, 1, 2000},
         {0, 0, 0},
         {"2 km ground from below", {10, -20, 10}, vec3::up, true, {10, -1, 10}, vec3::down}},
        {{{0, 0, 0}, {0, 45, 0}},
         {2, 2, 2},
         {0, 0, 0},
         {"turned 45 degrees", {-10, 0, 0.5f}, vec3::right, true, {0.5f - r2, 0, 0.5f}, {-1, 0, 1}}},
        {{{0, 0, 0}, {0, 0, 30}},
         {2, 2, 2},
         {0, 0, 0},
         {"tilted 30 degrees, top face",
          {0, 10, 0},
          vec3::down,
          true,
          {0, 1.f / std::cos(glm::radians(30.f)), 0},
          {-0.5f, std::cos(glm::radians(30.f)), 0}}},
        {{{0, 0, 0}, {0, 0, 30}},
         {2, 2, 2},
         {0, 0, 0},
         {"tilted 30 degrees, side face",
          {0.5f, 10, 0},
          vec3::down,
          true,
          {0.5f, 1.133975f, 0},
          {std::cos(glm::radians(30.f)), 0.5f, 0}}},
        // Scaled (2, 1, 3) with its centre at (0.5, 0, 0): a 2 x 1 x 3 box around (6, 0, 0).
        {{{5, 0, 0}, {0, 0, 0}, {2, 1, 3}},
         {1, 1, 1},
         {0.5f, 0, 0},
         {"scaled, off-centre, from above",
          {6.9f, 10, 1.4f},
          vec3::down,
          true,
          {6.9f, 0.5f, 1.4f},
          vec3::up}},
        {{{5, 0, 0}, {0, 0, 0}, {2, 1, 3}},
         {1, 1, 1},
         {0.5f, 0, 0},
         {"scaled, off-centre, from the front", {6, 0, -10}, vec3::forward, true, {6, 0, -1.5f}, vec3::back}},
        {{{5, 0, 0}, {0, 0, 0}, {2, 1, 3}},
         {1, 1, 1},
         {0.5f, 0, 0},
         {"scaled, off-centre, just past it", {7.1f, 10, 0}, vec3::down, false, {}, {}}},
        // Turned 90 degrees, scaled (2, 1, 1), centre (1, 0, 0): x in [2.5, 3.5], y in [0.5, 1.5], z in [-3,
        // -1].
        {{{3, 1, 0}, {0, 90, 0}, {2, 1, 1}},
         {1, 1, 1},
         {1, 0, 0},
         {"turned, scaled, off-centre, end face",
          {3.2f, 1.1f, 5},
          vec3::back,
          true,
          {3.2f, 1.1f, -1},
          vec3::forward}},
        {{{3, 1, 0}, {0, 90, 0}, {2, 1, 1}},
         {1, 1, 1},
         {1, 0, 0},
         {"turned, scaled, off-centre, top",
          {3.4f, 10, -2.9f},
          vec3::down,
          true,
          {3.4f, 1.5f, -2.9f},
          vec3::up}},
        {{{3, 1, 0}, {0, 90, 0}, {2, 1, 1}},
         {1, 1, 1},
         {1, 0, 0},
         {"turned, scaled, off-centre, beside it", {3, 10, -0.9f}, vec3::down, false, {}, {}}},
    };
    for (const BoxCase& c : cases) {
        // Each case gets a fresh frame, posed before its collider is added. The box is a child, so
        // it takes position, turn and scale from the frame rather than from its own transform.
        GameObject* frame = Make("Frame");
        frame->transform().SetPosition(c.frame.position);
        frame->transform().SetRotation(Euler(c.frame.euler));
        frame->transform().SetLocalScale(c.frame.scale);
        auto* box = Make("Box", &frame->transform())->AddComponent<BoxCollider>();
        // Size and centre are set once the component already exists, so the cast also relies on
        // later changes to a collider reaching the physics world.
        box->SetSize(c.size);
        box->SetCenter(c.center);
        CheckRay(c.ray, box);
        frame->SetActive(false);  // out of the world before the next case
    }
}

struct SphereCase {
    Frame frame;
    float radius;
    Vector3 center;
    RayCase ray;
};

TEST_F(ExactCastTest, RaysHitSpheresExactly) {
    // By Pythagoras the surface is 994.987 m above the centre here, which puts the hit at about y
    // = -5.013. The ray starts at y = 5 and travels some 10.013 m.
    const float top = -1000.f + std::sqrt(1e6f - 1e4f);  // a 1 km ball, 100 m off its axis
    // The radius 0.5 cases use the 3-4-5 triangle: 0.3 off the axis the surface is 0.4 up, and the
    // normal is (0.6, 0.8, 0). Misses pass only 0.1 m outside the surface, at 0.6 against 0.5 and
    // at 1.6 against 1.5, so a slightly oversized shape is caught.
    const SphereCase cases[] = {
        {{},
         0.5f,
         {0, 0, 0},
         {"off its axis", {0.3f, 10, 0}, vec3::down, true, {0.3f, 0.4f, 0}, {0.6f, 0.8f, 0}}},
        {{}, 0.5f, {0, 0, 0}, {"passing above", {-10, 0.6f, 0}, vec3::right, false, {}, {}}},
        {{{0, -1000, 0}},
         1000,
         {0, 0, 0},
         {"1 km ball", {100, 5, 0}, vec3::down, true, {100, top, 0}, {100, top + 1000.f, 0}}},
        // Radius 0.5 grows with the largest scale axis to 1.5; the centre (0, 1, 0) scales to (0, 3, 0).
        {{{0, 0, 0}, {0, 0, 0}, {1, 3, 2}},
         0.5f,
         {0, 1, 0},
         {"scaled, off-centre", {0, 10, 0}, vec3::down, true, {0, 4.5f, 0}, vec3::up}},
        {{{0, 0, 0}, {0, 0, 0}, {1, 3, 2}},
         0.5f,
         {0, 1, 0},
         {"scaled, off-centre, from the side", {-10, 3, 0}, vec3::right, true, {-1.5f, 3, 0}, vec3::left}},
        {{{0, 0, 0}, {0, 0, 0}, {1, 3, 2}},
         0.5f,
         {0, 1, 0},
         {"scaled, off-centre, past it", {1.6f, 10, 0}, vec3::down, false, {}, {}}},
    };
    // Only position and scale of the frame are applied. An euler angle written into a sphere case
    // would have no effect unless SetRotation is added here.
    for (const SphereCase& c : cases) {
        GameObject* frame = Make("Frame");
        frame->transform().SetPosition(c.frame.position);
        frame->transform().SetLocalScale(c.frame.scale);
        auto* sphere = Make("Sphere", &frame->transform())->AddComponent<SphereCollider>();
        sphere->SetRadius(c.radius);
        sphere->SetCenter(c.center);
        CheckRay(c.ray, sphere);
        frame->SetActive(false);
    }
}

// Height is the full length including both caps, so radius 0.5 and height 4 give a straight part
// of 3 m and cap centres 1.5 m from the middle. Direction picks the local axis through the
// CapsuleCollider constants.
struct CapsuleCase {
    Frame frame;
    float radius, height;
    int direction;
    RayCase ray;
};

TEST_F(ExactCastTest, RaysHitCapsulesExactly) {
    // Used for the 1 km capsule of radius 2. The ray runs 1 m beside the axis, where the surface
    // is sqrt(4 - 1) = 2 * s above it, and the unit normal is (0, s, 0.5).
    const float s = std::sqrt(0.75f);
    const float c30 = std::cos(glm::radians(30.f)), s30 = 0.5f;
    // On the caps, 0.3 off the axis gives y = 1.5 + 0.4 = 1.9, and a side ray at y = 1.8 is 0.3
    // above the cap centre and stops at x = -0.4. With height 1 and radius 0.5 no straight part is
    // left, so the result is that of a ball. Scaling z by 2 lengthens a capsule along z but leaves
    // its radius at 0.5, which the side case at z = 3.4 checks.
    const CapsuleCase cases[] = {
        {{},
         0.5f,
         4,
         CapsuleCollider::kY,
         {"top of the cap", {0, 10, 0}, vec3::down, true, {0, 2, 0}, vec3::up}},
        {{},
         0.5f,
         4,
         CapsuleCollider::kY,
         {"cap, off its axis", {0.3f, 10, 0}, vec3::down, true, {0.3f, 1.9f, 0}, {0.6f, 0.8f, 0}}},
        {{},
         0.5f,
         4,
         CapsuleCollider::kY,
         {"side", {-10, 0.7f, 0}, vec3::right, true, {-0.5f, 0.7f, 0}, vec3::left}},
        {{},
         0.5f,
         4,
         CapsuleCollider::kY,
         {"cap from the side", {-10, 1.8f, 0}, vec3::right, true, {-0.4f, 1.8f, 0}, {-0.8f, 0.6f, 0}}},
        {{}, 0.5f, 4, CapsuleCollider::kY, {"past the side", {0.6f, 10, 0}, vec3::down, false, {}, {}}},
        {{},
         0.5f,
         1,
         CapsuleCollider::kY,
         {"shorter than wide: a ball", {0.3f, 10, 0}, vec3::down, true, {0.3f, 0.4f, 0}, {0.6f, 0.8f, 0}}},
        // Height 4 along z scales to 8.
        {{{0, 0, 0}, {0, 0, 0}, {1, 1, 2}},
         0.5f,
         4,
         CapsuleCollider::kZ,
         {"along z, scaled", {0, 0, -10}, vec3::forward, true, {0, 0, -4}, vec3::back}},
        {{{0, 0, 0}, {0, 0, 0}, {1, 1, 2}},
         0.5f,
         4,
         CapsuleCollider::kZ,
         {"along z, scaled, side", {0, 10, 3.4f}, vec3::down, true, {0, 0.5f, 3.4f}, vec3::up}},
        // Along x, tilted 30 degrees about z: the axis is (cos 30, sin 30, 0).
        {{{0, 0, 0}, {0, 0, 30}},
         0.5f,
         4,
         CapsuleCollider::kX,
         {"along x, tilted, top cap",
          {10 * c30, 10 * s30, 0},
          {-c30, -s30, 0},
          true,
          {2 * c30, 2 * s30, 0},
          {c30, s30, 0}}},
        {{{0, -2, 0}},
         2,
         1000,
         CapsuleCollider::kX,
         {"1 km long", {400, 10, 1}, vec3::down, true, {400, -2 + s * 2, 1}, {0, s, 0.5f}}},
    };
    for (const CapsuleCase& c : cases) {
        GameObject* frame = Make("Frame");
        frame->transform().SetPosition(c.frame.position);
        frame->transform().SetRotation(Euler(c.frame.euler));
        frame->transform().SetLocalScale(c.frame.scale);
        // As with the boxes, the capsule is a child of the frame. It has no centre offset in these
        // cases, so its middle lies at the frame's position.
        auto* cap = Make("Capsule", &frame->transform())->AddComponent<CapsuleCollider>();
        cap->SetRadius(c.radius);
        cap->SetHeight(c.height);
        cap->SetDirection(c.direction);
        CheckRay(c.ray, cap);
        frame->SetActive(false);
    }
}

// 400 rays and 400 sphere casts, slightly slanted, from 0.3-5 m up over the whole of a 2 km ground box.
TEST_F(ExactCastTest, NoRayMissesA2KmGroundBox) {
    MakeStaticBox("Ground", {0, -0.5f, 0}, {2000, 1, 2000});
    int rays = 0;
    for (int i = 0; i < 20; ++i) {
        for (int j = 0; j < 20; ++j) {
            // The grid runs from -990 to -990 + 104.2 * 19 = 989.8 on both axes, just inside the
            // edges at 1000. The modulo mixes the start heights between 0.3 and 5.05 m, so height
            // does not simply grow with position.
            const Vector3 origin{-990.f + 104.2f * static_cast<float>(i),
                                 0.3f + 0.25f * static_cast<float>((i * 7 + j * 3) % 20),
                                 -990.f + 104.2f * static_cast<float>(j)};
            // Gives nine directions: straight down, and leaning by 0.1 m per metre of drop along
            // x, z or both. From 5.05 m up a ray drifts about half a metre per axis, so no ray
            // leaves the ground box.
            const Vector3 dir =
                Normalized({0.1f * static_cast<float>(i % 3 - 1), -1, 0.1f * static_cast<float>(j % 3 - 1)});
            const std::string where = "ray " + std::to_string(i) + "," + std::to_string(j);
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast(origin, dir, hit, 20.f)) << where;
            // dir has unit length, so the drop divided by the downward part of dir is the distance
            // itself. The ground's top is at y = 0.
            const float t = origin.y / -dir.y;
            ExpectNearVec(hit.point, origin + dir * t, kPointTol, where);
            EXPECT_NEAR(hit.distance, t, kPointTol) << where;
            ExpectNearVec(hit.normal, vec3::up, kNormalTol, where);

            const float radius = 0.25f;
            // The sphere starts half a metre higher than the ray, so even the lowest one, centred
            // at 0.8 m, begins well clear of the ground and has a distance to travel.
            const Vector3 from = origin + vec3::up * 0.5f;
            ASSERT_TRUE(Physics::SphereCast(from, radius, dir, hit, 20.f)) << where;
            // The sphere stops when its centre is one radius above the ground. Straight down from
            // 0.8 m that is 0.8 - 0.25 = 0.55 m.
            const float ts = (from.y - radius) / -dir.y;
            EXPECT_NEAR(hit.distance, ts, kPointTol) << where;
            // On a flat top the touching point is directly below the stopped centre, whatever the
            // slant of the path, hence the step along the up axis and not along dir.
            const Vector3 touch = from + dir * ts - vec3::up * radius;
            ExpectNearVec(hit.point, touch, kPointTol, where);
            ExpectNearVec(hit.normal, vec3::up, kNormalTol, where);
            ++rays;
        }
    }
    EXPECT_EQ(rays, 400);
}

TEST_F(ExactCastTest, RaysLandOnATilted2KmBox) {
    GameObject* ground = MakeStaticBox("Slope", {0, -0.5f, 0}, {2000, 1, 2000});
    // The turn is made after the box has been created, so the transforms are synced before the
    // first ray; the rays have to meet the tilted box and not the level one.
    ground->transform().SetRotation(Euler(3, 0, 0));
    Physics::SyncTransforms();
    // The face normal is the up axis turned like the box. The top face then holds the points whose
    // offset from the centre, measured along n, is 0.5, half the box's thickness.
    const Vector3 n = Euler(3, 0, 0) * vec3::up;
    const Vector3 center{0, -0.5f, 0};
    for (int i = 0; i < 20; ++i) {
        for (int j = 0; j < 20; ++j) {
            // A 3 degree slope rises or falls about 52 m at 990 m from the middle. Starting at 100
            // m keeps the origins above the high end, and the range of 300 m covers the roughly
            // 152 m down to the low end.
            const Vector3 origin{-990.f + 104.2f * static_cast<float>(i), 100.f,
                                 -990.f + 104.2f * static_cast<float>(j)};
            const std::string where = "ray " + std::to_string(i) + "," + std::to_string(j);
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast(origin, vec3::down, hit, 300.f)) << where;
            // On the top face's plane, straight under the origin.
            EXPECT_NEAR(glm::dot(n, hit.point - center), 0.5f, kPointTol) << where;
            // A vertical ray must not drift sideways, so x and z are those of the origin and the
            // distance is the plain difference in height.
            EXPECT_NEAR(hit.point.x, origin.x, kPointTol) << where;
            EXPECT_NEAR(hit.point.z, origin.z, kPointTol) << where;
            EXPECT_NEAR(hit.distance, origin.y - hit.point.y, kPointTol) << where;
            ExpectNearVec(hit.normal, n, kNormalTol, where);
        }
    }
}

TEST_F(ExactCastTest, BodyPartsAreHitExactlyWithTheirOwnShapes) {
    // A car turned 90 degrees: local (x, y, z) lies at world (10 + z, y, -x).
    GameObject* car = Make("Car");
    car->transform().SetPosition({10, 0, 0});
    car->transform().SetRotation(Euler(0, 90, 0));
    auto* rb = car->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    // Makes a child of the car and places it before the caller adds a collider. The parts have no
    // Rigidbody of their own, so their colliders belong to the car's.
    auto part = [&](const char* name, const Vector3& local) {
        GameObject* g = Make(name, &car->transform());
        g->transform().SetLocalPosition(local);
        return g;
    };
    auto* chassis = part("Chassis", {0, 0.5f, 0})->AddComponent<BoxCollider>();
    chassis->SetSize({2, 1, 4});  // world x in [8, 12], z in [-1, 1], top 1
    auto* cabin = part("Cabin", {0, 1.4f, -0.5f})->AddComponent<BoxCollider>();
    cabin->SetSize({1.6f, 0.8f, 2});  // world x in [8.5, 10.5], z in [-0.8, 0.8], top 1.8
    auto* wheel = part("Wheel", {1, 0.4f, 1.5f})->AddComponent<SphereCollider>();
    wheel->SetRadius(0.4f);  // world centre (11.5, 0.4, -1)
    auto* bar = part("Bar", {0, 1.9f, -0.5f})->AddComponent<CapsuleCollider>();
    bar->SetRadius(0.1f);  // along world z through (9.5, 1.9, 0), caps centred at z = +-0.9
    bar->SetHeight(2);
    bar->SetDirection(CapsuleCollider::kX);
    // Colliders on child objects must have joined the car's body. The hits below say nothing about
    // a compound body otherwise, so the test stops here if the count is wrong.
    ASSERT_EQ(rb->colliders().size(), 4u);

    struct PartCase {
        RayCase ray;
        // The collider the ray should report, or null for a miss, where CheckRay returns before
        // comparing it.
        const Collider* part;
    };
    // The ray passes the cap centre (9.5, 1.9, 0.9) by 0.05 in both x and z. That is 0.005 squared
    // against a squared radius of 0.01, so the hit is 0.0707 above the centre, at y = 1.9707.
    const float capY = 1.9f + std::sqrt(0.01f - 0.005f);
    // The ray runs 0.35 above the wheel's centre. With radius 0.4 this leaves sqrt(0.16 - 0.1225)
    // = 0.194 towards the ray, so it lands at z = -1.194.
    const float wheelZ = -1.f - std::sqrt(0.16f - 0.1225f);
    // Parts overlap or lie close together, so a wrong shape or offset changes which one is hit. At
    // x = 9.8 the ray is 0.3 beside the 0.1 thick bar and drops to the cabin at 1.8. The wheel
    // reaches z = -1.4 and is met before the chassis side at z = -1.
    const PartCase cases[] = {
        {{"chassis top", {11.5f, 10, 0.5f}, vec3::down, true, {11.5f, 1, 0.5f}, vec3::up}, chassis},
        {{"bar", {9.5f, 10, 0.5f}, vec3::down, true, {9.5f, 2, 0.5f}, vec3::up}, bar},
        {{"cabin beside the bar", {9.8f, 10, 0.5f}, vec3::down, true, {9.8f, 1.8f, 0.5f}, vec3::up}, cabin},
        {{"bar's cap",
          {9.55f, 10, 0.95f},
          vec3::down,
          true,
          {9.55f, capY, 0.95f},
          {0.05f, capY - 1.9f, 0.05f}},
         bar},
        {{"wheel", {11.5f, 0.4f, -10}, vec3::forward, true, {11.5f, 0.4f, -1.4f}, vec3::back}, wheel},
        {{"wheel above its centre",
          {11.5f, 0.75f, -10},
          vec3::forward,
          true,
          {11.5f, 0.75f, wheelZ},
          {0, 0.35f, wheelZ + 1}},
         wheel},
        {{"in front of the car", {12.1f, 10, 0}, vec3::down, false, {}, {}}, nullptr},
    };
    for (const PartCase& c : cases) {
        CheckRay(c.ray, c.part);
        RaycastHit hit;
        // CheckRay keeps its hit to itself, so the ray is cast again to look at the body fields.
        if (c.ray.hits && Physics::Raycast(c.ray.origin, c.ray.direction, hit)) {
            EXPECT_EQ(hit.rigidbody, rb) << c.ray.name;
            // For a part of a body, hit.transform is the transform of the object with the
            // Rigidbody, while hit.collider still names the single part.
            EXPECT_EQ(hit.transform, &car->transform()) << c.ray.name;
        }
    }
}

TEST_F(ExactCastTest, BodiesWithOneColliderAreExactToo) {
    // A lone centred collider is the body's shape itself; an off-centre one sits in a compound.
    GameObject* ground = MakeStaticBox("Deck", {0, -0.5f, 0}, {2000, 1, 2000});
    // The body is added to an object that already has a collider, so that collider has to move
    // from being static to being the body's shape.
    ground->AddComponent<Rigidbody>()->SetIsKinematic(true);
    GameObject* holder = Make("Holder");
    holder->transform().SetPosition({0, 5, 0});
    holder->AddComponent<Rigidbody>()->SetIsKinematic(true);
    GameObject* block = Make("Block", &holder->transform());
    // With its default 1 m size the block spans x from 2.5 to 3.5 and y from 4.5 to 5.5, 3 m to
    // the side of the body's origin.
    block->transform().SetLocalPosition({3, 0, 0});
    auto* box = block->AddComponent<BoxCollider>();
    RaycastHit hit;
    // The samples go from edge to edge, up to 5 m from the rim in x, with z following at 0.9 of x.
    for (const float x : {-995.f, -400.f, 0.f, 517.f, 995.f}) {
        ASSERT_TRUE(Physics::Raycast({x, 2, x * 0.9f}, vec3::down, hit)) << x;
        EXPECT_NEAR(hit.point.y, 0.f, kPointTol) << x;
        EXPECT_EQ(hit.collider, ground->GetComponent<Collider>());
    }
    ASSERT_TRUE(Physics::Raycast({3.2f, 10, 0.1f}, vec3::down, hit));
    EXPECT_EQ(hit.collider, box);
    ExpectNearVec(hit.point, {3.2f, 5.5f, 0.1f}, kPointTol, "block");
    // x = 2.4 is 0.1 m outside the block. The range of 7 ends the ray at y = 3; without it the ray
    // would go on to the deck at y = 0 and hit.
    EXPECT_FALSE(Physics::Raycast({2.4f, 10, 0}, vec3::down, 7.f)) << "the block is 1 m wide";
}

// Rays and swept spheres that start inside a collider do not report it (as Bullet's and other engines'
// queries do); they go on to whatever lies beyond.
TEST_F(ExactCastTest, CastsStartingInsideSkipThatCollider) {
    GameObject* cube = MakeStaticBox("Cube", {0, 0, 0}, {1, 1, 1});
    MakeStaticBox("Wall", {0, 0, 5}, {2, 2, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(vec3::zero, vec3::forward, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
    // The wall is 1 m thick around z = 5, so its near face is at 4.5. The sphere cast below stops
    // one radius sooner, at 4.3.
    EXPECT_NEAR(hit.distance, 4.5f, kPointTol);
    EXPECT_FALSE(Physics::Raycast(vec3::zero, vec3::back)) << "nothing behind, the cube is not reported";
    // The listing form must leave out the cube as well, so the wall is its only entry.
    const auto all = Physics::RaycastAll(vec3::zero, vec3::forward);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].collider->gameObject().name(), "Wall");
    ASSERT_TRUE(Physics::SphereCast(vec3::zero, 0.2f, vec3::forward, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
    EXPECT_NEAR(hit.distance, 4.3f, kPointTol);

    // On the surface: pointing in touches at once, pointing out is clear.
    ASSERT_TRUE(Physics::Raycast({0.1f, 0.5f, 0}, vec3::down, hit));
    EXPECT_EQ(hit.collider, cube->GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 0.f, 1e-6f);
    ExpectNearVec(hit.normal, vec3::up, kNormalTol, "surface");
    EXPECT_FALSE(Physics::Raycast({0.1f, 0.5f, 0}, vec3::up));
    cube->SetActive(false);

    // Inside a 2 km box, a ball and a capsule.
    MakeStaticBox("Ground", {0, -500, 0}, {2000, 1000, 2000});
    // Neither the near face 0.2 m above nor the far one 999.8 m below is reported on the way out.
    // The cast from 0.2 m above the surface shows that the box can be hit at this spot.
    EXPECT_FALSE(Physics::Raycast({700, -0.2f, -700}, vec3::down));
    EXPECT_FALSE(Physics::Raycast({700, -0.2f, -700}, vec3::up));
    EXPECT_TRUE(Physics::Raycast({700, 0.2f, -700}, vec3::down));
    GameObject* ball = MakeSphere("Ball", {0, 20, 0}, 1.f, false);
    EXPECT_FALSE(Physics::Raycast({0, 20.5f, 0}, vec3::up));
    // The sphere's centre is already inside the ball, 0.5 m from its middle, and nothing else lies
    // above.
    EXPECT_FALSE(Physics::SphereCast({0, 20.5f, 0}, 0.6f, vec3::up, hit)) << "overlapping the ball";
    ball->SetActive(false);
    auto* pole = MakeAt("Pole", {0, 30, 0})->AddComponent<CapsuleCollider>();
    pole->SetHeight(10);
    // Height 10 around y = 30 puts the upper cap centre at 34.5, so this ray starts 0.2 m from it,
    // inside the cap. The next one comes from outside at the same height and must hit.
    EXPECT_FALSE(Physics::Raycast({0.2f, 34.5f, 0}, vec3::right));
    EXPECT_TRUE(Physics::Raycast({-2, 34.5f, 0}, vec3::right));
}

struct SweepCase {
    const char* name;
    Vector3 origin;
    Vector3 direction;
    float radius;
    bool hits;
    float distance;  // travelled by the sphere's centre
    Vector3 point;   // where it touches
    Vector3 normal;
};

TEST_F(ExactCastTest, SphereCastsTouchFacesEdgesAndCornersExactly) {
    // The three targets are 10 m apart along z, so a sweep aimed at one does not touch the others.
    MakeStaticBox("Box", {0, 0, 0}, {2, 2, 2});
    MakeSphere("Ball", {0, 0, 10}, 1.f, false);
    MakeAt("Pole", {0, 0, 20})->AddComponent<CapsuleCollider>()->SetHeight(4);
    // The path passes the corner by 0.3 in both y and z, which uses 0.18 of the squared radius
    // 0.25. The centre stops sqrt(0.07) = 0.265 before the face plane, after 9 - 0.265 = 8.735 m.
    const float cornerX = std::sqrt(0.25f - 0.18f);
    // Distances are those of the centre, not of the touching point. At the box edge, 0.3 above it,
    // the centre stops 0.4 short, so 8.6. For the ball 0.9 off centre the radii add up to 1.5,
    // leaving 1.2, so 8.8, and the touching point is 1 / 1.5 of the way out, at (-0.8, 0.6). The
    // slanted sweep drops 3.5 m and moves 0.875 in z, from -1.5 to -0.625.
    const SweepCase cases[] = {
        {"box face", {-10, 0.5f, 0.3f}, vec3::right, 0.5f, true, 8.5f, {-1, 0.5f, 0.3f}, vec3::left},
        {"box edge", {-10, 1.3f, 0}, vec3::right, 0.5f, true, 8.6f, {-1, 1, 0}, {-0.8f, 0.6f, 0}},
        {"box corner",
         {-10, 1.3f, 1.3f},
         vec3::right,
         0.5f,
         true,
         9 - cornerX,
         {-1, 1, 1},
         {-cornerX, 0.3f, 0.3f}},
        // Inside the box grown by the radius, but 0.566 m from the nearest edge.
        {"past the box edge", {-10, 1.4f, 1.4f}, vec3::right, 0.5f, false, 0, {}, {}},
        {"box top, slanted",
         {0, 5, -1.5f},
         {0, -1, 0.25f},
         0.5f,
         true,
         3.5f * std::sqrt(1.0625f),
         {0, 1, -0.625f},
         vec3::up},
        {"ball head-on", {-10, 0, 10}, vec3::right, 0.5f, true, 8.5f, {-1, 0, 10}, vec3::left},
        {"ball off-centre",
         {-10, 0.9f, 10},
         vec3::right,
         0.5f,
         true,
         8.8f,
         {-0.8f, 0.6f, 10},
         {-0.8f, 0.6f, 0}},
        {"capsule side", {-10, 0, 20}, vec3::right, 0.25f, true, 9.25f, {-0.5f, 0, 20}, vec3::left},
        {"capsule cap", {0, 10, 20}, vec3::down, 0.25f, true, 7.75f, {0, 2, 20}, vec3::up},
    };
    for (const SweepCase& c : cases) {
        RaycastHit hit;
        const bool any = Physics::SphereCast(c.origin, c.radius, c.direction, hit, 100.f);
        ASSERT_EQ(any, c.hits) << c.name;
        // A miss has no point or normal to compare, and its expected normal is left blank.
        if (!any) continue;
        EXPECT_NEAR(hit.distance, c.distance, kPointTol) << c.name;
        ExpectNearVec(hit.point, c.point, kPointTol, c.name);
        ExpectNearVec(hit.normal, Normalized(c.normal), kNormalTol, c.name);
    }
}

TEST_F(ExactCastTest, SphereCastOnAMeshStillUsesTheTriangles) {
    GameObject* floor = Make("Floor");
    const std::vector<Vector3> v = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
    // Two triangles share the diagonal from corner 0 to corner 2. Both are wound so that the cross
    // product of their edges points up.
    const std::vector<uint32_t> idx = {0, 2, 1, 0, 3, 2};
    floor->AddComponent<MeshCollider>()->SetTriangles(v, idx);
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({1, 5, 1}, 0.5f, vec3::down, hit));
    EXPECT_EQ(hit.collider, floor->GetComponent<Collider>());
    // The tolerance is ten times wider than for the other shapes, as only those are held to
    // kPointTol.
    EXPECT_NEAR(hit.distance, 4.5f, 0.01f);
    EXPECT_NEAR(hit.normal.y, 1.f, 1e-3f);
    // The cast comes down at x = z = 1, right on the shared diagonal, so either triangle may be
    // reported and only a valid index is asked for.
    EXPECT_GE(hit.triangleIndex, 0);
}

TEST_F(ExactCastTest, RaycastAllListsExactHitsNearestFirst) {
    MakeStaticBox("Ground", {0, -0.5f, 0}, {2000, 1, 2000});
    MakeStaticBox("Crate", {400, 0.5f, 300}, {1, 1, 1});
    MakeSphere("Ball", {400, 2.5f, 300}, 0.5f, false);
    MakeAt("Pole", {400, 5, 300})->AddComponent<CapsuleCollider>()->SetHeight(2);
    const auto hits = Physics::RaycastAll({400.1f, 10, 300}, vec3::down, 20.f);
    // Each collider must appear once, though the ray passes right through the upper three.
    // Stopping on a wrong count also keeps the loop below inside the names and heights arrays.
    ASSERT_EQ(hits.size(), 4u);
    const char* names[] = {"Pole", "Ball", "Crate", "Ground"};
    // The ray runs 0.1 beside the axis of both round shapes, where a radius of 0.5 gives 0.49 of
    // height. That is 2.99 for the ball and 5.99 for the pole, whose upper cap centre is at 5.5.
    const float ball = 2.5f + std::sqrt(0.25f - 0.01f), pole2 = 5 + 0.5f + std::sqrt(0.25f - 0.01f);
    const float heights[] = {pole2, ball, 1, 0};
    for (size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(hits[i].collider->gameObject().name(), names[i]);
        EXPECT_NEAR(hits[i].point.y, heights[i], kPointTol) << names[i];
        EXPECT_NEAR(hits[i].distance, 10 - heights[i], kPointTol) << names[i];
        EXPECT_EQ(hits[i].triangleIndex, -1);
    }
}

// A car whose ray starts inside its own chassis: it sees its bumper and sensor unless it ignores its body;
// a trailer on its own rigid body under the car is not part of the car.
class IgnoreBodyTest : public PhysicsFixture {
protected:
    void SetUp() override {
        // The base set-up runs first, because everything below uses the fixture's Make helpers.
        PhysicsFixture::SetUp();
        car = Make("Car");
        car->transform().SetPosition({0, 0.5f, 0});
        body = car->AddComponent<Rigidbody>();
        body->SetIsKinematic(true);
        car->AddComponent<BoxCollider>()->SetSize({2, 1, 4});                // z in [-2, 2]
        Part("Bumper", {0, 0, 2.1f}, {2, 0.4f, 0.2f}, false);                // z from 2.0
        Part("Sensor", {0, 0, 3}, {2, 1, 1}, true);                          // z from 2.5
        // The trailer stays a child of the car in the hierarchy, and its collider is added before
        // its own body. Adding the Rigidbody must therefore take the collider away from the car's
        // body.
        GameObject* trailer = Part("Trailer", {0, 0, 5}, {2, 1, 1}, false);  // z from 4.5
        trailerBody = trailer->AddComponent<Rigidbody>();
        trailerBody->SetIsKinematic(true);
        MakeStaticBox("Wall", {0, 0.5f, 10}, {4, 2, 1});  // z from 9.5
    }

    GameObject* Part(const char* name, const Vector3& local, const Vector3& size, bool trigger) {
        GameObject* g = Make(name, &car->transform());
        g->transform().SetLocalPosition(local);
        auto* box = g->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return g;
    }

    // Returns the name of the nearest collider ahead, or an empty string when nothing is hit.
    // Triggers are asked for explicitly, so the sensor counts like a solid part.
    std::string First(const Rigidbody* ignore) {
        RaycastHit hit;
        return Physics::Raycast(from, vec3::forward, hit, 100.f, Physics::kDefaultRaycastLayers,
                                QueryTriggerInteraction::Collide, ignore)
                   ? hit.collider->gameObject().name()
                   : std::string();
    }

    // The centre of the chassis box, so the chassis itself is left out even when no body is
    // ignored. Distances measured from here equal the z values noted in SetUp.
    const Vector3 from{0, 0.5f, 0};
    GameObject* car = nullptr;
    Rigidbody* body = nullptr;
    Rigidbody* trailerBody = nullptr;
};

TEST_F(IgnoreBodyTest, RaycastLooksPastTheIgnoredBodyOnly) {
    EXPECT_EQ(First(nullptr), "Bumper");
    // Ignoring the car drops the bumper at 2.0 and the sensor at 2.5, so the trailer at 4.5 comes
    // first although it is a child of the car.
    EXPECT_EQ(First(body), "Trailer") << "bumper and sensor ride on the car";
    EXPECT_EQ(First(trailerBody), "Bumper");
    // A body that never entered the world ignores nothing (static colliders carry no body either).
    GameObject* ghost = Make("Ghost");
    // The object is switched off before the body is added, so the body does not enter the world.
    ghost->SetActive(false);
    auto* ghostBody = ghost->AddComponent<Rigidbody>();
    EXPECT_EQ(First(ghostBody), "Bumper");
    RaycastHit hit;
    // Comes from behind the wall, whose back face is at z = 10.5. The wall has no body, and this
    // must not be taken as a match for a body that is not in the world.
    ASSERT_TRUE(Physics::Raycast({0, 0.5f, 20}, vec3::back, hit, 100.f, Physics::kDefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore, ghostBody));
    EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
}

TEST_F(IgnoreBodyTest, AllCastKindsTakeTheIgnoredBody) {
    // Reduces the hits to names in their given order, so one comparison checks which colliders
    // were hit, how many, and that the nearest comes first.
    auto names = [](const std::vector<RaycastHit>& hits) {
        std::vector<std::string> out;
        for (const RaycastHit& h : hits) out.push_back(h.collider->gameObject().name());
        return out;
    };
    const auto trig = QueryTriggerInteraction::Collide;
    const uint32_t mask = Physics::kDefaultRaycastLayers;
    EXPECT_EQ(names(Physics::RaycastAll(from, vec3::forward, 100.f, mask, trig)),
              (std::vector<std::string>{"Bumper", "Sensor", "Trailer", "Wall"}));
    EXPECT_EQ(names(Physics::RaycastAll(from, vec3::forward, 100.f, mask, trig, body)),
              (std::vector<std::string>{"Trailer", "Wall"}));

    RaycastHit hit;
    EXPECT_TRUE(Physics::Linecast(from, {0, 0.5f, 4}, hit, mask, trig));
    // The segment ends at z = 4, half a metre before the trailer, so nothing is left once the car
    // is ignored. The next one reaches z = 12 and finds the trailer before the wall.
    EXPECT_FALSE(Physics::Linecast(from, {0, 0.5f, 4}, hit, mask, trig, body));
    ASSERT_TRUE(Physics::Linecast(from, {0, 0.5f, 12}, hit, mask, trig, body));
    EXPECT_EQ(hit.collider->gameObject().name(), "Trailer");

    // The sphere starts overlapping the chassis, which is never reported.
    ASSERT_TRUE(Physics::SphereCast(from, 0.3f, vec3::forward, hit, 100.f, mask, trig));
    EXPECT_EQ(hit.collider->gameObject().name(), "Bumper");
    // The bumper's face at 2.0 less the radius of 0.3. With the car ignored the trailer's face at
    // 4.5 gives 4.2 in the same way.
    EXPECT_NEAR(hit.distance, 1.7f, kPointTol);
    ASSERT_TRUE(Physics::SphereCast(from, 0.3f, vec3::forward, hit, 100.f, mask, trig, body));
    EXPECT_EQ(hit.collider->gameObject().name(), "Trailer");
    EXPECT_NEAR(hit.distance, 4.2f, kPointTol);
    ASSERT_TRUE(Physics::SphereCast(from, 0.3f, vec3::forward, hit, 100.f, mask, trig, trailerBody));
    EXPECT_EQ(hit.collider->gameObject().name(), "Bumper");
}

}  // namespace
