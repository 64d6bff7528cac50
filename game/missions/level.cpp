/*
 * Steps through TaskList by raising localActiveTaskNo and leaving just that object active; a step
 * past the end still counts, but the current task stays on show.
 */
#include "game/missions/level.h"

namespace sky {

void Level::AssignNextTask() {
    ++localActiveTaskNo;
    if (localActiveTaskNo > TotalNoTask || localActiveTaskNo < 0 ||
        localActiveTaskNo >= static_cast<int>(TaskList.size()))
        return;
    DisableAllTask();
    if (GameObject* task = TaskList[static_cast<size_t>(localActiveTaskNo)].Get()) task->SetActive(true);
}

void Level::DisableAllTask() {
    for (auto& task : TaskList)
        if (GameObject* t = task.Get()) t->SetActive(false);
}

}  // namespace sky
