#include "engine/core/update_lists.h"

#include "engine/core/object.h"

namespace sky {

void UpdateLists::Add(Component* c) {
    for (int k = 0; k < kUpdatePhaseCount; ++k) {
        if ((c->unusedUpdates_ & PhaseBit(UpdatePhase(k))) || c->listIndex_[k] >= 0) continue;
        c->listIndex_[k] = static_cast<int>(lists_[k].size());
        lists_[k].push_back(c);
    }
}

void UpdateLists::Remove(Component* c) {
    for (int k = 0; k < kUpdatePhaseCount; ++k) {
        const int i = c->listIndex_[k];
        if (i < 0) continue;
        lists_[k][static_cast<size_t>(i)] = nullptr;
        c->listIndex_[k] = -1;
        dirty_[k] = true;
    }
}

void UpdateLists::Compact(int k) {
    if (!dirty_[k]) return;
    auto& l = lists_[k];
    size_t w = 0;
    for (size_t r = 0; r < l.size(); ++r) {
        if (!l[r]) continue;
        l[w] = l[r];
        l[w]->listIndex_[k] = static_cast<int>(w);
        ++w;
    }
    l.resize(w);
    dirty_[k] = false;
}

void UpdateLists::Dispatch(UpdatePhase phase) {
    // One loop per phase, so the loop body is a single virtual call with no per-component switch.
    switch (phase) {
        case UpdatePhase::Fixed:
            Run<UpdatePhase::Fixed>();
            break;
        case UpdatePhase::Update:
            Run<UpdatePhase::Update>();
            break;
        case UpdatePhase::Late:
            Run<UpdatePhase::Late>();
            break;
    }
}

template <UpdatePhase P>
void UpdateLists::Run() {
    constexpr int k = PhaseIndex(P);
    constexpr uint8_t bit = PhaseBit(P);
    auto& l = lists_[k];
    const size_t n = l.size();  // components added during the phase wait for the next frame
    for (size_t i = 0; i < n; ++i) {
        Component* c = l[i];
        if (!c) continue;
        if constexpr (P == UpdatePhase::Fixed)
            c->FixedUpdate();
        else if constexpr (P == UpdatePhase::Update)
            c->Update();
        else
            c->LateUpdate();
        if ((c->unusedUpdates_ & bit) && l[i] == c) {
            // The base no-op ran: this component does not need the phase.
            l[i] = nullptr;
            c->listIndex_[k] = -1;
            dirty_[k] = true;
        }
    }
    Compact(k);
}

}  // namespace sky
