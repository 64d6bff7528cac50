/*
 * Gives access to the engine's feed and replaces its whole binding at each Bind.
 */
#include "kit/core/driving_input.h"

namespace sky::kit {

DrivingInputFeed& DrivingInputFeed::Get() { return Engine::Get().GetSystem<DrivingInputFeed>(); }

void DrivingInputFeed::Bind(DrivingInputBinding binding) {
    binding_ = std::move(binding);
    owner_.Reset();
    // With owned_ false, IsBound ignores the empty owner_.
    owned_ = false;
}

void DrivingInputFeed::Bind(Object& owner, DrivingInputBinding binding) {
    binding_ = std::move(binding);
    owner_ = &owner;
    owned_ = true;
}

}  // namespace sky::kit
