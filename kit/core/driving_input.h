#pragma once
// The shared driving input, read by the car and bike controllers every physics step and by the on-foot
// controls every frame. The kit only reads it: the game's (or the scene's) input writer binds a reader
// that the kit calls at each read, so a value set by a button in the middle of a frame counts at once.
// With nothing bound (or its owner destroyed) the kit reads a neutral input.
#include <functional>

#include "engine/core/engine.h"

namespace sky::kit {

struct DrivingInput {
    float accelFwd = 0;     // forward throttle 0..1
    float accelBack = 0;    // reverse / brake 0..1
    float steerAmount = 0;  // -1 left .. 1 right
    bool shift = false;     // gear shift held
    bool brake = false;     // hand brake held
    bool driving = false;   // the player wants to be in a vehicle
    bool jump = false;      // jump requested
};

// Who writes the input: `read` returns it now; `jumpConsumed` (may be empty) hears that the on-foot
// controls took the jump request, so the writer can clear it.
struct DrivingInputBinding {
    std::function<DrivingInput()> read;
    std::function<void()> jumpConsumed = nullptr;
};

// Owned by the engine: one binding at a time, replaced by the next Bind.
class DrivingInputFeed final : public EngineSystem {
public:
    // Return the running engine's feed, creating it on first use.
    static DrivingInputFeed& Get();

    // Bind a writer for as long as the engine runs (or until replaced or unbound).
    void Bind(DrivingInputBinding binding);
    // Bind a writer that ends by itself when `owner` is destroyed.
    void Bind(Object& owner, DrivingInputBinding binding);
    void Unbind() { Bind({}); }
    // Return true while a writer is bound (and its owner, if it has one, exists).
    bool IsBound() const { return binding_.read && (!owned_ || owner_); }
    // Return true while `owner` is the bound writer's owner.
    bool IsBoundBy(const Object& owner) const { return IsBound() && owned_ && owner_.Get() == &owner; }

    // Return the input now; neutral when nothing is bound.
    DrivingInput Input() const { return IsBound() ? binding_.read() : DrivingInput{}; }
    // Tell the writer that the on-foot controls took the jump request.
    void ConsumeJump() const {
        if (IsBound() && binding_.jumpConsumed) binding_.jumpConsumed();
    }

private:
    DrivingInputBinding binding_;
    Ref<Object> owner_;
    bool owned_ = false;
};

}  // namespace sky::kit
