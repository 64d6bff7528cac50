// The tuning of every vehicle kind in one place. Each kind names only what differs from the defaults in
// VehicleTuning (the sedan).
#include "kit/vehicles/motorbike_controller.h"
#include "kit/vehicles/vehicle_templates.h"
#include "kit/vehicles/vehicle_tuning.h"

namespace sky::kit {

namespace {

constexpr VehicleTuning kSedan{};

constexpr VehicleTuning kTaxi{
    .mass = 1350,
    .topSpeed = 34,
};

constexpr VehicleTuning kSports{
    .mass = 1200,
    .comHeight = 0.38f,
    .topSpeed = 42,
    .engineForce = 9800,
    .steerAngle = 32,
    .highSpeedSteerAngle = 7,
    .suspensionTravel = 0.25f,
    .suspensionFrequency = 2.0f,
    .grip = 1.35f,
    .downforce = 3.5f,
};

constexpr VehicleTuning kVan{
    .mass = 2100,
    .comHeight = 0.62f,
    .topSpeed = 28,
    .engineForce = 10500,
    .reverseForce = 7500,
    .brakeForce = 25000,
    .handBrakeForce = 14000,
    .engineBraking = 600,
    .steerAngle = 32,
    .highSpeedSteerAngle = 9,
    .suspensionFrequency = 1.5f,
    .antiRoll = 1.0f,
    .grip = 1.15f,
    .downforce = 2.f,
    .airDrag = 1.4f,
};

constexpr VehicleTuning kPolice{
    .mass = 1450,
    .topSpeed = 40,
    .engineForce = 9800,
    .brakeForce = 18000,
    .downforce = 3.f,
};

constexpr VehicleTuning kMotorbike{
    .mass = 220,
    .comHeight = 0.5f,
    .comForward = 0,
    .angularDrag = 0.5f,
    .topSpeed = 30,
    .reverseTopSpeed = 3,
    .engineForce = 1900,
    .reverseForce = 500,
    .gears = 5,
    .lastGearForce = 0.55f,
    .brakeForce = 3600,
    .handBrakeForce = 1400,
    .engineBraking = 110,
    .steerAngle = 38,
    .highSpeedSteerAngle = 6,
    .steerSpeed = 190,
    .steerGripMargin = 0.9f,
    // Quicker than a car at every speed, but never a pirouette: 0.9 s of full lock at town pace stays
    // well short of a right angle.
    .steerRates = {{{0, 88}, {5, 86}, {8, 70}, {12, 52}, {18, 38}, {28, 24}}},
    .suspensionTravel = 0.22f,
    .suspensionFrequency = 1.9f,
    .dampingRatio = 0.55f,
    .antiRoll = 0,
    .grip = 1.3f,
    .handBrakeGrip = 0.45f,
    .rollAssist = 0.5f,
    .downforce = 0.4f,
    .airDrag = 0.3f,
};

constexpr VehicleTuning kAtv{
    .mass = 320,
    .comHeight = 0.45f,
    .comForward = 0,
    .angularDrag = 0.4f,
    .topSpeed = 24,
    .reverseTopSpeed = 5,
    .engineForce = 2700,
    .reverseForce = 1200,
    .gears = 4,
    .brakeForce = 5200,
    .handBrakeForce = 2500,
    .engineBraking = 150,
    .steerAngle = 36,
    .highSpeedSteerAngle = 10,
    .suspensionTravel = 0.25f,
    .suspensionFrequency = 1.9f,
    .antiRoll = 0.9f,
    .grip = 1.2f,
    .downforce = 0.6f,
    .airDrag = 0.5f,
};

// Forward flight at full stick tops out near 30 m/s, and a full turn near 60 degrees a second.
constexpr HelicopterTuning kHelicopter{};

}  // namespace

VehicleTuning CarTuning(CarKind kind) {
    switch (kind) {
        case CarKind::Taxi:
            return kTaxi;
        case CarKind::Sports:
            return kSports;
        case CarKind::Van:
            return kVan;
        case CarKind::Police:
            return kPolice;
        case CarKind::Sedan:
            break;
    }
    return kSedan;
}

VehicleTuning MotorbikeTuning() { return kMotorbike; }

VehicleTuning AtvTuning() { return kAtv; }

HelicopterTuning HeliTuning() { return kHelicopter; }

}  // namespace sky::kit
