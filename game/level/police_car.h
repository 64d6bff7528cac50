#pragma once
// PoliceCar: on each police-car template. The car drives to the player on the traffic kit's AI; 40 s
// after it appeared, or once within 30 m of the level's `Player`, it stops, and its policeman (a
// hidden child) gets out by the vehicle kit's exit and takes up the chase on foot. `fakeDriver` is
// the figure seen at the wheel until then.
#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace sky {

class PoliceCar : public Behaviour {
public:
    static constexpr float kExitAfter = 40.f;     // seconds after the car was enabled
    static constexpr float kExitDistance = 30.f;  // metres from the player
    static constexpr float kStopTime = 3.f;       // seconds braking before the AI lets go
    static constexpr float kGetOutTime = 0.5f;    // seconds after that until the policeman gets out

    Ref<GameObject> PoliceMan;   // scene: hidden, a child of the car
    Ref<GameObject> fakeDriver;  // scene: the seated driver shown while the car drives
    bool manOut = false;         // the policeman's exit has begun
    float timeSpawned = 0;       // game time when the car was enabled

    void OnEnable() override;
    void Update() override;

private:
    Routine GetOutPoliceMan();
};

}  // namespace sky
