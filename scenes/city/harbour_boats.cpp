/*
 * Builds the harbour's motor boats in code and keeps their sounds and foam in step with their
 * movement. BoatTemplate assembles one boat: a hull mesh joined up from a few cross-sections is
 * painted for display and also handed, unpainted, to the buoyancy component. BuildHarbourBoats
 * takes the moorings from the city layout, creates the landings first, then instantiates a boat at
 * each mooring and gives it the landings. From then on BoatEffects::LateUpdate turns engine speed
 * and hull speed into volumes, pitches and emission rates. Moorings and template both use the
 * default BoatLook, and the gap to the pier is right only while they agree.
 */
#include "scenes/city/harbour_boats.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "game/core/names.h"
#include "game/vehicles/boat_controller.h"
#include "game/vehicles/game_entity.h"
#include "game/vehicles/propeller_boats.h"
#include "game/vehicles/proxies.h"
#include "game/vehicles/splash_generator.h"
#include "kit/core/sound_switches.h"
#include "kit/vehicles/vehicle_parts.h"
#include "kit/water/water_sounds.h"

namespace sky::city {

namespace {

// ---- the harbour's table ----
struct HarbourTable {
    // An index into the layout's piers, not a count. HarbourMoorings lowers it to the last pier
    // when there are fewer than two, so with a single pier the boats go to pier 0.
    int pier = 1;                 // the middle pier has the boats
    float mooringGap = 0.4f;      // m between a boat's side and the pier's edge
    float floatingHeight = 0.3f;  // m the boat's origin rides over the water: moored as it floats
    std::array<float, 2> mooringZ{12.f, -14.f};  // along the pier from its middle, one boat each side
    float landingInset = 1.4f;                   // m in from a pier's edge: inside its rail
    // These offsets are not checked against the pier's length: a pier has to reach at least 30 m
    // each way from its middle for the outer landings to lie on its deck.
    std::array<float, 4> landingZ{-30.f, -10.f, 10.f, 30.f};
    Color topsides{0.95f, 0.95f, 0.93f, 1}, bottom{0.12f, 0.24f, 0.46f, 1}, stripe{0.85f, 0.2f, 0.16f, 1};
    Color deckColor{0.72f, 0.6f, 0.44f, 1}, motor{0.2f, 0.21f, 0.24f, 1}, glass{0.45f, 0.62f, 0.72f, 1};
};
const HarbourTable kHarbour;

// The hull's cross-sections from stern to bow: z, half-widths at the deck and at the chine, and the
// heights of deck, chine and keel (as fractions of the look's numbers).
struct Section {
    // Half-widths are mirrored to port and starboard and the keel point sits at x = 0, so one
    // entry gives a whole five-point outline.
    float z, deckHalf, chineHalf, deckY, chineY, keelY;
};

// Keep the order stern to bow: BoatHullMesh joins each section to the next and caps the first and
// the last. With the default look h is 2.3 and w 0.95, so the transom's keel is at -0.405 m and
// the bow's at 0.045 m, above the water line. The bow keeps a tenth of the beam because a zero
// width would give its cap triangles no area, and AddPaintedHull could not normalise their
// normals.
std::vector<Section> HullSections(const BoatLook& b) {
    const float h = b.length * 0.5f, w = b.beam * 0.5f;
    return {
        {-h, w, w * 0.78f, b.deck, b.keel * 0.55f, b.keel * 0.9f},
        {h * 0.26f, w, w * 0.8f, b.deck, b.keel * 0.55f, b.keel},
        {h * 0.7f, w * 0.78f, w * 0.48f, b.deck * 1.08f, b.keel * 0.2f, b.keel * 0.66f},
        {h, w * 0.1f, w * 0.05f, b.deck * 1.2f, b.deck * 0.35f, b.deck * 0.1f},
    };
}

}  // namespace

// Sews the sections into a closed surface. Four sections give 20 shared vertices, three gaps of
// ten triangles and two end caps of three, 36 triangles in all.
MeshPtr BoatHullMesh(const BoatLook& look) {
    auto mesh = std::make_shared<Mesh>("Boat Hull");
    const std::vector<Section> sections = HullSections(look);
    // Five points a section, port to starboard: deck, chine, keel, chine, deck.
    for (const Section& s : sections) {
        mesh->positions.insert(mesh->positions.end(), {{-s.deckHalf, s.deckY, s.z},
                                                       {-s.chineHalf, s.chineY, s.z},
                                                       {0, s.keelY, s.z},
                                                       {s.chineHalf, s.chineY, s.z},
                                                       {s.deckHalf, s.deckY, s.z}});
    }
    auto& idx = mesh->indices;
    auto tri = [&](uint32_t a, uint32_t b, uint32_t c) { idx.insert(idx.end(), {a, b, c}); };
    const uint32_t n = 5;
    for (uint32_t r = 0; r + 1 < sections.size(); ++r) {
        // The sides and bottom between two sections, and the deck across the tops.
        for (uint32_t k = 0; k + 1 < n; ++k) {
            // Here a and b are neighbours on this section, c and d the same two points on the next
            // one. For r = 1 and k = 2 they are 7, 8, 12 and 13.
            const uint32_t a = r * n + k, b = a + 1, c = a + n, d = b + n;
            tri(a, c, b);
            tri(b, c, d);
        }
        // Points 0 and 4 are the deck edges, so these two triangles close the top that the loop
        // over k leaves open.
        tri(r * n, r * n + 4, r * n + n);
        tri(r * n + 4, r * n + n + 4, r * n + n);
    }
    // Each end is a fan from its port deck point; the bow's five points start at 3 * 5 = 15.
    for (uint32_t cap : {0u, static_cast<uint32_t>(sections.size() - 1) * n}) {  // the transom and the stem
        tri(cap, cap + 1, cap + 2);
        tri(cap, cap + 2, cap + 3);
        tri(cap, cap + 3, cap + 4);
    }
    // The hull is convex: wind every face away from its middle, whatever order it was listed in.
    const Vector3 middle{0, (look.deck + look.keel) * 0.5f, 0};
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const Vector3 &a = mesh->positions[idx[i]], &b = mesh->positions[idx[i + 1]],
                      &c = mesh->positions[idx[i + 2]];
        // The cross product is the face's normal, and the centroid minus the middle points
        // outwards. A negative dot product means the face looks inwards, and swapping two indices
        // turns it round. This needs the middle to lie on the inner side of every face's plane, so
        // check that when changing the sections. AddPaintedHull relies on the result to tell deck
        // from bottom.
        if (glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.f - middle) < 0)
            std::swap(idx[i + 1], idx[i + 2]);
    }
    // Comes after the last index swap, so that the finished winding is what gets applied.
    mesh->Apply();
    return mesh;
}

namespace {

// The hull drawn with a face of its own per triangle: white topsides, a red boot stripe, a blue bottom.
void AddPaintedHull(MeshBuilder& b, const Mesh& hull) {
    // Every triangle gets three vertices of its own. A shared vertex has a single colour for all
    // the faces that meet there, and the paint would blend across their edges.
    Mesh flat("Hull Faces");
    for (size_t i = 0; i + 2 < hull.indices.size(); i += 3) {
        Vector3 p[3];
        for (int k = 0; k < 3; ++k) p[k] = hull.positions[hull.indices[i + static_cast<size_t>(k)]];
        const float y = (p[0].y + p[1].y + p[2].y) / 3.f;
        // Thanks to the outward winding this is close to 1 on the deck and negative on the bottom.
        const float up = glm::normalize(glm::cross(p[1] - p[0], p[2] - p[0])).y;
        // The deck is tested first, because by height alone it would pass for topsides. The rest
        // goes by mean height: on the aftmost stretch of the default hull a side's two triangles
        // average (0.45 + 0.45 - 0.2475) / 3 = 0.2175, topsides, and (0.45 - 0.2475 - 0.2475) / 3
        // = -0.015, stripe.
        const Color c = up > 0.9f    ? kHarbour.deckColor
                        : y < -0.05f ? kHarbour.bottom
                        : y < 0.12f  ? kHarbour.stripe
                                     : kHarbour.topsides;
        for (int k = 0; k < 3; ++k) {
            // Pushed before the position, so the current size is the index of the vertex about to
            // be added.
            flat.indices.push_back(static_cast<uint32_t>(flat.positions.size()));
            flat.positions.push_back(p[k]);
            flat.colors.push_back(c);
        }
    }
    flat.Apply();
    b.AddMesh(flat);
}

// The fittings are placed from the deck height and the stern and follow a change of those. Their
// sizes, and the places of console and bench along the boat, are fixed metres that suit the
// default look.
MeshPtr BoatBodyMesh(const BoatLook& look, const Mesh& hull) {
    MeshBuilder b;
    AddPaintedHull(b, hull);
    const float stern = -look.length * 0.5f, d = look.deck;
    // The console with its windscreen, a bench behind it and the two outboard motors on the transom.
    b.AddBox({0.9f, 0.55f, 0.6f}, {.position = {0, d + 0.28f, -0.2f}, .color = kHarbour.topsides});
    b.AddBox({1.0f, 0.42f, 0.05f},
             {.position = {0, d + 0.72f, 0.08f}, .rotation = Euler(-25, 0, 0), .color = kHarbour.glass});
    b.AddBox({1.4f, 0.3f, 0.5f}, {.position = {0, d + 0.15f, -1.45f}, .color = kHarbour.stripe});
    // BoatTemplate puts its propellers at the same x. With the default look the motors' legs reach
    // down to -0.375 m and the propellers turn at -0.36 m, so a change here needs one there.
    for (float x : {-0.45f, 0.45f}) {
        b.AddBox({0.3f, 0.45f, 0.38f}, {.position = {x, d + 0.1f, stern - 0.12f}, .color = kHarbour.motor});
        b.AddBox({0.12f, 0.75f, 0.14f}, {.position = {x, d - 0.45f, stern - 0.18f}, .color = kHarbour.motor});
    }
    return b.Build("Boat");
}

MeshPtr PropellerMesh() {
    MeshBuilder b;
    // Two blades crossed in the plane the propeller turns in (about its forward axis).
    b.AddBox({0.36f, 0.07f, 0.03f}, {.color = {0.75f, 0.72f, 0.6f, 1}});
    b.AddBox({0.07f, 0.36f, 0.03f}, {.color = {0.75f, 0.72f, 0.6f, 1}});
    return b.Build("Propeller");
}

// The position is local to the boat, so the parts keep their places whatever pose the template is
// instantiated at.
GameObject* Child(const char* name, GameObject& root, const Vector3& at) {
    GameObject* go = CreateGameObject(name, &root.transform());
    go->transform().SetLocalPosition(at);
    return go;
}

ParticleSystem* Foam(GameObject& at, const ParticleDesc& desc) {
    return at.AddComponent<ParticleSystem>(desc);
}

}  // namespace

// The look is captured by value because the callback runs at instantiation, when the argument,
// which may be the temporary of the default, is already gone.
Template BoatTemplate(const BoatLook& look) {
    return Template{
        "Boat", [look](GameObject& root) {
            root.SetTag(std::string(tags::Boat));
            // One mesh serves the painted body, the buoyancy and the proxy, so the boat floats on
            // the shape that is seen.
            const MeshPtr hull = BoatHullMesh(look);
            const MaterialPtr paint = Material::Create(Color::White(), "Boat Paint");
            root.AddComponent<MeshRenderer>(BoatBodyMesh(look, *hull), paint);

            auto* rb = root.AddComponent<Rigidbody>();
            rb->SetMass(look.mass);
            rb->SetAngularDrag(0.4f);
            // The sea moves it all the time; asleep it would hang over a trough.
            rb->SetSleepThreshold(0);
            // With the default look the box is 1.71 by 0.81 by 4.37 m and spans -0.36 to 0.45 m in
            // height: slightly inside the drawn hull, with its top flush with the deck, where the
            // Helm stands.
            kit::vehicle_parts::AddBoxCollider(
                root, {look.beam * 0.9f, look.deck - look.keel * 0.8f, look.length * 0.95f},
                {0, (look.deck + look.keel * 0.8f) * 0.5f, 0});
            // Covers the console and the windscreen above it.
            kit::vehicle_parts::AddBoxCollider(root, {0.9f, 0.9f, 0.6f}, {0, look.deck + 0.45f, -0.2f});
            // Low, so the hull rights itself.
            rb->SetCenterOfMass({0, look.keel * 0.4f, -0.2f});

            auto* ship = root.AddComponent<PropellerBoats>();
            const float stern = -look.length * 0.5f;
            const MeshPtr blades = PropellerMesh();
            for (float x : {-0.45f, 0.45f}) {
                GameObject* p =
                    Child(x < 0 ? "Propeller L" : "Propeller R", root, {x, look.keel * 0.8f, stern - 0.25f});
                p->AddComponent<MeshRenderer>(blades, paint);
                ship->propellers.emplace_back(p);
            }
            GameObject* rudder = Child("Rudder", root, {0, look.keel * 0.5f, stern - 0.05f});
            // Half the blade's 0.36 m length behind its parent, so its front edge lies on the
            // rudder's pivot and turning the parent swings it as on a hinge.
            GameObject* blade = Child("Blade", *rudder, {0, 0, -0.18f});
            blade->AddComponent<MeshRenderer>(MeshBuilder::Box({0.04f, 0.42f, 0.36f}, kHarbour.motor), paint);
            ship->rudder.emplace_back(rudder);

            auto* floating = root.AddComponent<FloatingGameEntityRealist>();
            floating->buoyancyMesh = hull;
            // The buoyancy hull as a level designer sees it; hidden once the boat wakes.
            GameObject* proxy = Child("Hull Proxy", root, vec3::zero);
            proxy->AddComponent<MeshRenderer>(hull, paint);
            proxy->AddComponent<Proxies>();

            for (auto [name, at] :
                 {std::pair{"Splash Bow", Vector3{0, 0.1f, look.length * 0.48f}},
                  std::pair{"Splash Port", Vector3{-look.beam * 0.45f, 0, look.length * 0.2f}},
                  std::pair{"Splash Starboard", Vector3{look.beam * 0.45f, 0, look.length * 0.2f}}})
                Child(name, root, at)->AddComponent<SplashGenerator>()->offset = {0, -0.15f, 0.1f};

            // Doors on both sides, reaching up over a pier's rail to the deck beside it.
            kit::vehicle_parts::AddDoor(root, {-(look.beam * 0.5f + 0.8f), 1.0f, -0.3f}, {1.8f, 2.8f, 3.2f});

            auto* controller = root.AddComponent<BoatController>();
            controller->ship = ship;
            // Halfway between the back of the console at z = -0.5 and the front of the bench at z
            // = -1.2.
            controller->playerStandingPosition = Child("Helm", root, {0, look.deck, -0.85f});
            controller->SetEnabled(false);

            auto* effects = root.AddComponent<BoatEffects>();
            effects->ship = ship;
            effects->hull = floating;
            // Both sources loop from the start at volume 0, so they stay silent until BoatEffects
            // raises them.
            auto sound = [&root](AudioClipPtr clip) {
                auto* a = root.AddComponent<AudioSource>();
                a->clip = std::move(clip);
                a->loop = true;
                a->volume = 0;
                a->spatialBlend = 1.f;
                a->minDistance = 4.f;
                a->maxDistance = 90.f;
                a->priority = 190;
                return a;
            };
            effects->engine = sound(kit::BoatEngineClip());
            effects->wash = sound(kit::WaterWashClip());
            // Both emitters start at rate 0 and get their rate from BoatEffects. At 9 particles a
            // second per m/s and about 2.6 s of life, the cap of 400 is reached near 17 m/s.
            effects->wake = Foam(*Child("Wake", root, {0, 0.08f, stern - 0.35f}),
                                 {.startLifetime = {2.f, 3.2f},
                                  .startSpeed = {0.3f, 1.f},
                                  .startSize = {0.45f, 0.8f},
                                  .startColor = {0.95f, 0.97f, 1.f, 0.75f},
                                  .drag = 1.2f,
                                  .maxParticles = 400,
                                  .emissionRate = 0,
                                  .coneAngle = 70,
                                  .shapeRadius = 0.5f,
                                  .sizeOverLifetimeEnd = 2.6f});
            GameObject* bow = Child("Spray", root, {0, 0.2f, look.length * 0.42f});
            bow->transform().SetLocalRotation(Euler(35, 0, 0));
            effects->spray = Foam(*bow, {.startLifetime = {0.5f, 0.9f},
                                         .startSpeed = {2.5f, 4.5f},
                                         .startSize = {0.2f, 0.4f},
                                         .startColor = {1, 1, 1, 0.85f},
                                         .gravityModifier = 0.9f,
                                         .maxParticles = 300,
                                         .emissionRate = 0,
                                         .coneAngle = 40,
                                         .shapeRadius = 0.3f,
                                         .sizeOverLifetimeEnd = 1.8f});
        }};
}

// Works out every output afresh from the current state and remembers nothing between frames. A
// missing sound or emitter is skipped by itself; without the ship or the hull nothing is written
// and the last values stay.
void BoatEffects::LateUpdate() {
    const PropellerBoats* s = ship.Get();
    const GameEntity* h = hull.Get();
    if (!s || !h) return;
    // The absolute value makes going astern sound like going ahead, the floor of 1 prevents a
    // division by zero, and the cap holds overspeed at 1. An engine at -400 of 800 gives 0.5,
    // which with a driver aboard means a volume of 0.18 + 0.275 = 0.455 and a pitch of 1.15.
    const float revs = std::min(std::abs(s->engine_rpm) / std::max(s->engine_max_rpm, 1.f), 1.f);
    const auto* boat = GetComponent<BoatController>();
    const bool aboard = boat && boat->driver();
    const bool soundOn = kit::SoundSwitches::Get().SoundOn();
    const float speed = Magnitude(Flat(h->speed));
    if (AudioSource* e = engine.Get()) {
        // Idling while someone is aboard, silent when left alone with the engine stopped.
        e->volume = (aboard ? 0.18f : 0.f) + 0.55f * revs;
        e->pitch = 0.7f + 0.9f * revs;
        // Muting leaves the volume alone, so sound switched back on resumes at the right level.
        e->mute = !soundOn;
    }
    if (AudioSource* w = wash.Get()) {
        // Full from 9 m/s on; 4.5 m/s gives 0.3. The pitch has no cap and goes on rising with the
        // speed.
        w->volume = std::min(speed / 9.f, 1.f) * 0.6f;
        w->pitch = 0.85f + 0.03f * speed;
        w->mute = !soundOn;
    }
    // The threshold keeps a boat that merely drifts at its mooring from leaving foam. At 5 m/s the
    // default rate is 45 a second.
    if (ParticleSystem* p = wake.Get()) p->emissionRate = speed > 0.6f ? wakeRate * speed : 0;
    // The difference is negative below sprayFrom, hence the floor at 0; at 5 m/s the defaults give
    // (5 - 3) * 18 = 36 a second.
    if (ParticleSystem* p = spray.Get()) p->emissionRate = std::max(0.f, speed - sprayFrom) * sprayRate;
}

Moorings HarbourMoorings(const CityLayout& c) {
    Moorings m;
    // Has to come before the index below: with no piers the last index would be -1, a huge number
    // as a size_t.
    if (c.piers.empty()) return m;
    const Box& pier =
        c.piers[static_cast<size_t>(std::min<int>(kHarbour.pier, static_cast<int>(c.piers.size()) - 1))];
    const BoatLook look;
    // From the pier's centre line to the boat's: a pier 6 m wide gives 3 + 0.4 + 0.95 = 4.35 m.
    const float off = pier.size.x * 0.5f + kHarbour.mooringGap + look.beam * 0.5f;
    const float afloat = c.waterLevel + kHarbour.floatingHeight;
    // Both boats are turned the same way, so this one has its starboard side to the pier and the
    // next one its port side; that is why the boat needs doors on both sides.
    m.boats.push_back({{pier.center.x + off, afloat, pier.center.z + kHarbour.mooringZ[0]}, 180.f});
    m.boats.push_back({{pier.center.x - off, afloat, pier.center.z + kHarbour.mooringZ[1]}, 180.f});
    for (const Box& p : c.piers) {
        const float top = p.center.y + p.size.y * 0.5f;
        // Eight landings a pier, the four on the -x side first.
        for (float side : {-1.f, 1.f})
            for (float z : kHarbour.landingZ)
                m.landings.push_back(
                    {{p.center.x + side * (p.size.x * 0.5f - kHarbour.landingInset), top, p.center.z + z},
                     0.f});
    }
    return m;
}

// Each boat takes the landings of all the piers, not just its own, so its player can also go
// ashore at another pier. Without piers the returned list is empty and the Landings object has no
// children.
std::vector<Ref<GameObject>> BuildHarbourBoats(const CityLayout& layout) {
    const Moorings m = HarbourMoorings(layout);
    Transform* group = &CreateGameObject("Landings")->transform();
    std::vector<Ref<GameObject>> landings;
    for (size_t i = 0; i < m.landings.size(); ++i) {
        GameObject* l = CreateGameObject("Landing" + std::to_string(i + 1), group);
        l->transform().SetPositionAndRotation(m.landings[i].position, Euler(0, m.landings[i].yaw, 0));
        landings.emplace_back(l);
    }
    std::vector<Ref<GameObject>> boats;
    const Template boat = BoatTemplate();
    for (const Placement& p : m.boats) {
        GameObject* b = Instantiate(boat, p.position, Euler(0, p.yaw, 0));
        // Not checked for null, because BoatTemplate puts a BoatController on the root.
        b->GetComponent<BoatController>()->landingPoints = landings;
        boats.emplace_back(b);
    }
    return boats;
}

}  // namespace sky::city
