#include "engine/physics/layer_mask.h"
#include "traffic_fixture.h"

namespace sky::test {
namespace {

using kit::RoadNode;

class RoadNodeTest : public TrafficFixture {};

TEST_F(RoadNodeTest, NodesLieOnTheirOwnLayerWhereSphereOverlapsFindThem) {
    MakeGrid();
    const int layer = RoadNode::Layer();
    EXPECT_EQ(LayerMask::LayerToName(layer), "RoadNode");
    EXPECT_EQ(RoadNode::LayerMask(), 1u << layer);
    EXPECT_EQ(Node(1, 1)->gameObject().layer(), layer);
    // Within 100 m of the middle: the middle node and its four neighbours, nothing else (not the ground).
    const auto found = Physics::OverlapSphere({0, 0, 0}, 100, RoadNode::LayerMask());
    EXPECT_EQ(found.size(), 5u);
    for (Collider* c : found) {
        EXPECT_NE(c->GetComponent<RoadNode>(), nullptr);
        EXPECT_TRUE(c->isTrigger());
    }
}

TEST_F(RoadNodeTest, TheNodeLayerCollidesWithNothing) {
    RoadNode* node = MakeNode({0, 0, 0}, 0.5f);
    auto* probe = Probe(&node->gameObject());
    GameObject* car = MakeCar({0, 0, -20});
    Steps(20);
    auto* vc = Controller(car);
    vc->SetInputSource([] { return kit::VehicleInput{.accelFwd = 1.f}; });
    Steps(250);
    ASSERT_GT(car->transform().position().z, 5.f) << "drove over the node";
    EXPECT_EQ(probe->events.size(), 0u);
}

TEST_F(RoadNodeTest, LaneOffsetsCountFromTheCentreLine) {
    RoadNode* n = MakeNode({0, 0, 0});
    n->lanes = 3;
    n->laneWidth = 3.f;
    EXPECT_FLOAT_EQ(n->LaneOffset(0), 1.5f);
    EXPECT_FLOAT_EQ(n->LaneOffset(2), 7.5f);
    EXPECT_FLOAT_EQ(n->LaneOffset(7), 7.5f) << "clamped to the kerb lane";
    EXPECT_FLOAT_EQ(n->junctionRadius(), 9.f);
}

TEST_F(RoadNodeTest, NextHopFollowsTheShortestWayAndNeverTurnsBack) {
    MakeGrid();
    // From the south-west corner to the north-east corner: either way round is as short; from (1,0)
    // coming from (0,0) the way on is north or east, never back west.
    RoadNode* hop = RoadNode::NextHop(*Node(1, 0), Node(0, 0), *Node(1, 2));
    EXPECT_EQ(hop, Node(1, 1));
    // Forbidden to go back to (1,1), the way to (2,1) from (0,1) goes round through (0,0) or (0,2).
    RoadNode* round = RoadNode::NextHop(*Node(0, 1), Node(1, 1), *Node(2, 1));
    EXPECT_TRUE(round == Node(0, 0) || round == Node(0, 2));
    EXPECT_EQ(RoadNode::NextHop(*Node(2, 2), nullptr, *Node(2, 2)), nullptr) << "already there";
    // One-way links: b -> c only; from c nothing leads back to a.
    RoadNode* a = MakeNode({500, 0, 0});
    RoadNode* b = MakeNode({500, 0, 100});
    RoadNode* c = MakeNode({600, 0, 100});
    a->AddLink(*b);
    b->AddLink(*c);
    EXPECT_EQ(RoadNode::NextHop(*a, nullptr, *c), b);
    EXPECT_EQ(RoadNode::NextHop(*c, b, *a), nullptr);
}

TEST_F(RoadNodeTest, AJunctionServesOneSideAtATimeAndTakesTurns) {
    MakeGrid();
    RoadNode* j = Node(1, 1);
    GameObject* s1 = MakeCar({200, 0, 0});
    GameObject* s2 = MakeCar({220, 0, 0});
    GameObject* w1 = MakeCar({240, 0, 0});
    Frames(1);
    RoadNode* south = Node(1, 0);
    RoadNode* west = Node(0, 1);
    EXPECT_TRUE(j->Reserve(*AI(s1), south));
    EXPECT_TRUE(j->Reserve(*AI(s2), south)) << "the same stream shares it";
    EXPECT_FALSE(j->Reserve(*AI(w1), west));
    EXPECT_EQ(j->holderCount(), 2);
    // The west car keeps asking; after a while the south side admits no one new.
    GameObject* s3 = MakeCar({260, 0, 0});
    Frames(1);
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(j->Reserve(*AI(w1), west));
        Seconds(0.3f);
    }
    EXPECT_FALSE(j->Reserve(*AI(s3), south)) << "fair turn for the waiting side";
    j->Release(*AI(s1));
    j->Release(*AI(s2));
    EXPECT_TRUE(j->Reserve(*AI(w1), west));
    EXPECT_FALSE(j->Reserve(*AI(s3), south));
    // A holder that is destroyed frees the junction.
    Destroy(w1);
    Frames(1);
    EXPECT_TRUE(j->Reserve(*AI(s3), south));
}

}  // namespace
}  // namespace sky::test
