#pragma once
// The dispatch lists of the frame: per update phase, the live components that take part in it, in the
// order they went live. Owned by the engine, which adds a component when it goes live and removes it
// when it sleeps. A removal leaves a hole that the next dispatch closes, so a component may leave, or
// put others to sleep, while a list is being walked.
#include <cstddef>
#include <vector>

#include "engine/core/update_phase.h"

namespace sky {

class Component;

class UpdateLists {
public:
    // Put `c` on the list of every phase it has not shown it leaves unused (and is not on yet).
    void Add(Component* c);
    // Take `c` off every list it is on.
    void Remove(Component* c);
    // Run the phase's update of every component on its list when the call starts; components added during
    // it wait for the next call. One whose update turned out to be the base no-op leaves the list.
    void Dispatch(UpdatePhase phase);
    // Return the length of the phase's list (holes count until the next dispatch closes them).
    size_t size(UpdatePhase phase) const { return lists_[PhaseIndex(phase)].size(); }

private:
    template <UpdatePhase P>
    void Run();
    void Compact(int k);

    std::vector<Component*> lists_[kUpdatePhaseCount];
    bool dirty_[kUpdatePhaseCount] = {};
};

}  // namespace sky
