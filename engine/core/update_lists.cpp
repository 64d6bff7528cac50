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
    const int k = PhaseIndex(phase);
    auto& l = lists_[k];
    const size_t n = l.size();  // components added during the phase wait for the next frame
    const uint8_t bit = PhaseBit(phase);
    for (size_t i = 0; i < n; ++i) {
        Component* c = l[i];
        if (!c) continue;
        switch (phase) {
            case UpdatePhase::Fixed:
                c->FixedUpdate();
                break;
            case UpdatePhase::Update:
                c->Update();
                break;
            case UpdatePhase::Late:
                c->LateUpdate();
                break;
        }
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
