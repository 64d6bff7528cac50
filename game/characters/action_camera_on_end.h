#pragma once
// ActionCameraOnEnd: a slow-motion camera for the end of a level. `_startAction` hides the main camera
// and shows `ActionCamera` in its place; every physics step the action camera looks at `target` (when
// set) and drifts towards viewpoint `index` of `points`, while game time slows by about 1 % a step.
// `desiredActionTime` + 2 real seconds after the start the time scale is 1 again. The physics step is
// kept at time scale x 0.02 s, so physics still steps 50 times a real second. `resetCamera` gives the
// main camera back.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace sky {

class ActionCameraOnEnd : public Behaviour {
public:
    static constexpr float kBaseStep = 0.02f;  // the physics step at time scale 1, seconds
    static constexpr float kTail = 2.f;        // real seconds after desiredActionTime

    bool StartAction = false;             // the sequence is running
    bool isGameOver = false;              // "GameOver" started it (true) or "GameUp" (false); recorded only
    std::vector<Ref<GameObject>> points;  // scene: the viewpoints
    Ref<GameObject> target;               // scene, may be empty: what the action camera looks at
    Ref<GameObject> ActionCamera;         // scene: the camera of the sequence
    float speedOfCameraMove = 10;         // metres per physics step times the time scale; 0.5 once started
    int index = 0;                        // the chosen viewpoint
    bool RandomizeAction = false;         // scene: pick the viewpoint at random when created
    float desiredActionTime = 2;          // real seconds, before the tail
    float desiredTimeScale = 0.2f;        // the slow motion aimed at
    float gameTimeActual = 0;             // real time of the latest step
    float actionStartTime = 0;            // real time the sequence started
    float differenceOfTime = 0;           // real seconds since the start
    Ref<GameObject> cameraObj;            // the main camera object, found when started
    bool isReached = false;               // not read

    // Start the sequence; "GameOver" or "GameUp" says which ending (any other text leaves it). Bound in
    // the scene.
    void _startAction(const std::string& typeOfAction);
    // End it: time scale 1, the action camera hidden, the main camera back.
    void resetCamera();

    void Awake() override;
    void FixedUpdate() override;
};

}  // namespace sky
