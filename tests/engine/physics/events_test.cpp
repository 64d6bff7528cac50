// Trigger and collision events from real bodies moving through a real world.
#include <gtest/gtest.h>

#include "support/physics_fixture.h"

using namespace sky;
using sky::test::ContactProbe;
using sky::test::PhysicsFixture;

namespace {

using EventsTest = PhysicsFixture;

// Whole event lists are compared, not just counts, so a repeated enter or a stray exit while the
// ball rests would fail the test. The upward velocity is given to a body that has gone to sleep,
// and the exit must still be noticed.
TEST_F(EventsTest, FallingBodyEntersOnceThenExitsOnceWhenLifted) {
    GameObject* ground = MakeGround();
    GameObject* ball = MakeSphere("Ball", {0, 2, 0}, 0.5f);
    auto* gp = Probe(ground);
    auto* bp = Probe(ball);
    Steps(100);  // lands and rests (and falls asleep) on the ground
    EXPECT_EQ(bp->events, (std::vector<std::string>{"CollisionEnter:Ground"}));
    EXPECT_EQ(gp->events, (std::vector<std::string>{"CollisionEnter:Ball"}));
    ball->GetComponent<Rigidbody>()->SetVelocity({0, 8, 0});
    Steps(10);
    EXPECT_EQ(bp->events, (std::vector<std::string>{"CollisionEnter:Ground", "CollisionExit:Ground"}));
    EXPECT_EQ(gp->Count("CollisionExit", "Ball"), 1);
}

// Both sides hear about the same hit, but each from its own point of view: normal, impulse and
// relative velocity have opposite signs on the ball and on the ground.
TEST_F(EventsTest, CollisionCarriesContactsImpulseAndRelativeVelocitySeenFromEachSide) {
    GameObject* ground = MakeGround();
    GameObject* ball = MakeSphere("Ball", {0, 3, 0}, 0.5f);
    auto* gp = Probe(ground);
    auto* bp = Probe(ball);
    Steps(60);
    ASSERT_EQ(bp->Count("CollisionEnter"), 1);
    // Asserted because the checks below index the first contact.
    ASSERT_FALSE(bp->lastContacts.empty());
    EXPECT_NEAR(bp->lastContacts[0].normal.y, 1.f, 1e-3f) << "pushes the ball up";
    EXPECT_NEAR(gp->lastContacts[0].normal.y, -1.f, 1e-3f);
    EXPECT_NEAR(bp->lastContacts[0].point.y, 0.f, 0.1f) << "within one step of travel";
    // The impulse is the push on the listener itself: up for the ball, and the same amount down
    // for the ground.
    EXPECT_GT(bp->lastImpulse.y, 0.f);
    EXPECT_NEAR(gp->lastImpulse.y, -bp->lastImpulse.y, 1e-5f);
    // It fell ~2.5 m: about 7 m/s downwards when it hit; the ground sees the ball coming down.
    EXPECT_GT(bp->lastRelativeVelocity.y, 5.f) << "the ground's velocity minus the ball's";
    EXPECT_LT(gp->lastRelativeVelocity.y, -5.f);
    EXPECT_EQ(bp->lastThisCollider, ball->GetComponent<Collider>());
}

// The zone spans y = 4.5 to 5.5 and the ball has radius 0.25, so it enters with its centre at
// about 5.75 and leaves at about 4.25. Ending below 3 proves it came out on the far side without
// being held up.
TEST_F(EventsTest, TriggerReportsOverlapAndNeverPushes) {
    GameObject* zone = MakeStaticBox("Zone", {0, 5, 0}, {4, 1, 4}, true);
    GameObject* ball = MakeSphere("Ball", {0, 8, 0}, 0.25f);
    auto* zp = Probe(zone);
    auto* bp = Probe(ball);
    Steps(70);  // falls right through the zone
    EXPECT_LT(ball->transform().position().y, 3.f) << "a trigger does not stop a body";
    EXPECT_EQ(zp->events, (std::vector<std::string>{"TriggerEnter:Ball", "TriggerExit:Ball"}));
    EXPECT_EQ(bp->events, (std::vector<std::string>{"TriggerEnter:Zone", "TriggerExit:Zone"}));
}

// The zone spans y = 0 to 2 and x = -3 to 3, so the crate starts and rests wholly inside it.
// Falling asleep must neither end the overlap nor report it a second time.
TEST_F(EventsTest, BodyInsideATriggerStaysInsideWhileItSleeps) {
    MakeGround();
    GameObject* zone = MakeStaticBox("Zone", {0, 1, 0}, {6, 2, 6}, true);
    GameObject* box = MakeBox("Crate", {0, 0.5f, 0}, {1, 1, 1});
    auto* zp = Probe(zone);
    Steps(200);  // the crate rests inside the zone and falls asleep there
    EXPECT_TRUE(box->GetComponent<Rigidbody>()->IsSleeping());
    EXPECT_EQ(zp->events, (std::vector<std::string>{"TriggerEnter:Crate"}));
}

// A world at rest skips its contact scan; whatever disturbs it next must still be heard, by either side.
TEST_F(EventsTest, AWorldAtRestStaysQuietAndHearsWhatDisturbsIt) {
    MakeGround();
    // Starts at x = 8.5 to 11.5, clear of the crate, so the crate hears only the ground until the
    // zone is moved.
    GameObject* zone = MakeStaticBox("Zone", {10, 1, 0}, {3, 2, 3}, true);
    GameObject* crate = MakeBox("Crate", {0, 0.5f, 0}, {1, 1, 1});
    auto* cp = Probe(crate);
    auto* zp = Probe(zone);
    Steps(200);
    ASSERT_TRUE(crate->GetComponent<Rigidbody>()->IsSleeping());
    ASSERT_EQ(cp->events, (std::vector<std::string>{"CollisionEnter:Ground"}));
    // The first 200 steps let the crate fall asleep; these 100 are the quiet ones, and the list
    // must not grow during them.
    Steps(100);
    EXPECT_EQ(cp->events.size(), 1u) << "rest reports nothing";

    zone->transform().SetPosition({0, 1, 0});  // a static trigger moved over the sleeper
    Steps(2);
    EXPECT_EQ(zp->events, (std::vector<std::string>{"TriggerEnter:Crate"}));
    // The crate has not moved, yet as the other half of the pair it must hear the zone arrive.
    EXPECT_EQ(cp->Count("TriggerEnter", "Zone"), 1);
    Steps(200);  // asleep again, the trigger at rest around it

    MakeSphere("Ball", {0, 3, 0}, 0.25f);
    Steps(60);
    EXPECT_EQ(cp->Count("CollisionEnter", "Ball"), 1) << "woken through the contact";
    Steps(200);

    // At y = 6 the crate's underside is at 5.5, above the ground and above the zone's top at y =
    // 2. Both old pairs must therefore end in the single step that follows, although nothing swept
    // the crate out of them.
    crate->transform().SetPosition({0, 6, 0});  // a teleport out of everything
    Steps(1);
    EXPECT_EQ(cp->Count("CollisionExit", "Ground"), 1);
    EXPECT_EQ(cp->Count("TriggerExit", "Zone"), 1);
    EXPECT_EQ(zp->Count("TriggerExit", "Crate"), 1);
    EXPECT_EQ(cp->Count("CollisionEnter", "Ground"), 1) << "no event twice from the quiet steps";
}

// The two boxes overlap from the start, so the silence comes from the missing rigid body and not
// from a lack of overlap.
TEST_F(EventsTest, StaticTriggerAndStaticColliderNeverReport) {
    GameObject* zone = MakeStaticBox("Zone", {0, 0, 0}, {4, 4, 4}, true);
    MakeStaticBox("Wall", {0, 0, 0}, {1, 1, 1});
    auto* zp = Probe(zone);
    Steps(5);
    EXPECT_TRUE(zp->events.empty()) << "neither side has a rigid body";
}

TEST_F(EventsTest, KinematicBodyEntersStaticTrigger) {
    GameObject* zone = MakeStaticBox("Zone", {0, 0, 0}, {2, 2, 2}, true);
    GameObject* mover = MakeSphere("Mover", {-5, 0, 0}, 0.5f);
    auto* rb = mover->GetComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    auto* zp = Probe(zone);
    // Each MovePosition is followed by one step, so the mover travels 50 * 0.25 = 12.5, from x =
    // -5 to 7.5. With radius 0.5 it overlaps the zone between x = -1.5 and 1.5, a span of 3, so
    // strides of 0.25 cannot jump over it.
    for (int i = 0; i < 50; ++i) {
        rb->MovePosition(rb->position() + Vector3(0.25f, 0, 0));
        Steps(1);
    }
    EXPECT_EQ(zp->events, (std::vector<std::string>{"TriggerEnter:Mover", "TriggerExit:Mover"}));
}

// Gravity is off so that the flyer leaves the zone only when it is given a velocity. The switches
// end on kinematic, which is why the body is made dynamic again before that.
TEST_F(EventsTest, SwitchingABodyKinematicInsideATriggerIsNeitherALeaveNorAnArrival) {
    GameObject* zone = MakeStaticBox("Zone", {0, 0, 0}, {6, 6, 6}, true);
    GameObject* flyer = MakeSphere("Flyer", {0, 0, 0}, 0.5f);
    auto* rb = flyer->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    auto* zp = Probe(zone);
    Steps(2);
    ASSERT_EQ(zp->events, (std::vector<std::string>{"TriggerEnter:Flyer"}));
    // The body is rebuilt each time; the flyer never left the zone.
    for (bool kinematic : {true, false, true}) {
        rb->SetIsKinematic(kinematic);
        Steps(2);
    }
    EXPECT_EQ(zp->events, (std::vector<std::string>{"TriggerEnter:Flyer"}));
    rb->SetIsKinematic(false);
    // The exit shows that the overlap was still being tracked after the rebuilds. The flyer's
    // centre has to pass x = 3.5, the zone's edge at 3 plus the radius of 0.5.
    rb->SetVelocity({20, 0, 0});
    Steps(30);
    EXPECT_EQ(zp->events, (std::vector<std::string>{"TriggerEnter:Flyer", "TriggerExit:Flyer"}));
}

// The collider is switched off, on, off and on again around a ball that does not move. Only
// switching on produces an event, so the ball ends with two enters and no exit.
TEST_F(EventsTest, DisabledColliderSendsNothingAndLeavesSilently) {
    GameObject* zone = MakeStaticBox("Zone", {0, 0, 0}, {4, 4, 4}, true);
    auto* zoneBox = zone->GetComponent<BoxCollider>();
    zoneBox->SetEnabled(false);
    GameObject* ball = MakeSphere("Ball", {0, 0, 0}, 0.5f);
    ball->GetComponent<Rigidbody>()->SetUseGravity(false);
    auto* zp = Probe(zone);
    auto* bp = Probe(ball);
    Steps(5);
    EXPECT_TRUE(zp->events.empty());
    EXPECT_TRUE(bp->events.empty());

    zoneBox->SetEnabled(true);
    Steps(2);
    EXPECT_EQ(bp->events, (std::vector<std::string>{"TriggerEnter:Zone"}));
    // Switching the collider off while overlapping ends the contact without an exit (the way a mission
    // marker turns its volume off without "leaving" the player).
    zoneBox->SetEnabled(false);
    Steps(3);
    EXPECT_EQ(bp->events, (std::vector<std::string>{"TriggerEnter:Zone"}));
    // Back on while still overlapping: a fresh enter.
    zoneBox->SetEnabled(true);
    Steps(2);
    EXPECT_EQ(bp->Count("TriggerEnter", "Zone"), 2);
    EXPECT_EQ(bp->Count("TriggerExit"), 0);
}

// Deactivating drops the overlap without an exit, and activating again counts as a new arrival.
// Two enters with no exit between them are therefore expected, so a listener cannot rely on enters
// and exits coming in pairs.
TEST_F(EventsTest, DeactivatedObjectGetsNoMoreEventsAndCausesNoExit) {
    GameObject* zone = MakeStaticBox("Zone", {0, 0, 0}, {4, 4, 4}, true);
    GameObject* ball = MakeSphere("Ball", {0, 0, 0}, 0.5f);
    ball->GetComponent<Rigidbody>()->SetUseGravity(false);
    auto* zp = Probe(zone);
    auto* bp = Probe(ball);
    Steps(2);
    ASSERT_EQ(zp->Count("TriggerEnter"), 1);
    ball->SetActive(false);
    Steps(3);
    EXPECT_EQ(zp->Count("TriggerExit"), 0);
    // The zone has no rigid body, so the ball's was the only one to count.
    EXPECT_EQ(world().bodyCount(), 0u) << "SetActive(false) takes the body out of the world";
    ball->SetActive(true);
    Steps(2);
    EXPECT_EQ(zp->Count("TriggerEnter", "Ball"), 2);
    EXPECT_EQ(bp->Count("TriggerEnter", "Zone"), 2);
}

// Both probes sit on the same object, so the enabled flag has to be checked per component and not
// per object.
TEST_F(EventsTest, DisabledComponentIsSkippedButItsSiblingsHearTheEvent) {
    GameObject* zone = MakeStaticBox("Zone", {0, 0, 0}, {4, 4, 4}, true);
    auto* off = Probe(zone);
    auto* on = Probe(zone);
    off->SetEnabled(false);
    GameObject* ball = MakeSphere("Ball", {0, 0, 0}, 0.5f);
    ball->GetComponent<Rigidbody>()->SetUseGravity(false);
    Steps(2);
    EXPECT_TRUE(off->events.empty());
    EXPECT_EQ(on->events, (std::vector<std::string>{"TriggerEnter:Ball"}));
}

// The car has a rigid body but no collider of its own; the wheel has the collider but no body. One
// touch is reported once to the collider's object and once to the object that owns the body.
TEST_F(EventsTest, ChildColliderEventsAlsoReachTheBodyObject) {
    MakeGround();
    GameObject* car = Make("Car");
    car->transform().SetPosition({0, 2, 0});
    GameObject* wheel = Make("Wheel", &car->transform());
    wheel->transform().SetLocalPosition({0, -0.5f, 0});
    wheel->AddComponent<SphereCollider>()->SetRadius(0.4f);
    // Added after the child's collider, which must still end up attached to this body.
    car->AddComponent<Rigidbody>();
    auto* carProbe = Probe(car);
    auto* wheelProbe = Probe(wheel);
    Steps(80);
    EXPECT_EQ(wheelProbe->events, (std::vector<std::string>{"CollisionEnter:Ground"}));
    EXPECT_EQ(carProbe->events, (std::vector<std::string>{"CollisionEnter:Ground"}));
    EXPECT_EQ(wheel->GetComponent<Collider>()->attachedRigidbody(), car->GetComponent<Rigidbody>());
}

// The fist's box spans x = 0.4 to 0.8 and the player's sphere reaches 0.5, so the two overlap from
// the start and would report each other if colliders of one body were not skipped.
TEST_F(EventsTest, TriggerOnABodyMovesWithItAndIgnoresItsOwnBody) {
    GameObject* player = MakeSphere("Player", {0, 0, 0}, 0.5f);
    auto* rb = player->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    GameObject* fist = Make("Fist", &player->transform());
    fist->transform().SetLocalPosition({0.6f, 0, 0});
    auto* fistBox = fist->AddComponent<BoxCollider>();
    fistBox->SetSize({0.4f, 0.4f, 0.4f});
    fistBox->SetIsTrigger(true);
    GameObject* target = MakeStaticBox("Target", {5, 0, 0}, {1, 1, 1});
    auto* tp = Probe(target);
    auto* pp = Probe(player);
    auto* fp = Probe(fist);
    Steps(3);
    EXPECT_TRUE(pp->events.empty()) << "the fist overlaps its own body: no event";
    // The target's near face is at x = 4.5. The fist, reaching 0.8, touches it after 3.7 of travel
    // and the sphere after 4.0, so the player gets a trigger enter through its child and a
    // collision enter of its own.
    rb->SetVelocity({4, 0, 0});
    Steps(60);
    EXPECT_EQ(tp->Count("TriggerEnter", "Fist"), 1);
    EXPECT_EQ(fp->Count("TriggerEnter", "Target"), 1);
    EXPECT_EQ(pp->Count("TriggerEnter", "Target"), 1) << "the body's object hears its child trigger";
    EXPECT_EQ(pp->Count("CollisionEnter", "Target"), 1) << "and its own sphere hitting the target";
}

// A pick-up that removes itself (and the thing that touched it) from its handler.
TEST_F(EventsTest, HandlerDestroyingObjectsDuringDeliveryIsSafe) {
    // The probes go with their objects at the end of the frame: the journal lives out here.
    std::vector<std::string> journal;
    // Captures only a reference to journal, so the copies stored in the probes stay valid as long
    // as journal does. It builds the entry from both objects' names.
    auto note = [&journal](ContactProbe& self, std::string_view kind, Collider& other) {
        journal.push_back(self.gameObject().name() + "<" + std::string(kind) + ":" +
                          other.gameObject().name());
    };
    GameObject* player = MakeStaticBox("Player", {0, 0, 0}, {1, 1, 1});
    player->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Probe(player)->onEvent = note;
    // The pick-ups sit at x = 0, 0.2 and 0.4 and all overlap the player's unit box, so their three
    // enters fall due in the same step. The expected journal also fixes the order: pair by pair as
    // created, with the player told first.
    for (int i = 0; i < 3; ++i) {
        GameObject* p =
            MakeStaticBox("P" + std::to_string(i), {0.2f * static_cast<float>(i), 0, 0}, {1, 1, 1}, true);
        Probe(p)->onEvent = [note, player, i](ContactProbe& self, std::string_view kind, Collider& other) {
            // The event is noted before anything is destroyed. Destroyed objects stay until the
            // end of the frame, which is why P1 can still name the player after the player's own
            // handler has run, and P2 after P1 has destroyed it.
            note(self, kind, other);
            Destroy(self.gameObject());
            if (i == 1) Destroy(player);  // the second one also takes the player
        };
    }
    Steps(1);
    // The player hears the first two; once it is being destroyed it hears nothing more, but the third
    // pick-up still hears the player (which exists until the end of the frame).
    EXPECT_EQ(journal, (std::vector<std::string>{"Player<TriggerEnter:P0", "P0<TriggerEnter:Player",
                                                 "Player<TriggerEnter:P1", "P1<TriggerEnter:Player",
                                                 "P2<TriggerEnter:Player"}));
    // The one step above includes the end of the frame, so the player and all three pick-ups are
    // already gone here.
    EXPECT_EQ(engine->objects().size(), 0u);
    Steps(3);  // no exits, no crash
    EXPECT_EQ(journal.size(), 5u);
    EXPECT_EQ(world().colliderCount(), 0u);
    EXPECT_EQ(world().touchingPairCount(), 0u);
}

// Both probes are on the zone, and the first one added hears the event first. Once it destroys
// their object, the second must be passed over within the same delivery.
TEST_F(EventsTest, HandlerDestroyingItsOwnObjectSilencesItsSiblings) {
    GameObject* zone = MakeStaticBox("Zone", {0, 0, 0}, {4, 4, 4}, true);
    auto* first = Probe(zone);
    auto* second = Probe(zone);
    first->onEvent = [](ContactProbe& self, std::string_view, Collider&) { Destroy(self.gameObject()); };
    bool secondHeard = false;  // the probes go at the end of the frame: the flag lives out here
    second->onEvent = [&secondHeard](ContactProbe&, std::string_view, Collider&) { secondHeard = true; };
    GameObject* ball = MakeSphere("Ball", {0, 0, 0}, 0.5f);
    ball->GetComponent<Rigidbody>()->SetUseGravity(false);
    auto* bp = Probe(ball);
    Steps(1);
    EXPECT_FALSE(secondHeard);
    EXPECT_EQ(bp->events, (std::vector<std::string>{"TriggerEnter:Zone"})) << "the other side still hears it";
}

// The ball's underside is at 0.51 - 0.5 = 0.01, near enough to lie within the margin but not
// touching. Only a real touch may count, which the small downward push then brings about.
TEST_F(EventsTest, HoveringWithinTheContactMarginIsNoTouch) {
    MakeGround();
    GameObject* ball = MakeSphere("Ball", {0, 0.51f, 0}, 0.5f);  // 1 cm above the ground
    ball->GetComponent<Rigidbody>()->SetUseGravity(false);
    auto* bp = Probe(ball);
    Steps(10);
    EXPECT_TRUE(bp->events.empty());
    ball->GetComponent<Rigidbody>()->SetVelocity({0, -1, 0});
    Steps(3);
    EXPECT_EQ(bp->events, (std::vector<std::string>{"CollisionEnter:Ground"}));
}

// The handler switches off both balls on the first event, whichever ball caused it. The zone's
// side has to be told first: then even the ball in that first pair hears nothing, and the other
// pair is dropped before delivery.
TEST_F(EventsTest, HandlerDeactivatingTheOtherSideStopsItsEvents) {
    GameObject* zone = MakeStaticBox("Zone", {0, 0, 0}, {4, 4, 4}, true);
    auto* zp = Probe(zone);
    GameObject* a = MakeSphere("A", {0, 0, 0}, 0.5f);
    GameObject* b = MakeSphere("B", {1, 0, 0}, 0.5f);
    for (GameObject* g : {a, b}) g->GetComponent<Rigidbody>()->SetUseGravity(false);
    auto* ap = Probe(a);
    auto* bp = Probe(b);
    zp->onEvent = [a, b](ContactProbe&, std::string_view, Collider&) {
        a->SetActive(false);
        b->SetActive(false);
    };
    Steps(1);
    // The probe goes on recording in events while onEvent is set, so the size counts the
    // deliveries.
    EXPECT_EQ(zp->events.size(), 1u) << "the second event's other side left the world";
    EXPECT_TRUE(ap->events.empty());
    EXPECT_TRUE(bp->events.empty());
}

// The balls at x = 0, 0.5 and 1 all lie inside the zone, so three enters are waiting when the
// first handler turns the collider off. The remaining two must be dropped, and the second step
// must not bring them back.
TEST_F(EventsTest, HandlerDisablingItsOwnColliderDropsTheRest) {
    GameObject* zone = MakeStaticBox("Zone", {0, 0, 0}, {4, 4, 4}, true);
    auto* zp = Probe(zone);
    zp->onEvent = [](ContactProbe& self, std::string_view, Collider&) {
        self.GetComponent<BoxCollider>()->SetEnabled(false);
    };
    for (int i = 0; i < 3; ++i) {
        GameObject* g = MakeSphere("B" + std::to_string(i), {static_cast<float>(i) * 0.5f, 0, 0}, 0.3f);
        g->GetComponent<Rigidbody>()->SetUseGravity(false);
    }
    Steps(2);
    EXPECT_EQ(zp->events.size(), 1u);
}

// Unlike a switch to kinematic, which keeps an overlap going, a change of the trigger flag ends
// the old contact silently and starts a new one of the other kind.
TEST_F(EventsTest, TriggerFlagChangeOnALiveColliderSwitchesEventKind) {
    GameObject* ground = MakeGround();
    GameObject* box = MakeBox("Body", {0, 0.5f, 0}, {1, 1, 1});
    auto* gp = Probe(ground);
    Steps(5);
    ASSERT_EQ(gp->Count("CollisionEnter", "Body"), 1);
    // The dead pedestrian: kinematic, and its collider a trigger.
    box->GetComponent<Rigidbody>()->SetIsKinematic(true);
    // No step runs between the two changes, so the box is already kinematic by the time the ground
    // stops holding it up.
    box->GetComponent<BoxCollider>()->SetIsTrigger(true);
    Steps(3);
    EXPECT_EQ(gp->Count("CollisionExit"), 0) << "a collider that changes kind leaves without an exit";
    EXPECT_EQ(gp->Count("TriggerEnter", "Body"), 1);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.05f) << "kinematic: it hangs where it was";
}

}  // namespace
