// Getting in and out: the door trigger, the seat, tags, events, AI drivers thrown out and the step-out of
// a character leaving a car.
#include <optional>

#include "engine/audio/audio_source.h"
#include "engine/physics/colliders.h"
#include "engine/render/mesh_renderer.h"
#include "kit/vehicles/boardable.h"
#include "kit/vehicles/rider.h"
#include "kit/vehicles/vehicle_door.h"
#include "kit/vehicles/vehicle_entry.h"
#include "kit/vehicles/vehicle_parts.h"
#include "support/case_name.h"
#include "vehicle_fixture.h"

using namespace sky;
using namespace sky::kit;

namespace {

// Records what the kit reports into the game.
struct EventLog {
    std::vector<PlayerMode> modes;
    std::vector<GameObject*> atHand;
    std::vector<GameObject*> thrownOut;
};

struct RiderProbe : Behaviour, Rider {
    std::vector<std::string> calls;
    // Notes the vehicle's tag as it is at the moment of the call, so the test can tell that the
    // tag was already changed when the rider was told.
    void OnSeated(VehicleController& v) override { calls.push_back("seated:" + v.gameObject().tag()); }
    // Null means the vehicle no longer exists, and is logged under a name of its own.
    void OnUnseated(VehicleController* v) override { calls.push_back(v ? "unseated" : "unseated:gone"); }
};

class EntryTest : public sky::test::VehicleFixture {
protected:
    void SetUp() override {
        VehicleFixture::SetUp();
        VehicleEvents::Get().playerModeChanged.Subscribe([this](PlayerMode m) { log.modes.push_back(m); });
        VehicleEvents::Get().vehicleAtHand.Subscribe([this](GameObject& v) { log.atHand.push_back(&v); });
        VehicleEvents::Get().aiDriverThrownOut.Subscribe(
            [this](GameObject& d) { log.thrownOut.push_back(&d); });
    }
    // Stand the player in the vehicle's door trigger (a teleport; the trigger sees it at the next step).
    void StandAtDoor(GameObject* player, VehicleController* v) {
        Vector3 p = v->handleTrigger->transform().position();
        // The trigger hangs at door height; taking the vehicle's own y puts the player's feet on
        // the ground instead.
        p.y = v->transform().position().y;
        player->transform().SetPosition(p);
    }
    EventLog log;
};

// Differs from the struct of the same name in the driving tests; the unnamed namespaces keep the
// two apart. tag and mode are what the vehicle carries and reports while the player drives it,
// hidesPlayer whether the seated player's mesh is switched off.
struct KindCase {
    const char* name;
    Template (*make)();
    const char* tag;
    PlayerMode mode;
    bool hidesPlayer;
};
Template Sedan() { return CarTemplate(CarKind::Sedan); }

class GetInAndOut : public EntryTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(GetInAndOut, GetInMovesThePlayerIntoTheVehicleAndGetOutPutsItBackByTheDoor) {
    const KindCase& k = GetParam();
    VehicleController* v = Controller(Spawn(k.make(), {0, 0, 0}, 30));
    GameObject* player = MakePlayer({0, 0, -20});
    player->AddComponent<MeshRenderer>();
    auto* rider = player->AddComponent<RiderProbe>();
    Steps(20);
    StandAtDoor(player, v);
    Steps(2);
    ASSERT_EQ(log.atHand, std::vector<GameObject*>{&v->gameObject()});
    EXPECT_EQ(v->driver(), nullptr) << "standing there is not getting in";

    // This flag is a request that lasts as long as it is true: the door acts on it in the next
    // frame, and setting it to false later is what gets the player out.
    drive.driving = true;
    Frames(1);
    ASSERT_EQ(v->driver(), player);
    EXPECT_EQ(&player->transform().root(), &v->transform()) << "the player rides in the vehicle's hierarchy";
    EXPECT_EQ(player->transform().parent(), &v->seat->transform());
    EXPECT_EQ(v->gameObject().tag(), k.tag);
    EXPECT_EQ(player->transform().root().gameObject().tag(), k.tag);
    EXPECT_EQ(log.modes, std::vector<PlayerMode>{k.mode});
    EXPECT_FALSE(player->GetComponent<CapsuleCollider>()->enabled());
    EXPECT_FALSE(player->GetComponent<Rigidbody>()->enabled());
    EXPECT_EQ(player->GetComponent<MeshRenderer>()->enabled(), !k.hidesPlayer);
    EXPECT_EQ(rider->calls, std::vector<std::string>{std::string("seated:") + k.tag});
    EXPECT_EQ(v->driveMode(), DriveMode::Player);
    // Seating must also clear the door's own record of the player, or a seated player would still
    // count as waiting outside.
    EXPECT_EQ(v->gameObject().GetComponentInChildren<VehicleDoor>()->playerAtDoor(), nullptr);

    // The shared input now drives it, and the player goes along.
    drive.accelFwd = 1;
    // Two seconds of full throttle, then 2.4 s on the brake pedal: the vehicle ends up somewhere
    // new, so the exit position must follow from where it is now, not from where it was boarded.
    Steps(100);
    drive.accelFwd = 0;
    drive.accelBack = 1;
    Steps(120);
    drive.accelBack = 0;
    const Vector3 carAt = v->transform().position();
    EXPECT_GT(Distance(carAt, {0, 0, 0}), 8.f);
    EXPECT_LT(Distance(player->transform().position(), v->seat->transform().position()), 1e-3f);

    drive.driving = false;
    Frames(1);
    EXPECT_EQ(v->driver(), nullptr);
    EXPECT_EQ(player->transform().parent(), nullptr);
    EXPECT_EQ(player->tag(), "Player");
    EXPECT_EQ(v->gameObject().tag(), "Vehicle");
    // The list holds the whole history, so this also shows that each change was reported once and
    // in order.
    EXPECT_EQ(log.modes, (std::vector<PlayerMode>{k.mode, PlayerMode::Walk}));
    EXPECT_EQ(v->driveMode(), DriveMode::Parked);
    EXPECT_TRUE(player->GetComponent<CapsuleCollider>()->enabled());
    EXPECT_TRUE(player->GetComponent<Rigidbody>()->enabled());
    EXPECT_TRUE(player->GetComponent<MeshRenderer>()->enabled());
    EXPECT_EQ(rider->calls.back(), "unseated");
    // By the driver's door (the left side), standing on the ground, facing the way the vehicle faces.
    const Vector3 local = v->transform().InverseTransformPoint(player->transform().position());
    // Measured in the vehicle's own space, because it was spawned at 30° and has driven off since;
    // negative x is its left side whatever its heading.
    EXPECT_LT(local.x, -0.6f);
    EXPECT_LT(std::abs(local.z), 1.5f);
    EXPECT_NEAR(player->transform().position().y, 0.f, 0.05f);
    EXPECT_GT(glm::dot(player->transform().forward(), v->transform().forward()), 0.99f);
    EXPECT_GT(player->transform().up().y, 0.999f);
}

// The ATV shares the car's tag and mode but, like the bike, leaves its rider visible.
INSTANTIATE_TEST_SUITE_P(
    Kinds, GetInAndOut,
    ::testing::Values(KindCase{"Car", &Sedan, "Driving", PlayerMode::CarDrive, true},
                      KindCase{"Bike", &MotorbikeTemplate, "Biker", PlayerMode::BikeDrive, false},
                      KindCase{"Atv", &AtvTemplate, "Driving", PlayerMode::CarDrive, false}),
    sky::test::CaseName());

// Either door lets the player in, and the player leaves by the side they came in by.
struct SideCase {
    const char* name;
    Template (*make)();
    float side;  // -1 the driver's door (left), +1 the right-hand one
};
class EitherDoor : public EntryTest, public ::testing::WithParamInterface<SideCase> {};

TEST_P(EitherDoor, GetsInThroughTheDoorReachedAndOutOnThatSide) {
    const SideCase& c = GetParam();
    VehicleController* v = Controller(Spawn(c.make(), {0, 0, 0}, -40));
    // Takes the door's distance from the centre line and drops its sign, so that side alone picks
    // the door: a door point at x = -1.1 with side 1 becomes x = 1.1, and with side -1 stays put.
    const Vector3 door = v->transform().TransformPoint(
        {c.side * std::abs(v->transform().InverseTransformPoint(v->DoorPoint()).x), 0, 0});
    GameObject* player = MakePlayer(door + Vector3(0, 0, -20));
    Steps(10);
    player->transform().SetPosition(door);
    Steps(2);
    ASSERT_EQ(log.atHand, std::vector<GameObject*>{&v->gameObject()});
    ASSERT_NE(NearestDoorInReach(*player), nullptr) << "a door is in reach";
    drive.driving = true;
    Frames(1);
    ASSERT_EQ(v->driver(), player);
    EXPECT_EQ(NearestDoorInReach(*player), nullptr) << "seated, no door is in reach";
    drive.driving = false;
    Frames(1);
    ASSERT_EQ(v->driver(), nullptr);
    const Vector3 local = v->transform().InverseTransformPoint(player->transform().position());
    EXPECT_GT(local.x * c.side, 0.6f) << "out on the side the player got in";
}

INSTANTIATE_TEST_SUITE_P(Sides, EitherDoor,
                         ::testing::Values(SideCase{"CarRight", &Sedan, 1}, SideCase{"CarLeft", &Sedan, -1},
                                           SideCase{"BikeRight", &MotorbikeTemplate, 1},
                                           SideCase{"BikeLeft", &MotorbikeTemplate, -1}),
                         sky::test::CaseName());

// Two bikes side by side, 1.6 m apart: between them both doors reach, and the nearer one wins.
struct BetweenCase {
    const char* name;
    float x;       // where the player stands, metres right of the first bike
    int expected;  // the bike the player ends up on
};
class BetweenTwoBikes : public EntryTest, public ::testing::WithParamInterface<BetweenCase> {};

// The bikes stand at x = 0 and x = 1.6, so 0.8 is the middle. At 0.7 the player is 0.7 m from the
// first and 0.9 m from the second; at 0.9 it is the other way round.
TEST_P(BetweenTwoBikes, TheNearerDoorTakesThePlayer) {
    VehicleController* bikes[2] = {Controller(Spawn(MotorbikeTemplate(), {0, 0, 0})),
                                   Controller(Spawn(MotorbikeTemplate(), {1.6f, 0, 0}))};
    GameObject* player = MakePlayer({GetParam().x, 0, -20});
    Steps(10);
    player->transform().SetPosition({GetParam().x, 0, 0});
    Steps(2);
    ASSERT_EQ(log.atHand.size(), 2u) << "both doors reach";
    drive.driving = true;
    Frames(2);
    EXPECT_EQ(bikes[GetParam().expected]->driver(), player);
    EXPECT_EQ(bikes[1 - GetParam().expected]->driver(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Spots, BetweenTwoBikes,
                         ::testing::Values(BetweenCase{"NearerTheFirst", 0.7f, 0},
                                           BetweenCase{"NearerTheSecond", 0.9f, 1}),
                         sky::test::CaseName());

TEST_F(EntryTest, WalkingIntoTheDoorReportsTheVehicleOnceEvenWithSeveralColliders) {
    VehicleController* v = Controller(Spawn(CarTemplate(CarKind::Taxi)));
    GameObject* player = MakePlayer({-6, 0, 0});
    // A second collider under the player: it enters the same trigger on its own, and the report
    // must still come once.
    GameObject* hand = Make("Hand", &player->transform());
    hand->transform().SetLocalPosition({0.2f, 1.f, 0});
    hand->AddComponent<SphereCollider>()->SetRadius(0.1f);
    GameObject* pedestrian = Make("Pedestrian");
    // Walks into the trigger beside the player with a different tag and must be neither reported
    // nor recorded as the player at the door.
    pedestrian->SetTag("Human");
    pedestrian->AddComponent<CapsuleCollider>();
    pedestrian->AddComponent<Rigidbody>()->SetIsKinematic(true);
    pedestrian->transform().SetPosition({-6, 0, 0.6f});
    Steps(20);
    ASSERT_TRUE(log.atHand.empty());
    auto* rb = player->GetComponent<Rigidbody>();
    auto* prb = pedestrian->GetComponent<Rigidbody>();
    const Vector3 door = v->handleTrigger->transform().position();
    for (int i = 1; i <= 50; ++i) {  // walk over at 2.5 m/s, the pedestrian alongside
        const float t = float(i) / 50.f;
        rb->MovePosition(Lerp(Vector3(-6, 0, 0), Vector3(door.x, 0, door.z), t));
        prb->MovePosition(Lerp(Vector3(-6, 0, 0.6f), Vector3(door.x, 0, door.z + 0.6f), t));
        Steps(1);
    }
    EXPECT_EQ(log.atHand, std::vector<GameObject*>{&v->gameObject()});
    EXPECT_EQ(v->gameObject().GetComponentInChildren<VehicleDoor>()->playerAtDoor(), player);
    for (int i = 1; i <= 20; ++i) {
        // Backs off 0.3 m a step, 6 m in the 20 steps, far enough for both of the player's
        // colliders to leave the trigger.
        rb->MovePosition(Vector3(door.x - 0.3f * float(i), 0, door.z));
        Steps(1);
    }
    EXPECT_EQ(v->gameObject().GetComponentInChildren<VehicleDoor>()->playerAtDoor(), nullptr)
        << "walked away";
    drive.driving = true;
    Frames(2);
    EXPECT_EQ(v->driver(), nullptr) << "away from the door the request gets nobody in";
}

// A craft the kit does not drive (a boat) boards through the same door and reports being at hand.
struct CraftProbe : Behaviour, Boardable {
    Ref<GameObject> aboard;
    std::vector<GameObject*> doors;
    GameObject* driver() const override { return aboard.Get(); }
    // Storing the player makes driver() report it from then on, and returning true accepts the
    // boarding. Each call adds a door to the list, so a repeated call in a later frame would show.
    bool GetIn(GameObject& player, GameObject* door) override {
        aboard = &player;
        doors.push_back(door);
        return true;
    }
};

TEST_F(EntryTest, AnyBoardableCraftTakesThePlayerThroughItsDoor) {
    GameObject* craft = Make("Craft");
    auto* probe = craft->AddComponent<CraftProbe>();
    // A door 2 m high centred at y = 1 spans 0 to 2, so the player created at x = 3 already stands
    // inside it.
    GameObject* door = vehicle_parts::AddDoor(*craft, {3, 1, 0}, {1.5f, 2, 1.5f});
    auto* d = door->GetComponent<VehicleDoor>();
    EXPECT_EQ(d->craft(), probe);
    GameObject* player = MakePlayer({3, 0, 0});
    Steps(3);
    EXPECT_EQ(log.atHand, std::vector<GameObject*>{craft});
    EXPECT_EQ(NearestDoorInReach(*player), d);
    drive.driving = true;
    Frames(2);
    EXPECT_EQ(probe->driver(), player);
    EXPECT_EQ(probe->doors, std::vector<GameObject*>{door}) << "once, through this door";
    EXPECT_TRUE(log.modes.empty()) << "the kit reports modes only for its own vehicles";
}

TEST_F(EntryTest, ARequestMadeBeforeArrivingStillGetsThePlayerIn) {
    // A mission start asks to get in, then moves the player to the door.
    VehicleController* atv = Controller(Spawn(AtvTemplate(), {5, 0, 5}));
    GameObject* player = MakePlayer({-10, 0, -10});
    Steps(10);
    drive.driving = true;
    // The request finds no door for three frames and has to stay pending, as it is a state being
    // read and not a single press.
    Frames(3);
    player->transform().SetPosition(atv->handleTrigger->transform().position());
    Frames(3);
    EXPECT_EQ(atv->driver(), player);
    EXPECT_EQ(atv->gameObject().tag(), "Driving");
}

TEST_F(EntryTest, ASecondVehicleAtHandDoesNotStealTheSeatedPlayer) {
    VehicleController* a = Controller(Spawn(CarTemplate(CarKind::Sedan), {0, 0, 0}));
    // Turned by 180°, this car has its left door towards the left door of the first.
    VehicleController* b = Controller(Spawn(CarTemplate(CarKind::Sedan), {-4.6f, 0, 0}, 180));
    GameObject* player = MakePlayer({-20, 0, 0});
    Steps(10);
    StandAtDoor(player, a);  // both doors face each other across the gap
    Steps(2);
    drive.driving = true;
    Frames(3);
    const bool inA = a->driver() == player, inB = b->driver() == player;
    // Comparing the two flags for inequality fails both when neither car has the player and when
    // each claims it.
    EXPECT_NE(inA, inB) << "exactly one of them";
    EXPECT_EQ(log.modes.size(), 1u);
}

TEST_F(EntryTest, TakingOverAnAiDrivenCarThrowsTheDriverOut) {
    VehicleController* car = Controller(Spawn(CarTemplate(CarKind::Van)));
    GameObject* driver = Instantiate(DriverTemplate(), vec3::zero, kIdentity);
    car->SeatAIDriver(*driver);
    EXPECT_EQ(&driver->transform().root(), &car->transform());
    car->SetAIInput({.accelFwd = 0.3f});
    car->DriveByAI();
    Steps(60);
    ASSERT_GT(car->forwardSpeed(), 1.f);
    std::vector<DriveMode> modes;
    // Attached after DriveByAI, so the list starts empty and the takeover is the change it
    // records.
    car->onDriveModeChanged = [&](DriveMode m) { modes.push_back(m); };

    GameObject* player = MakePlayer({-20, 0, 0});
    Steps(1);
    StandAtDoor(player, car);
    drive.driving = true;
    Steps(3);
    ASSERT_EQ(car->driver(), player);
    ASSERT_EQ(log.thrownOut, std::vector<GameObject*>{driver});
    EXPECT_EQ(car->aiDriver.Get(), nullptr);
    EXPECT_EQ(driver->transform().parent(), nullptr);
    EXPECT_EQ(modes, std::vector<DriveMode>{DriveMode::Player}) << "the traffic AI hears it lost the car";
    auto* body = driver->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isInWorld());
    EXPECT_FALSE(body->isKinematic());
    // Projects the offset onto the car's right axis: a negative value lies to the left, and beyond
    // -1 m is outside the body.
    const float side =
        glm::dot(driver->transform().position() - car->transform().position(), car->transform().right());
    EXPECT_LT(side, -1.f) << "out of the driver's door";

    // A Ref turns false once its object is destroyed, whereas the raw pointer cannot tell; driver
    // is used again only after the Ref has been checked.
    Ref<GameObject> gone = driver;
    Steps(200);
    ASSERT_TRUE(gone);
    EXPECT_LT(driver->transform().position().y, 1.5f) << "fell to the ground";
    Steps(200);  // removed after a few seconds
    EXPECT_FALSE(gone);
}

TEST_F(EntryTest, AWallByTheDriversDoorSendsThePlayerOutTheOtherSide) {
    VehicleController* car = Controller(Spawn(CarTemplate(CarKind::Sedan)));
    // The wall covers x = -2.2 to -1.6 along the car's left side, where the player would otherwise
    // be put down.
    MakeStaticBox("Wall", {-1.9f, 1.5f, 0}, {0.6f, 3, 10});
    GameObject* player = MakePlayer({-20, 0, 0});
    drive.driving = true;
    Steps(2);
    // GetIn is called directly, as the player is about 20 m from the car. driving is set
    // beforehand, because a seated player with the flag off is taken as wanting to leave.
    ASSERT_TRUE(car->GetIn(*player));
    drive.driving = false;
    Frames(1);
    EXPECT_GT(car->transform().InverseTransformPoint(player->transform().position()).x, 1.f)
        << "the right-hand side";
    EXPECT_NEAR(player->transform().position().y, 0.f, 0.05f);
}

TEST_F(EntryTest, ADestroyedSeatedPlayerLeavesTheCarParked) {
    VehicleController* car = Controller(Spawn(CarTemplate(CarKind::Sedan)));
    GameObject* player = MakePlayer({-20, 0, 0});
    drive.driving = true;
    Steps(2);
    ASSERT_TRUE(car->GetIn(*player));
    // Nobody calls a get-out here. The player is detached, so it is destroyed on its own and not
    // as part of the car, and the car has to notice the loss and go back to Parked and its idle
    // tag.
    player->transform().SetParent(nullptr);
    Destroy(player);
    Frames(2);
    EXPECT_EQ(car->driveMode(), DriveMode::Parked);
    EXPECT_EQ(car->gameObject().tag(), "Vehicle");
}

TEST_F(EntryTest, PolicemanStepsOutOfTheDoorAndStandsBesideTheCar) {
    VehicleController* car = Controller(Spawn(CarTemplate(CarKind::Police), {3, 0, 3}, -60));
    // A policeman who rode along hidden in the car, as a police car carries him.
    GameObject* man = MakePlayer(vec3::zero);
    man->SetTag("Human");
    man->SetName("PoliceMan");
    man->transform().SetParent(&car->transform(), false);
    man->transform().SetLocalPosition({-0.4f, 0.3f, 0});
    auto* entry = man->AddComponent<VehicleEntry>();
    man->SetActive(false);
    Steps(30);

    // Active first, then the direction in status, then EnterExitStep, which goes by that direction
    // and starts the step.
    man->SetActive(true);
    entry->status = VehicleEntry::Status::OutOfCar;
    entry->EnterExitStep();
    EXPECT_TRUE(entry->isStepping());
    EXPECT_EQ(man->transform().parent(), nullptr) << "out of the car's hierarchy";
    EXPECT_FALSE(man->GetComponent<CapsuleCollider>()->enabled()) << "nothing bumps him during the step";
    // Both positions are taken in the car's space, since at a heading of -60° a sideways step
    // would be spread over the world's x and z.
    const Vector3 startLocal = car->transform().InverseTransformPoint(man->transform().position());
    Steps(10);
    const Vector3 midLocal = car->transform().InverseTransformPoint(man->transform().position());
    EXPECT_LT(midLocal.x, startLocal.x - 0.1f) << "walking out sideways through the door";
    // With the 10 steps before, this makes 50, or one second, by which the step-out has to be
    // finished.
    Steps(40);
    EXPECT_FALSE(entry->isStepping());
    const Vector3 local = car->transform().InverseTransformPoint(man->transform().position());
    EXPECT_LT(local.x, -1.2f) << "clear of the body";
    EXPECT_NEAR(man->transform().position().y, 0.f, 0.05f) << "standing on the ground";
    EXPECT_TRUE(man->GetComponent<CapsuleCollider>()->enabled());
    EXPECT_TRUE(man->GetComponent<Rigidbody>()->enabled());
    EXPECT_EQ(entry->status, VehicleEntry::Status::OutOfCar);
    EXPECT_EQ(car->gameObject().tag(), "Vehicle") << "a policeman is not the player";
    EXPECT_TRUE(log.modes.empty());
}

TEST_F(EntryTest, EntryStepInCarSeatsTheCharacter) {
    VehicleController* car = Controller(Spawn(CarTemplate(CarKind::Police)));
    GameObject* man = MakePlayer({-5, 0, 0});
    man->SetTag("Human");
    auto* entry = man->AddComponent<VehicleEntry>();
    // The car is named outright here, as the man is not already riding in its hierarchy as the
    // policeman above is.
    entry->vehicle = car;
    entry->status = VehicleEntry::Status::InCar;
    entry->EnterExitStep();
    // True without a step in between: getting in seats him at once, while getting out takes time
    // and is followed through isStepping().
    EXPECT_TRUE(entry->isSeated());
    EXPECT_EQ(man->transform().parent(), &car->seat->transform());
    EXPECT_FALSE(man->GetComponent<CapsuleCollider>()->enabled());
    Steps(5);
    EXPECT_EQ(car->driveMode(), DriveMode::Parked) << "seating a passenger drives nothing";
}

TEST_F(EntryTest, VehicleMutesItsSoundsWhenTheMusicSwitchIsOff) {
    for (bool musicOn : {true, false}) {
        // The switch is a function the vehicles ask. It captures musicOn by value, because it is
        // kept past the end of this loop pass.
        SoundSwitches::Get().musicOn = [musicOn] { return musicOn; };
        GameObject* car = Spawn(CarTemplate(CarKind::Police), {musicOn ? 0.f : 10.f, 0, 0});
        GameObject* siren = Make("Siren", &car->transform());
        siren->AddComponent<AudioSource>();
        Frames(1);
        const auto sources = car->GetComponentsInChildren<AudioSource>();
        // One source comes with the car and one is the siren added to it afterwards, so a vehicle
        // muting just its own engine would fail.
        ASSERT_EQ(sources.size(), 2u);
        for (AudioSource* s : sources) EXPECT_EQ(s->mute, !musicOn) << (musicOn ? "music on" : "music off");
    }
}

TEST_F(EntryTest, EngineTonePitchFollowsTheRevs) {
    VehicleInput in;
    VehicleController* car = SpawnDriven(CarTemplate(CarKind::Sedan), &in);
    AudioSource* tone = car->engineAudio.Get();
    ASSERT_NE(tone, nullptr);
    EXPECT_TRUE(tone->loop);
    ASSERT_NE(tone->clip, nullptr);
    Frames(1);
    const float idle = tone->pitch;
    in.accelFwd = 1;
    // Kept to 0.8 s: running on into a shift would drop the revs and the pitch with them.
    Steps(40);  // high in first gear
    EXPECT_GT(tone->pitch, idle + 0.4f);
    EXPECT_GT(car->revs(), 0.5f);
}

}  // namespace
