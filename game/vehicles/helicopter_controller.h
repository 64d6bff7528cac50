#pragma once
// HelicopterController flies the player's helicopter. Every frame it turns the player's input into two
// smoothed controls, hMove (x left/right, y forward/backward, each -1..1), and an engine force raised
// and lowered by the climb and descend buttons; every physics step it turns them into lift, yaw torque,
// forward thrust and the body's pitch and roll. It also takes the player in and out.
//
// Input modes (`controlMode`, written by the follow camera from the stored control scheme):
//   1 on-screen buttons: the six pointer flags; hMove drifts back towards 0 by one physics step a frame.
//   2 on-screen joystick: hMove moves by frame time x thumb position whenever the thumb moved, and keeps
//     its value while the thumb rests (also after it is let go). The thumb position is the kit
//     joystick's value (-1..1 on each axis) times kThumbUnits, so one push from the centre to the rim
//     moves hMove by about a third.
//   3 device tilt: Input::acceleration() (g); forward above -0.2 on y, backward below -0.6 by `gyroY`
//     a frame, sideways past +-`gyroX` on x; the throttle step runs twice a frame.
//   anything else: no input, the throttle step only.
// The throttle step: climb adds 0.1 to the engine force a frame, descend takes 0.12 and stops at 0.
//
// Flight, every physics step: lift EngineForce x mass along the body's up, falling linearly to 0 at a
// world height of `EffectiveHeight` metres (full at 0 and below); a yaw torque smoothed at `TurnForce`;
// a forward thrust of hMove.y x ForwardForce x mass (none backwards); and the body posed at pitch
// hMove.y x ForwardTiltForce and roll -hMove.x x TurnTiltForce degrees, both smoothed, keeping its yaw.
//
// Boarding: the kit's doors (VehicleDoor) board it through Boardable::GetIn, which is GetInHeli; while
// flown, the shared driving input's `driving` let go (the game's get-out controls) runs GetOutHeli, as a
// car lets its driver out.
//
// The component is disabled until GetInHeli enables it. While disabled it reads no input and applies
// no forces; the ground contact (IsOnGround) is kept by a small companion on the body's object, which
// stays on. Engine force and hMove are kept across getting out and in again.
#include <cstdint>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "kit/vehicles/boardable.h"

namespace sky {

class AudioSource;
class Rigidbody;
enum class RigidbodyConstraints : uint8_t;
namespace kit {
class FreeLookCam;
class Joystick;
class Rotor;
class VehicleCamera;
}  // namespace kit

class HelicopterController : public Behaviour, public kit::Boardable {
public:
    // Joystick mode: the thumb position per unit of the kit joystick's value (see the header comment).
    static constexpr float kThumbUnits = 4.f;
    // The chase camera's height and distance while the helicopter is flown, metres.
    static constexpr float kChaseHeight = 4.6f;
    static constexpr float kChaseDistance = 22.f;

    // ---- fields, in declaration order; "scene" ones are set up by the level designer ----
    int controlMode = 1;                  // 1 buttons, 2 joystick, 3 tilt; other values read no input
    float gyroX = 0;                      // scene: tilt mode's sideways threshold, g
    float gyroY = 0;                      // scene: tilt mode's backward step per frame
    Ref<AudioSource> HelicopterSound;     // scene: the engine sound; its pitch follows the engine force
    Ref<Rigidbody> HelicopterModel;       // scene: the flying body
    Ref<kit::Rotor> MainRotorController;  // scene
    Ref<kit::Rotor> SubRotorController;   // scene: the tail rotor
    float TurnForce = 10;                 // yaw strength and yaw smoothing rate
    float ForwardForce = 10;              // forward acceleration at full forward input, m/s^2
    float ForwardTiltForce = 20;          // body pitch at full forward/backward input, degrees
    float TurnTiltForce = 30;             // body roll at full left/right input, degrees
    float EffectiveHeight = 100;          // world height at which the lift has faded to 0, metres
    float turnTiltForcePercent = 1.5f;    // turning factor under forward input
    bool Move_up = false, Move_Down = false, Forward_move = false, Backward_move = false, Right_move = false,
         Left_move = false;
    float _engineForce = 0;
    Vector2 hMove{0, 0};         // smoothed input: x left/right, y forward/backward, each in [-1, 1]
    Vector2 hTilt{0, 0};         // smoothed roll (x) and pitch (y) targets, degrees
    float hTurn = 0;             // smoothed yaw strength
    float tempX = 0, tempY = 0;  // the per-frame step added to hMove; kept until a rule sets it
    float MaxX = 0, MaxY = 0;    // joystick mode: the thumb position seen last
    float tempHeight = 0, tempDistance = 0;  // the chase camera's own height and distance, kept while flown

    // Shared by all helicopters: true at first, set by touching an object tagged "Street", cleared by
    // leaving one.
    static inline bool IsOnGround = true;

    // Not in the flight model, scene: where the player gets out when no helicopter route says so (the
    // door; its point on the ground below is used), and the on-screen stick joystick mode reads (the
    // first kit joystick found when empty).
    Ref<GameObject> getOutPoint;
    Ref<kit::Joystick> joystick;

    // ---- engine force ----
    float EngineForce() const { return _engineForce; }
    // Main rotor speed v x 80 and tail rotor v x 40 (degrees per second), engine pitch v / 40 clamped to
    // [0, 1.2], then store v. No bounds: the throttle step keeps it at 0 or more.
    void EngineForce(float v);

    // ---- pointer handlers of the on-screen buttons (press and release pairs) ----
    void speedup_pointerdown() { Move_up = true; }
    void speedup_pointerup() { Move_up = false; }
    void speeddown_pointerdown() { Move_Down = true; }
    void speeddown_pointerup() { Move_Down = false; }
    void Forward_move_pointerdown() { Forward_move = true; }
    void Forward_move_pointerdoUp() { Forward_move = false; }
    void Backward_move_pointerdown() { Backward_move = true; }
    void Backward_move_pointerdoUp() { Backward_move = false; }
    void Right_move_pointerdown() { Right_move = true; }
    void Right_move_pointerdoUp() { Right_move = false; }
    void Left_move_pointerdown() { Left_move = true; }
    void Left_move_pointerdoUp() { Left_move = false; }

    // ---- the player ----
    // Take the player aboard: the player's object deactivated, the HUD's helicopter controls shown, the
    // kit's chase camera on this helicopter (its own height and distance kept for later), the on-foot
    // camera off, this component on.
    void GetInHeli(GameObject& player);
    // Let the player off: active again, the chase camera given back its height and distance and switched
    // off, the on-foot controls and camera back, the player put at the get-out point, this component
    // off. A running helicopter route gives the get-out point and is ended (EndHeliMission); without one
    // the player stands on the ground under `getOutPoint` (or beside the helicopter).
    void GetOutHeli(GameObject& player);
    // Return true while the player flies this helicopter (between GetInHeli and GetOutHeli).
    bool isFlown() const { return aboard_.Get() != nullptr; }

    // ---- Boardable: the kit's doors ----
    GameObject* driver() const override { return aboard_.Get(); }
    // GetInHeli, unless someone flies it already.
    bool GetIn(GameObject& player, GameObject* door = nullptr) override;

    // Return the lift factor at world height `h`: 1 at 0 and below, 0 at EffectiveHeight and above.
    float LiftFactor(float h) const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    void Decay(float fdt);
    void ApplyStep();
    void Throttle();
    void ReadJoystick(float dt);
    void ReadButtons(float fdt);
    void ReadTilt(float fdt);
    kit::Joystick* FindJoystick();
    Vector3 FallbackGetOut() const;

    bool searchedJoystick_ = false;
    Ref<GameObject> aboard_;
    RigidbodyConstraints ownConstraints_{};  // the body's own, given back on leaving
    Ref<kit::VehicleCamera> chase_;
    Ref<kit::FreeLookCam> foot_;
};

// Keeps HelicopterController::IsOnGround from the body's contacts with "Street" objects; added to the
// helicopter body's object by the controller, and never disabled by it.
class HeliGroundContact : public Behaviour {
public:
    void OnCollisionEnter(const Collision& c) override;
    void OnCollisionExit(const Collision& c) override;
};

}  // namespace sky
