#pragma once
// Arcade driving on one Rigidbody: every physics step each wheel casts a ray down from its mount,
// pushes the body up with a damped spring, and grips the ground with a tyre force (lateral grip,
// drive, brakes), all applied to the body. On top: automatic gears, steering that narrows with speed,
// anti-roll, downforce and a self-righting when the vehicle lies flipped and still.
//
// Input comes from one source at a time (DriveMode): the player's shared driving input while the player
// sits in it, an AI driver's VehicleInput, a custom function, or nothing (parked: every wheel braked).
// CarController and MotorbikeController are the two kinds the game asks for; the player gets in and out
// through GetIn/GetOut (normally run by the VehicleDoor on the driver's door trigger).
//
// Object layout (built by the templates, or by a scene): the root carries the Rigidbody, this controller
// and the tag "Vehicle" ("Driving" or "Biker" while the player drives); the chassis collider sits on a
// child also tagged "Vehicle", so whatever a vehicle hits still sees a "Vehicle" while the root is
// re-tagged; a trigger child tagged "HandleTrigger" with a VehicleDoor marks the driver's door; "Seat"
// is where a driver's origin goes. Wheels are visual children moved by the controller.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "kit/vehicles/boardable.h"
#include "kit/vehicles/vehicle_events.h"
#include "kit/vehicles/vehicle_input.h"
#include "kit/vehicles/vehicle_tuning.h"

namespace sky {
class AudioSource;
class Collider;
class Rigidbody;
struct Collision;
struct RaycastHit;
}  // namespace sky

namespace sky::kit {

struct VehicleWheel {
    // Set up by the template or scene.
    Vector3 mount{0, 0.55f, 0};  // local position of the wheel centre at full compression
    float radius = 0.34f;        // m
    bool steers = false;         // turned by the steering
    bool driven = false;         // the engine pushes through it
    bool handBrake = false;      // locked by the hand brake (the rear wheels)
    Ref<GameObject> visual;      // the wheel's model (a child of the root, or of a part at the root's
                                 // origin): placed, steered and spun by the controller

    // State after the last physics step (read only).
    bool grounded = false;
    float compression = 0;  // m of travel used, 0 = fully extended
    float steerAngle = 0;   // degrees, positive to the right
    float spin = 0;         // degrees turned about the axle
    float slip = 0;         // m/s the tyre slides sideways at the contact
    Vector3 contactPoint{0, 0, 0};
    Vector3 contactNormal{0, 1, 0};
};

class VehicleController : public Behaviour, public Boardable {
public:
    VehicleTuning tuning;
    std::vector<VehicleWheel> wheels;  // left/right pairs share an axle for the anti-roll
    // The driver's door trigger; its transform marks the door (the player is placed there on getting out).
    // Found at Awake among the children tagged "HandleTrigger" when left empty.
    Ref<GameObject> handleTrigger;
    // Where a driver's origin sits; found at Awake as the descendant named "Seat" when left empty.
    Ref<GameObject> seat;
    // The looping engine tone; its pitch follows the revs. Found at Awake on the root when left empty.
    Ref<AudioSource> engineAudio;
    // A traffic driver sitting in the vehicle (see SeatAIDriver); thrown out when the player takes over.
    Ref<GameObject> aiDriver;
    // Called whenever the drive mode changes (the traffic AI stops when the player takes over).
    std::function<void(DriveMode)> onDriveModeChanged;
    // Cars hide the player's renderers while seated; riders of bikes and ATVs stay visible.
    bool hideDriver = true;

    // ---- input ----
    // Return who drives the vehicle now.
    DriveMode driveMode() const { return mode_; }
    // Leave it parked: no input, every wheel braked, hand brake on.
    void Park();
    // Read the shared driving input every physics step (done by GetIn; rarely needed otherwise).
    void DriveByPlayer();
    // Take the AI's input from now on (the value given to SetAIInput, held until replaced).
    void DriveByAI();
    // Store the AI driver's request. It is used only while the mode is AI, so a traffic driver that keeps
    // writing after the player took over changes nothing.
    void SetAIInput(const VehicleInput& in) { aiInput_ = in; }
    const VehicleInput& aiInput() const { return aiInput_; }
    // Take the input from `source` every physics step (mode Custom); an empty function parks.
    void SetInputSource(std::function<VehicleInput()> source);
    // Return the input applied in the last physics step.
    const VehicleInput& input() const { return input_; }

    // ---- motion ----
    // Return the signed speed along the vehicle's forward axis in km/h (negative while reversing).
    float speed() const;
    // Set the forward speed in km/h keeping the vertical motion; 0 stops the body dead (no spin either).
    void SetSpeed(float kmh);
    // Return the signed forward speed in m/s.
    float forwardSpeed() const;
    // Return the gear: -1 reverse, 0 neutral (standing), 1..tuning.gears forward.
    int gear() const { return gear_; }
    // Return the engine revs, 0 idle .. 1 red line (drives the engine tone).
    float revs() const { return revs_; }
    // Return the steering angle of the front wheels in degrees, positive to the right.
    float steerAngle() const { return steerAngle_; }
    // Return the full lock in degrees at forward speed `v` (m/s): it narrows with speed, asks no more
    // of the tyres than they hold, and keeps the turn within the tuning's steering table. AI drivers
    // scale their requests by it.
    float SteerLock(float v) const;
    // Return how many wheels touched the ground in the last step.
    int groundedWheels() const { return grounded_; }
    Rigidbody* body() const { return rb_.Get(); }

    // ---- the player ----
    // Seat the player: throws out an AI driver, moves the player into the hierarchy (VehicleEntry),
    // re-tags the root, drives by the player and reports the new mode. False when someone already drives.
    // `door` is the door the player came in by (one of ours), which they leave by again; the driver's
    // door when empty.
    bool GetIn(GameObject& player, GameObject* door = nullptr) override;
    // Put the player back on the ground by the door, restore the tags, park and report Walk.
    void GetOut();
    // Return the seated player, or nullptr.
    GameObject* driver() const override { return driver_.Get(); }
    // Get the seated player out once the shared input's `driving` went false (run every frame by this
    // controller and, while the controller is disabled, by its door).
    void PollDriver() override;
    // The root tag while the player drives ("Driving" for cars, "Biker" for bikes).
    virtual const char* drivingTag() const = 0;
    // The player's mode while seated here.
    virtual PlayerMode playerMode() const = 0;

    // ---- AI drivers ----
    // Seat a traffic driver (any object: a figure of parts): parented to the seat, its physics held off.
    void SeatAIDriver(GameObject& driver);
    // Throw the AI driver out of the door: physics on, tumbling, removed after `lifetime` seconds, and
    // reported through VehicleEvents::aiDriverThrownOut. Nothing happens without a driver.
    void ThrowOutAIDriver(float lifetime = 6.f);

    // Return where someone leaving the vehicle stands: on the ground beside the door the player came in
    // by (the driver's for anyone else), or beside the other side's when something stands in the way.
    Vector3 ExitPoint() const;
    // Return the facing of someone standing at the exit point (the vehicle's heading, upright).
    Quaternion ExitRotation() const;
    // Return the world position of the door (the handle trigger, or the driver's side of the seat).
    Vector3 DoorPoint() const;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDisable() override;
    void OnCollisionEnter(const Collision& c) override;
    void OnCollisionExit(const Collision& c) override;

protected:
    // Extra per-step work of a kind (the bike keeps itself upright); `dt` is the fixed step.
    virtual void StepExtra(float /*dt*/) {}
    // Per-frame visuals of a kind (the bike's lean).
    virtual void UpdateVisualsExtra(float /*dt*/) {}
    Ref<Rigidbody> rb_;  // on our own object; a Ref all the same, in case it is removed alone

private:
    void SetMode(DriveMode m);
    VehicleInput ReadInput() const;
    void StepGearbox(float fwdSpeed, float throttle, float dt);
    float DriveForce(float fwdSpeed, float throttle) const;
    void StepWheels(float dt);
    void StepRighting(float dt);
    void SoftenKnocks(float dt);
    void RightNow();
    void UpdateWheelVisuals();
    void FindAxles();
    void MeasureRayLifts();
    bool CastWheel(size_t i, const Vector3& pos, const Quaternion& rot, RaycastHit& hit) const;
    float HalfWidth() const;

    DriveMode mode_ = DriveMode::Parked;
    VehicleInput input_{.brake = true};
    VehicleInput aiInput_;
    std::function<VehicleInput()> source_;
    Ref<GameObject> driver_;
    Ref<GameObject> entryDoor_;        // the door the seated player came in by
    std::string restTag_ = "Vehicle";  // the root's tag while nobody drives
    std::vector<float> lastCompression_;
    std::vector<float> rayLift_;  // per wheel: metres above its mount its ray starts, inside our own chassis
    std::vector<std::pair<int, int>> axles_;  // left, right wheel indices
    struct Knock {
        Ref<Collider> other;
        bool heavy;
    };
    std::vector<Knock> knocks_;  // what the body touches now
    float knockCalm_ = 0;        // seconds the knock filter stays on
    float steerAngle_ = 0;
    float wheelBase_ = 0;
    float revs_ = 0;
    float flippedTime_ = 0;
    float calmTime_ = 0;
    float shiftHold_ = 0;  // seconds a manual up-shift holds off the automatic down-shift
    int gear_ = 0;
    int grounded_ = 0;
    bool lastShift_ = false;
    bool seated_ = false;  // a player was seated by GetIn and has not got out
};

// The four-wheeled kinds (cars, vans, the ATV): "Driving" and CarDrive while the player drives.
class CarController : public VehicleController {
public:
    const char* drivingTag() const override { return "Driving"; }
    PlayerMode playerMode() const override { return PlayerMode::CarDrive; }
};

}  // namespace sky::kit
