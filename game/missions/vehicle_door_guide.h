#pragma once
// Shows a guide image for 3 s while the player stands at a vehicle's door trigger, so the player sees
// that the get-in button applies here. Leaving the door removes the image at once.
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace sky {

class Collider;

class VehicleDoorGuide : public Behaviour {
public:
    // Seconds the guide image stays up.
    static constexpr float kShowTime = 3.f;

    Template GuideImg;          // the guide image; set up in the scene
    Ref<GameObject> canvasObj;  // the object named "Canvas"; found when the level starts
    Ref<GameObject> temp;       // the guide image now shown

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace sky
