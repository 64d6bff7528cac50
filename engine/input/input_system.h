#pragma once
// Plugs Input into the engine's frame: samples the events fed since the last frame first thing in
// every Tick. Input's Feed* calls attach it to the running engine; the backend may also create it up
// front with Engine::GetSystem<InputSystem>().
#include "engine/core/engine.h"

namespace sky {

class InputSystem final : public EngineSystem {
public:
    void BeginFrame() override;
};

}  // namespace sky
