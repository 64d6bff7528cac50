#pragma once
// The numbers that make a vehicle feel like itself. Defaults are a 1300 kg sedan; the templates hold
// the other kinds. Units: metres, seconds, kilograms, newtons, degrees.
#include <array>

namespace sky::kit {

// One row of a steering table: at `speed` (m/s, forward or back) a full lock turns the vehicle at most
// `turnRate` degrees per second. Rows go up in speed; between rows the rate is interpolated, past the
// last row it stays at the last rate.
struct SteerRate {
    float speed;
    float turnRate;
};
using SteerTable = std::array<SteerRate, 6>;

struct VehicleTuning {
    // Body.
    float mass = 1300;         // kg, given to the Rigidbody at Awake
    float comHeight = 0.45f;   // centre of mass above the root origin (ground at rest), m
    float comForward = 0.05f;  // centre of mass ahead of the root origin, m
    float angularDrag = 0.3f;

    // Engine and gearbox.
    float topSpeed = 35;          // m/s forward under throttle
    float reverseTopSpeed = 8;    // m/s backwards
    float engineForce = 7800;     // N at the wheels in first gear
    float reverseForce = 5000;    // N
    int gears = 5;                // forward gears, evenly spread up to topSpeed
    float lastGearForce = 0.5f;   // force of the top gear as a fraction of the first
    float boostForce = 1.35f;     // force factor while `shift` is held
    float boostTopSpeed = 1.15f;  // top speed factor while `shift` is held
    float brakeForce = 16000;     // N over all wheels at full accelBack
    float handBrakeForce = 9000;  // N over the hand-braked (rear) wheels
    float engineBraking = 350;    // N slowing a rolling vehicle with no throttle

    // Steering: the lock narrows from steerAngle at a standstill to highSpeedSteerAngle at 75 % of top.
    float steerAngle = 34;
    float highSpeedSteerAngle = 8;
    float steerSpeed = 170;        // degrees per second the wheels turn towards the asked angle
    float steerGripMargin = 1.1f;  // the lock at speed asks for this fraction of the tyres' grip
    // The turn a full lock may make, falling with speed (a car's tightest circle is about 5 m across
    // the kerbs at a walking pace; at speed a flick of the wheel is a lane change, not a spin).
    SteerTable steerRates{{{0, 75}, {6, 64}, {10, 50}, {16, 36}, {24, 26}, {35, 18}}};

    // Suspension, per wheel; stiffness follows the wheel's share of the mass so any mass rides the same.
    float suspensionTravel = 0.3f;     // m from full compression to full extension
    float suspensionFrequency = 1.7f;  // Hz of the sprung mass bouncing on one wheel
    float dampingRatio = 0.5f;         // 1 = critically damped
    float antiRoll = 0.8f;             // axle roll stiffness as a fraction of a wheel's spring stiffness

    // Tyres.
    float grip = 1.25f;          // friction coefficient (lateral and longitudinal)
    float handBrakeGrip = 0.5f;  // grip factor of hand-braked wheels (they slide)
    float rollAssist = 0.65f;    // 0: tyre forces act at the ground; 1: at the centre of mass height

    // Air.
    float downforce = 2.5f;  // N per (m/s)^2, pressing a grounded vehicle down
    float airDrag = 0.9f;    // N per (m/s)^2

    // Knocks from other bodies: a contact closing slower than `heavyKnockSpeed` (m/s) is a light knock,
    // whose turn beyond the steering's is held to `knockTurnRate` (degrees per second) and dies out at
    // `knockYawDamping` (1/s); faster ones are crashes and spin the body in full.
    float heavyKnockSpeed = 6;
    float knockTurnRate = 5;
    float knockYawDamping = 12;

    // Self-righting: a vehicle lying more than uprightLimit degrees off upright, nearly still, for this
    // long is set back on its wheels.
    float uprightLimit = 60;
    float rightingDelay = 1.5f;
};

}  // namespace sky::kit

namespace sky::kit {

// The helicopter's body: what its rigid body is given. The flight model (lift, thrust, turning) belongs
// to the game's helicopter controller; these only decide how the air slows what it asks for.
struct HelicopterTuning {
    float mass = 1600;         // kg
    float drag = 0.32f;        // the speed lost per second as a fraction of itself: sets the top speed
    float angularDrag = 2.5f;  // the same for turning: sets the top turn rate
    float comHeight = 1.1f;    // centre of mass above the skids, m
};

}  // namespace sky::kit
