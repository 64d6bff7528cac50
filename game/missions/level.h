#pragma once
// The task list of a car-service level: shows one task object at a time, in order. The car positions
// and effects are the scene's, for the task panel to use.
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace sky {

class ParticleSystem;
namespace kit {
class PositionTween;
class RotationTween;
}  // namespace kit

class Level : public Behaviour {
public:
    // Set up in the scene, in declaration order.
    int TotalNoTask = 0;                    // number of the last task
    std::vector<Ref<GameObject>> TaskList;  // one object per task
    Ref<GameObject> FinalDestinationPanel;
    int localActiveTaskNo = -1;  // the task now shown; -1 before the first
    Ref<ParticleSystem> SmokeParticleObj;
    Ref<kit::RotationTween> PaintDoorObj;
    Ref<GameObject> washingPanel;
    Ref<kit::PositionTween> tweenLifter;
    Ref<GameObject> carPos_Paint, carPos_wash, carPos_Lifter, carPos_Oil, carPos_Engine;

    // Move on to the next task: when it is at most TotalNoTask and in the list, show it alone.
    void AssignNextTask();
    // Hide every task.
    void DisableAllTask();
};

}  // namespace sky
