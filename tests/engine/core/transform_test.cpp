// The transform's dirty walk: what a change reaches, what it reports to observers, and that world
// values and change counts stay right when the walk stops early.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "support/engine_fixture.h"

using namespace sky;
using sky::test::EngineFixture;

namespace {

// Counts the reports per transform.
struct Tally : TransformObserver {
    std::map<const Transform*, int> told;
    void OnTransformChanged(Transform& t, void*) override { ++told[&t]; }
    int Of(const Transform& t) const {
        auto it = told.find(&t);
        return it == told.end() ? 0 : it->second;
    }
};

void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_LT(glm::distance(a, b), 1e-4f) << a.x << "," << a.y << "," << a.z;
}

class TransformTest : public EngineFixture {
protected:
    // root > mid > leaf, with a second child beside mid.
    void SetUp() override {
        EngineFixture::SetUp();
        root = &CreateGameObject("Root")->transform();
        mid = &CreateGameObject("Mid", root)->transform();
        side = &CreateGameObject("Side", root)->transform();
        leaf = &CreateGameObject("Leaf", mid)->transform();
        mid->SetLocalPosition({0, 1, 0});
        side->SetLocalPosition({5, 0, 0});
        leaf->SetLocalPosition({0, 0, 2});
        for (Transform* t : {root, mid, side, leaf}) t->AddObserver(tally, nullptr);
        for (Transform* t : {root, mid, side, leaf}) (void)t->position();  // all clean
        tally.told.clear();
    }
    void TearDown() override {
        for (Transform* t : {root, mid, side, leaf}) t->RemoveObserver(tally, nullptr);
        EngineFixture::TearDown();
    }
    Tally tally;
    Transform *root = nullptr, *mid = nullptr, *side = nullptr, *leaf = nullptr;
};

TEST_F(TransformTest, AChangeReachesTheCleanSubtreeOnceAndStopsWhereItIsDirty) {
    root->SetPosition({10, 0, 0});
    EXPECT_EQ(tally.Of(*leaf), 1);
    EXPECT_EQ(tally.Of(*side), 1);
    // Nobody looked since: the subtree is dirty and the walk goes no further than the changed one.
    root->SetPosition({20, 0, 0});
    mid->SetLocalPosition({0, 3, 0});
    EXPECT_EQ(tally.Of(*root), 2) << "the changed transform always reports";
    EXPECT_EQ(tally.Of(*mid), 2);
    EXPECT_EQ(tally.Of(*leaf), 1);
    EXPECT_EQ(tally.Of(*side), 1);
    // The values are those of the last change all the same.
    ExpectNear(leaf->position(), {20, 3, 2});
    // Having been read, the leaf hears of the next change again; the untouched side does not.
    root->SetPosition({30, 0, 0});
    EXPECT_EQ(tally.Of(*leaf), 2);
    EXPECT_EQ(tally.Of(*side), 1);
    ExpectNear(leaf->position(), {30, 3, 2});
    ExpectNear(side->position(), {35, 0, 0});
}

TEST_F(TransformTest, SettingPositionAndRotationTogetherMarksOnce) {
    root->SetRotation(Euler(0, 90, 0));
    root->SetLocalScale({2, 2, 2});
    (void)leaf->position();
    tally.told.clear();
    const Vector3 p{1, 2, 3};
    const Quaternion q = Euler(10, 20, 30);
    mid->SetPositionAndRotation(p, q);
    EXPECT_EQ(tally.Of(*mid), 1);
    EXPECT_EQ(tally.Of(*leaf), 1);
    // The same placement as setting the two one after the other.
    ExpectNear(mid->position(), p);
    EXPECT_GT(std::abs(glm::dot(mid->rotation(), q)), 1 - 1e-5f);
    const Vector3 leafTogether = leaf->position();
    mid->SetPosition({0, 0, 0});
    mid->SetPosition(p);
    mid->SetRotation(q);
    ExpectNear(leaf->position(), leafTogether);
}

// A cache keyed by the change count (culling bounds, batches, physics) must see every change that can
// move what it cached, however the walk was cut short before.
TEST_F(TransformTest, ChangeCountMovesForEveryChangeSeenFromBelow) {
    struct Case {
        const char* what;
        void (*change)(Transform& root, Transform& mid, Transform& side);
    };
    const Case cases[] = {
        {"root moved",
         [](Transform& r, Transform&, Transform&) { r.SetPosition(r.position() + Vector3(1, 0, 0)); }},
        {"mid turned", [](Transform&, Transform& m, Transform&) { m.Rotate(Vector3(0, 15, 0)); }},
        {"root scaled", [](Transform& r, Transform&, Transform&) { r.SetLocalScale(r.localScale() * 1.5f); }},
        {"mid re-parented", [](Transform&, Transform& m,
                               Transform& s) { m.SetParent(m.parent() == &s ? s.parent() : &s, false); }},
    };
    for (const Case& c : cases) {
        // Leave the hierarchy dirty on purpose: an earlier change nobody looked at.
        root->SetPosition(root->position() + Vector3(0, 0, 1));
        const uint32_t seen = leaf->changeCount();
        const Vector3 before = leaf->position();
        c.change(*root, *mid, *side);
        EXPECT_NE(leaf->changeCount(), seen) << c.what;
        EXPECT_GT(glm::distance(leaf->position(), before), 1e-3f) << c.what;
    }
}

TEST_F(TransformTest, ALayerChangeIsReportedAndTheSameLayerIsNot) {
    GameObject& go = mid->gameObject();
    go.SetLayer(go.layer());
    EXPECT_EQ(tally.Of(*mid), 0);
    go.SetLayer(5);
    EXPECT_EQ(tally.Of(*mid), 1);
    EXPECT_EQ(tally.Of(*leaf), 0) << "a layer is the object's own";
}

// Sibling moves keep the others' order and clamp the place asked for; a root stays as it is.
TEST_F(TransformTest, SiblingMovesKeepTheOthersInOrderAndClamp) {
    Transform* third = &CreateGameObject("Third", root)->transform();  // Mid, Side, Third
    struct Move {
        const char* what;
        void (*move)(Transform&);
        std::vector<std::string> order;  // after moving Third
    };
    const Move moves[] = {
        {"first", [](Transform& t) { t.SetAsFirstSibling(); }, {"Third", "Mid", "Side"}},
        {"index 1", [](Transform& t) { t.SetSiblingIndex(1); }, {"Mid", "Third", "Side"}},
        {"last", [](Transform& t) { t.SetAsLastSibling(); }, {"Mid", "Side", "Third"}},
        {"below 0", [](Transform& t) { t.SetSiblingIndex(-4); }, {"Third", "Mid", "Side"}},
        {"past the end", [](Transform& t) { t.SetSiblingIndex(9); }, {"Mid", "Side", "Third"}},
    };
    for (const Move& m : moves) {
        third->SetAsLastSibling();
        m.move(*third);
        std::vector<std::string> names;
        for (Transform* c : root->children()) names.push_back(c->gameObject().name());
        EXPECT_EQ(names, m.order) << m.what;
    }
    root->SetSiblingIndex(3);
    EXPECT_EQ(root->GetSiblingIndex(), 0);
    EXPECT_EQ(root->parent(), nullptr);
}

}  // namespace
