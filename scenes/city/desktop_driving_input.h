#pragma once
// Keyboard driving for the desktop, standing in until the game's own driving controls bind the shared
// driving input (kit/core/driving_input.h). W/S or Up/Down give throttle and brake (reverse once stopped),
// A/D or Left/Right steer, Space pulls the hand brake, Shift boosts, and F gets into the vehicle at hand or
// out of the one driven, at most once per lockout.
//
// It binds the feed only when nothing is bound there when it wakes, and leaves it to whoever binds it
// later: once the feed holds another binding it stops feeding and never takes it back. Its binding ends
// when it is destroyed.
#include "engine/core/object.h"
#include "kit/core/driving_input.h"

namespace sky::city {

class DesktopDrivingInput : public Behaviour {
public:
    // Seconds a get-in or get-out press locks out the next one.
    float lockout = 3.f;
    // Seconds a get-in request waits for a door before it lapses (F pressed away from any vehicle).
    float requestTimeout = 0.5f;
    // The player; the object tagged "Player" (or its vehicle, while seated) when left empty.
    Ref<GameObject> player;

    // Return the input as the vehicles read it now. `driving` follows the player's seat at the moment
    // of reading, so a player seated by other code in the middle of a frame is not thrown out again.
    kit::DrivingInput input() const;
    // Return true while this component feeds the shared input.
    bool isBound() const;
    // Return the seconds left of the lockout.
    float lockoutLeft() const { return timer_; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // True while the player sits in a vehicle (somewhere below its controller).
    bool PlayerSeated() const;

    kit::DrivingInput input_;
    float timer_ = 0;
    float requestAge_ = 0;
    bool requesting_ = false;  // F pressed on foot: waiting for a door
    bool leaving_ = false;     // F pressed while seated: waiting to be out
    bool bound_ = false;
};

}  // namespace sky::city
