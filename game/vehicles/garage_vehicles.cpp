/*
 * Builds the garage's vehicle list and paint materials, and turns stored choices into a parked,
 * painted vehicle. The list index is the shared key: it picks the template, the stats and the
 * preference that records ownership. Showroom copies and the level's parked vehicle come from the
 * same templates, but only the showroom copy is made still. Stored indices are range-checked
 * before they reach a list.
 */
#include "game/vehicles/garage_vehicles.h"

#include "engine/audio/audio_source.h"
#include "engine/core/per_engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/store/prefs.h"
#include "game/core/prefs_keys.h"
#include "kit/vehicles/vehicle_templates.h"

namespace sky {
namespace {

// The stats come from the same tuning call the kit offers for this kind, so only the name is
// chosen here.
GarageVehicle Car(const char* name, kit::CarKind kind) {
    const kit::VehicleTuning t = kit::CarTuning(kind);
    return {name, kit::CarTemplate(kind), t.topSpeed, t.mass};
}

// The paint colours by colour index: red, blue, green, yellow, black.
const Color kPaints[] = {
    {0.82f, 0.10f, 0.10f, 1}, {0.12f, 0.32f, 0.85f, 1}, {0.12f, 0.62f, 0.25f, 1},
    {0.95f, 0.78f, 0.10f, 1}, {0.07f, 0.07f, 0.08f, 1},
};

struct Paints {
    std::vector<MaterialPtr> list;
};

}  // namespace

const std::vector<GarageVehicle>& GarageVehicles() {
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid. The order is the garage index that preferences store: reordering entries would change
    // which vehicle a saved choice means.
    static const std::vector<GarageVehicle> kList = [] {
        const kit::VehicleTuning atv = kit::AtvTuning();
        return std::vector<GarageVehicle>{Car("SEDAN", kit::CarKind::Sedan),
                                          Car("TAXI", kit::CarKind::Taxi),
                                          Car("VAN", kit::CarKind::Van),
                                          {"QUAD", kit::AtvTemplate(), atv.topSpeed, atv.mass},
                                          Car("SPORTS", kit::CarKind::Sports)};
    }();
    return kList;
}

const std::vector<MaterialPtr>& GaragePaints() {
    // Filled on first use for each engine; later calls return the same materials, so vehicles
    // painted alike are given the same one.
    auto& p = PerEngine<Paints>::Get().list;
    if (p.empty())
        for (size_t i = 0; i < std::size(kPaints); ++i)
            p.push_back(Material::Create(kPaints[i], "GaragePaint_" + std::to_string(i)));
    return p;
}

GameObject* PaintPartOf(GameObject& vehicle) {
    Transform* body = vehicle.transform().Find("Body");
    return body ? &body->gameObject() : nullptr;
}

GameObject* BuildShowroomCopy(int index, Transform* parent) {
    const auto& list = GarageVehicles();
    // The negative test must come before the cast, which would turn -1 into a huge unsigned
    // number.
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
    GameObject* v = Instantiate(list[static_cast<size_t>(index)].make, parent);
    MakeStill(*v);
    return v;
}

void MakeStill(GameObject& model) {
    // A model on a stand: nothing falls, moves, sounds or opens.
    for (Rigidbody* rb : model.GetComponentsInChildren<Rigidbody>(true)) rb->SetIsKinematic(true);
    for (Collider* c : model.GetComponentsInChildren<Collider>(true)) c->SetEnabled(false);
    // Passing true reaches inactive children too, so a part switched on later is already still.
    for (Behaviour* b : model.GetComponentsInChildren<Behaviour>(true)) b->SetEnabled(false);
}

int ChosenGarageVehicle() {
    if (!Prefs::HasKey(prefs_keys::SelectedVehicle)) return -1;
    const int index = Prefs::GetInt(prefs_keys::SelectedVehicle, 0);
    if (index < 0 || static_cast<size_t>(index) >= GarageVehicles().size()) return -1;
    // A valid index is not enough: the vehicle's own flag must be exactly 1, and a missing flag
    // reads as 0, giving -1.
    return Prefs::GetInt(prefs_keys::Vehicle_(index), 0) == 1 ? index : -1;
}

void PaintWithChosenColour(GameObject& vehicle) {
    // Only a colour the player chose: the garage paints with colour 0 before any choice.
    const int colour = Prefs::GetInt(prefs_keys::SelectedVehicleColor, -1);
    const auto& paints = GaragePaints();
    if (GameObject* body = PaintPartOf(vehicle);
        body && colour >= 0 && static_cast<size_t>(colour) < paints.size())
        if (auto* r = body->GetComponent<MeshRenderer>()) r->material = paints[static_cast<size_t>(colour)];
}

void PlayerGarageVehicle::Update() {
    if (done_) return;
    // Set before the checks, so a missing player or choice also uses up the single attempt; a
    // vehicle chosen later in the level is not parked.
    done_ = true;
    GameObject* p = player.Get();
    const int index = ChosenGarageVehicle();
    if (!p || index < 0) return;
    const Transform& t = p->transform();
    // The offset follows the player's own right, not a world axis: with the default 3.2, a player
    // at x = 10 whose right is +x gets the vehicle at x = 13.2. It takes the player's rotation and
    // has no parent.
    GameObject* v = Instantiate(GarageVehicles()[static_cast<size_t>(index)].make,
                                t.position() + t.right() * sideOffset, t.rotation(), nullptr);
    v->SetName("GarageVehicle");
    PaintWithChosenColour(*v);
    vehicle = v;
}

}  // namespace sky
