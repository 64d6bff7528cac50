// The ready-made vehicles: built the way the game looks them up, sized like what they are, and drivable.
#include "engine/audio/audio_source.h"
#include "engine/render/mesh_renderer.h"
#include "kit/vehicles/light_bar.h"
#include "kit/vehicles/vehicle_door.h"
#include "support/case_name.h"
#include "vehicle_fixture.h"

using namespace sky;
using namespace sky::kit;

namespace {

using TemplatesTest = sky::test::VehicleFixture;

// A table of vehicle kinds feeds two parameterized tests, one on how each is assembled and one on
// how it drives off. Both call the row's make function and let the vehicle settle before
// measuring, since heights and wheel contact depend on the springs. The tests after the table
// cover what belongs to single kinds, such as top speed, the light bar, shared assets and the
// seated driver. A new kind needs only a row here, with its mass and size matching its template.
struct KindCase {
    const char* name;
    Template (*make)();
    float mass;
    // The height is compared with the top of the colliders above the ground, so it includes the
    // clearance under the chassis; width and length are plain extents.
    Vector3 size;  // overall width, height, length of the chassis colliders, metres
    size_t wheels;
    // Last and defaulted, so a row can leave it out; the motorbike's names "Frame".
    const char* paint = "Body";  // the object whose renderer carries the paint
};
// CarTemplate takes an argument, so each car kind gets a wrapper that fits the table's plain
// function pointer. The pointer also puts off building the template until the test body runs.
Template Sedan() { return CarTemplate(CarKind::Sedan); }
Template Taxi() { return CarTemplate(CarKind::Taxi); }
Template Sports() { return CarTemplate(CarKind::Sports); }
Template Van() { return CarTemplate(CarKind::Van); }
Template Police() { return CarTemplate(CarKind::Police); }

class EveryKind : public TemplatesTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(EveryKind, IsBuiltOfTheTaggedPartsTheGameLooksFor) {
    const KindCase& k = GetParam();
    GameObject* v = Spawn(k.make());
    Steps(60);
    EXPECT_EQ(v->tag(), "Vehicle");
    auto* c = Controller(v);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->body(), nullptr);
    EXPECT_FLOAT_EQ(c->body()->mass(), k.mass);
    EXPECT_EQ(c->wheels.size(), k.wheels);
    for (const VehicleWheel& w : c->wheels) EXPECT_TRUE(w.visual) << "every wheel has a model";

    // The chassis colliders sit on children tagged "Vehicle", so hits still see a vehicle while the root
    // is tagged "Driving" or "Biker".
    Bounds all;
    // The first collider replaces the box outright, so the extent of a default Bounds never enters
    // the union.
    bool first = true;
    for (Collider* col : c->body()->colliders()) {
        EXPECT_EQ(col->gameObject().tag(), "Vehicle");
        EXPECT_NE(&col->gameObject(), v);
        const Bounds b = col->bounds();
        if (first) {
            all = b;
            first = false;
        } else {
            all.Encapsulate(b);
        }
    }
    // Still true only if the body has no colliders, in which case the sizes below would mean
    // nothing.
    ASSERT_FALSE(first);
    EXPECT_NEAR(all.size().x, k.size.x, 0.05f);
    EXPECT_NEAR(all.max().y, k.size.y, 0.06f) << "standing on its wheels";
    EXPECT_NEAR(all.size().z, k.size.z, 0.05f);

    ASSERT_TRUE(c->handleTrigger);
    EXPECT_EQ(c->handleTrigger->tag(), "HandleTrigger");
    EXPECT_TRUE(c->handleTrigger->GetComponent<BoxCollider>()->isTrigger());
    EXPECT_NE(c->handleTrigger->GetComponent<VehicleDoor>(), nullptr);
    // Measured in the vehicle's own space, where negative x is left whichever way it faces.
    EXPECT_LT(v->transform().InverseTransformPoint(c->handleTrigger->transform().position()).x, 0.f)
        << "the driver's door is on the left";
    EXPECT_TRUE(c->seat);
    ASSERT_TRUE(c->engineAudio);
    EXPECT_TRUE(c->engineAudio->isPlaying()) << "the engine idles from the start";
    auto* paint = v->transform().FindDeep(k.paint)->gameObject().GetComponent<MeshRenderer>();
    ASSERT_NE(paint, nullptr) << "the garage paints the body's renderer";
    EXPECT_NE(paint->mesh, nullptr);
}

TEST_P(EveryKind, DrivesOffStraightAndUpright) {
    VehicleInput in;
    VehicleController* c = SpawnDriven(GetParam().make(), &in);
    EXPECT_EQ(c->groundedWheels(), static_cast<int>(GetParam().wheels));
    in.accelFwd = 1;
    Steps(150);
    EXPECT_GT(c->transform().position().z, 12.f);
    // Nothing steers, so sideways drift over these three seconds would point to uneven wheels or
    // colliders.
    EXPECT_LT(std::abs(c->transform().position().x), 0.3f);
    // 0.995 allows a tilt of about 5.7 degrees.
    EXPECT_GT(c->transform().up().y, 0.995f);
    EXPECT_EQ(c->groundedWheels(), static_cast<int>(GetParam().wheels));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EveryKind,
    ::testing::Values(KindCase{"Sedan", &Sedan, 1300, {1.8f, 1.4f, 4.3f}, 4},
                      KindCase{"Taxi", &Taxi, 1350, {1.8f, 1.4f, 4.3f}, 4},
                      KindCase{"Sports", &Sports, 1200, {1.9f, 1.2f, 4.4f}, 4},
                      KindCase{"Van", &Van, 2100, {2.0f, 2.1f, 4.9f}, 4},
                      KindCase{"Police", &Police, 1450, {1.82f, 1.4f, 4.4f}, 4},
                      KindCase{"Motorbike", &MotorbikeTemplate, 220, {0.42f, 1.0f, 1.75f}, 2, "Frame"},
                      KindCase{"Atv", &AtvTemplate, 320, {0.8f, 0.92f, 1.75f}, 4}),
    sky::test::CaseName());

TEST_F(TemplatesTest, SportsCarOutrunsTheVanFlatOut) {
    VehicleInput in{.accelFwd = 1};
    // Both vehicles read the same input and run side by side, 10 m apart. Starting far back leaves
    // them room for ten seconds at full throttle.
    VehicleController* sports = SpawnDriven(CarTemplate(CarKind::Sports), &in, {-5, 0, -250});
    VehicleController* van = SpawnDriven(CarTemplate(CarKind::Van), &in, {5, 0, -250});
    Steps(500);
    EXPECT_GT(sports->forwardSpeed(), 36.f);
    EXPECT_LT(van->forwardSpeed(), 28.5f);
    EXPECT_GT(sports->transform().position().z, van->transform().position().z + 40.f);
}

TEST_F(TemplatesTest, PoliceLightBarFlashesRedAndBlueInTurn) {
    GameObject* car = Spawn(CarTemplate(CarKind::Police));
    auto* bar = car->GetComponent<LightBar>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->red && bar->blue);
    int redFrames = 0, blueFrames = 0, changes = 0;
    // Taken before the first frame, so a switch in that frame counts as a change too.
    bool last = bar->redLit();
    for (int i = 0; i < 100; ++i) {  // two seconds
        Frames(1);
        (bar->redLit() ? redFrames : blueFrames)++;
        if (bar->redLit() != last) ++changes;
        last = bar->redLit();
        // Comparing the two results with != acts as an exclusive or: exactly one half must be
        // white, which is how a lit half shows. Both lit or both dark fails.
        EXPECT_NE(bar->red->color == Color::White(), bar->blue->color == Color::White())
            << "one half at a time";
    }
    EXPECT_NEAR(redFrames, blueFrames, 4);
    // Seven changes in two seconds means a switch about every 0.29 s or faster.
    EXPECT_GE(changes, 7);
    bar->flashing = false;
    // The colours are updated by a frame, so one must pass before both halves can be seen dark.
    Frames(1);
    EXPECT_NE(bar->red->color, Color::White());
    EXPECT_NE(bar->blue->color, Color::White());
}

TEST_F(TemplatesTest, CopiesShareTheirMeshesAndMaterials) {
    GameObject* a = Spawn(CarTemplate(CarKind::Taxi), {0, 0, 0});
    GameObject* b = Spawn(CarTemplate(CarKind::Taxi), {5, 0, 0});
    auto ra = a->GetComponentsInChildren<MeshRenderer>();
    auto rb = b->GetComponentsInChildren<MeshRenderer>();
    // Stops the test on a mismatch, since the loop uses one index for both lists.
    ASSERT_EQ(ra.size(), rb.size());
    for (size_t i = 0; i < ra.size(); ++i) {
        // Compares identity: a second mesh with equal contents would fail. Pairing by index relies
        // on both copies listing their children in the same order.
        EXPECT_EQ(ra[i]->mesh, rb[i]->mesh);
        EXPECT_EQ(ra[i]->material, rb[i]->material);
    }
}

TEST_F(TemplatesTest, DriverFigureSitsUnderACarRoof) {
    GameObject* car = Spawn(CarTemplate(CarKind::Sports));
    GameObject* driver = Instantiate(DriverTemplate(), vec3::zero, kIdentity);
    Controller(car)->SeatAIDriver(*driver);
    // Starts below the ground, so a figure without renderers fails the lower bound.
    float top = -1;
    for (MeshRenderer* r : driver->GetComponentsInChildren<MeshRenderer>())
        top = std::max(top, r->bounds().max().y);
    // The car stands on y = 0, so the top is a height above the ground. The lower bound catches a
    // driver sunk through the floor, the upper one a head more than 5 cm above the roof line.
    EXPECT_GT(top, 0.8f);
    EXPECT_LT(top, 1.25f) << "the head stays under a 1.2 m roof";
}

}  // namespace
