#pragma once
// Drops a cash pick-up where a character dies, and keeps a second cash counter ("Cash") apart from
// the wallet. One per level scene; the level controller looks it up when the level starts.
#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace sky {

class PickUpManager : public Behaviour {
public:
    // The cash pick-up created where a character dies; set up in the scene.
    Template cashPickUp;

    // Create a copy of `cashPickUp` at the world position and rotation of `tr`, with no parent.
    // Nothing happens while no template is set.
    void CashPickUpSpawer(Transform& tr);
    // Log "Cash" followed by the stored counter (a negative one read as 0), then store `cash` plus it,
    // saturating at the 32-bit limits.
    void SetCash(int cash);
    // Return "Cash" (default 0) as stored.
    int GetCash();
};

}  // namespace sky
