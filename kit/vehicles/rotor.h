#pragma once
// A helicopter rotor: spins its own object about a local axis at the rotor speed it is given. The
// flight model only sets `rotorSpeed`; the rotor turns the blades every frame (scaled game time, so a
// paused game holds them still).
//
// Units: `rotorSpeed` is degrees per second about `axis` (local, need not be unit length; a zero axis
// spins nothing). A negative speed turns the other way. The blades' rest pose is the local rotation
// the object had when the rotor woke; the spin is applied on top of it.
#include "engine/core/object.h"

namespace sky::kit {

class Rotor : public Behaviour {
public:
    float rotorSpeed = 0;     // degrees per second
    Vector3 axis{0, 1, 0};    // local spin axis: up for a main rotor, sideways for a tail rotor
    float blurSpeed = 720.f;  // degrees per second above which `blurred` shows instead of `blades`
    Ref<GameObject> blades;   // the sharp blades (optional)
    Ref<GameObject> blurred;  // a faint disc drawn while the rotor spins fast (optional)

    // Return the angle turned so far, degrees in [0, 360).
    float angle() const { return angle_; }

    void Awake() override;
    void Update() override;

private:
    void ShowBlur(bool on);

    Quaternion rest_{1, 0, 0, 0};
    float angle_ = 0;
    int blurShown_ = -1;  // -1 until the first frame decides
};

}  // namespace sky::kit
