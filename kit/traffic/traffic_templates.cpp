/*
 * Makes AI car templates by wrapping the build function of a plain vehicle template. The wrapper
 * runs the base build first, then finds or adds the AIVehicle and applies the setup to it; the
 * factories below differ in the base and setup they pass.
 */
#include "kit/traffic/traffic_templates.h"

#include "kit/traffic/ai_vehicle.h"
#include "kit/vehicles/vehicle_templates.h"

namespace sky::kit {

Template WithAIVehicle(Template base, const AIVehicleSetup& setup) {
    Template t;
    t.name = base.name;
    // The name is copied before this line because base is moved into the closure here. The closure
    // owns both base and setup, so the template can be built long after this call returns.
    t.build = [base = std::move(base), setup](GameObject& root) {
        base.build(root);
        AIVehicle* ai = root.GetComponent<AIVehicle>();
        if (!ai) ai = root.AddComponent<AIVehicle>();
        ai->speed = setup.speed;
        ai->obeyJunctions = setup.obeyJunctions;
        if (setup.seatDriver) ai->driver = DriverTemplate();
    };
    return t;
}

std::vector<Template> TrafficCarTemplates() {
    std::vector<Template> out;
    out.reserve(4);
    // Town speeds, kept under the 10 m/s at which a vehicle kills whoever it hits.
    const float speeds[] = {9.f, 9.f, 9.5f, 8.5f};
    const CarKind kinds[] = {CarKind::Sedan, CarKind::Taxi, CarKind::Sports, CarKind::Van};
    for (int i = 0; i < 4; ++i) out.push_back(WithAIVehicle(CarTemplate(kinds[i]), {.speed = speeds[i]}));
    return out;
}

Template PoliceCarTemplate() {
    return WithAIVehicle(CarTemplate(CarKind::Police), {.speed = 18.f, .obeyJunctions = false});
}

Template AIAtvTemplate() { return WithAIVehicle(AtvTemplate(), {.speed = 20.f}); }

}  // namespace sky::kit
