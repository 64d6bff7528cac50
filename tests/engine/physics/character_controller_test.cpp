// The character controller against ground, walls, kerbs, slopes and a thin wall.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "engine/physics/character_controller.h"
#include "support/case_name.h"
#include "support/physics_fixture.h"

using namespace sky;

namespace {

struct Block {
    Vector3 center;
    Vector3 size;
    float pitch = 0;  // degrees about x; negative tilts the top face towards -z, where the capsule comes from
};

struct MoveCase {
    const char* name;
    std::vector<Block> blocks;
    Vector3 perMove;  // each Move's delta
    int moves;
    Vector3 lo, hi;  // where the transform must end up
    bool grounded;
};

// The capsule (radius 0.5, height 2, skin 0.08) starts at (0, 1.5, 0) over ground whose top is y = 0, so
// standing on flat ground puts the transform at y = 1.08.
const MoveCase kCases[] = {
    {"StandsOnTheGround", {}, {0, -0.1f, 0}, 20, {-0.01f, 1.0f, -0.01f}, {0.01f, 1.1f, 0.01f}, true},
    {"RisingIsNotGrounded", {}, {0, 0.1f, 0}, 5, {-0.01f, 1.9f, -0.01f}, {0.01f, 2.1f, 0.01f}, false},
    {"SlidesAlongAWall",
     {{{1.5f, 1, 0}, {1, 2, 40}}},
     {0.1f, -0.05f, 0.1f},
     40,
     {0.3f, 1.0f, 3.5f},
     {0.45f, 1.1f, 4.1f},
     true},
    {"StepsUpAKerb",
     {{{0, 0.1f, 5}, {10, 0.2f, 6}}},
     {0, -0.05f, 0.1f},
     40,
     {-0.01f, 1.2f, 3.5f},
     {0.01f, 1.3f, 4.1f},
     true},
    {"StopsAtALedgeAboveTheStep",
     {{{0, 0.25f, 5}, {10, 0.5f, 6}}},
     {0, -0.05f, 0.1f},
     40,
     {-0.01f, 1.0f, 1.2f},
     {0.01f, 1.1f, 1.45f},
     true},
    {"StopsAtASteepSlope",
     {{{0, 0, 6}, {10, 1, 20}, -60}},
     {0, -0.05f, 0.1f},
     60,
     {-0.01f, 1.0f, 4.0f},
     {0.01f, 1.3f, 5.4f},
     true},
    {"WalksUpAGentleSlope",
     {{{0, 0, 6}, {10, 1, 20}, -30}},
     {0, -0.05f, 0.1f},
     100,
     {-0.01f, 1.5f, 8.0f},
     {0.01f, 6.0f, 10.01f},
     true},
    {"DoesNotTunnelThroughAThinWall",
     {{{0, 1, 3}, {10, 2, 0.05f}}},
     {0, -1, 10},
     1,
     {-0.01f, 1.0f, 2.2f},
     {0.01f, 1.1f, 2.45f},
     true},
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class CharacterControllerTest : public test::PhysicsFixture,
                                public ::testing::WithParamInterface<MoveCase> {};

TEST_P(CharacterControllerTest, EndsWhereTheWorldLetsIt) {
    const MoveCase& c = GetParam();
    MakeGround(100);
    CharacterController* controller = nullptr;
    {
        Engine::BuildScope build;
        for (const Block& b : c.blocks) {
            GameObject* go = MakeStaticBox("Block", b.center, b.size);
            go->transform().SetRotation(Euler({b.pitch, 0, 0}));
        }
        GameObject* hero = Make("Hero");
        hero->transform().SetPosition({0, 1.5f, 0});
        controller = hero->AddComponent<CharacterController>();
    }
    Frames(1);
    for (int i = 0; i < c.moves; ++i) controller->Move(c.perMove);
    const Vector3 at = controller->transform().position();
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_GE(at[axis], c.lo[axis]) << "axis " << axis;
        EXPECT_LE(at[axis], c.hi[axis]) << "axis " << axis;
    }
    EXPECT_EQ(controller->isGrounded(), c.grounded);
}

INSTANTIATE_TEST_SUITE_P(Moves, CharacterControllerTest, ::testing::ValuesIn(kCases), test::CaseName{});

}  // namespace
