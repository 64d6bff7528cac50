#pragma once
// Ready-made vehicles built of parts: a few cars, a motorbike and an ATV (quad), each a Template whose
// copy drives at once (parked until someone drives it). The root origin is the ground point under the
// vehicle's middle, +Z forward; instantiate it on the road surface.
//
// Every vehicle: root "Vehicle" with Rigidbody, controller and engine AudioSource; child "Body" (tag
// "Vehicle") with the chassis collider and the paint renderer (its material is the paint, the garage
// swaps it; on the bike the paint is "Lean/Frame", which leans); "Trim" (glass, lights, bumpers); wheel
// models "Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"
// ("Wheel_F", "Wheel_R" on the bike, under its "Lean" part); "Seat"; the driver's door
// "HandleTrigger" (tag "HandleTrigger", trigger box, VehicleDoor) on the left, and the same door on the
// right, "HandleTriggerRight", so the player gets in from either side.
//
// Each kind is built in its own source file from the shared parts (vehicle_parts.h); its numbers sit in
// the tuning table (vehicle_tuning_table.cpp). A new kind adds a file and a row there.
#include "engine/core/engine.h"
#include "kit/vehicles/vehicle_tuning.h"

namespace sky::kit {

enum class CarKind { Sedan, Taxi, Sports, Van, Police };

// Return the car of `kind`: Sedan 4.3 x 1.8 x 1.4 m, 1300 kg, 35 m/s; Taxi the same in yellow with a roof
// sign; Sports low and quick (42 m/s); Van tall and heavy (2100 kg, 28 m/s); Police a sedan in black
// and white with a flashing light bar (LightBar), 40 m/s.
Template CarTemplate(CarKind kind);
// Return the motorbike: 2.0 m long, 220 kg, 30 m/s; MotorbikeController.
Template MotorbikeTemplate();
// Return the ATV: a 320 kg four-wheel-drive quad, 24 m/s; a CarController whose rider stays visible.
Template AtvTemplate();
// Return the helicopter: a 1600 kg cabin with a tail boom on two skids, root tagged "Heli" (it carries
// the player while flown), "Body" tagged "Vehicle" with the colliders, "MainRotor" and "TailRotor" (each
// a Rotor), the doors "HandleTrigger" (left) and "HandleTriggerRight" (VehicleDoor: they board whatever
// Boardable the game puts on the root, the kit flies nothing itself) and the looping rotor sound. Parked, its
// body settles on its skids like any other. The origin is the ground point under the
// middle of the skids.
Template HelicopterTemplate();
// Return a seated traffic driver made of parts (origin at the seat), for VehicleController::SeatAIDriver.
Template DriverTemplate(const Color& shirt = {0.2f, 0.45f, 0.8f, 1.f});

// The tuning each kind is built with (tools and tests read it; the copy's controller holds its own).
VehicleTuning CarTuning(CarKind kind);
VehicleTuning AtvTuning();
HelicopterTuning HeliTuning();

}  // namespace sky::kit
