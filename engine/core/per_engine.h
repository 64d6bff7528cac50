#pragma once
// State that belongs to the running engine rather than to the process: a module's registry of live
// components, its shared meshes and materials, the scene set-up in use. Keeping it here instead of in a
// file-scope static means it lives and dies with the engine, so a fresh engine (a test) never sees what
// another one left, with no reset to register.
#include "engine/core/engine.h"

namespace sky {

// Holds one `T` per engine, default-constructed on first use and deleted with the engine's systems,
// after every object is gone. Use a type private to the module (a struct in its source) as `T`.
template <class T>
class PerEngine final : public EngineSystem {
public:
    // Return the running engine's `T`, creating it on first use. Asserts that an engine runs.
    static T& Get() { return Engine::Get().GetSystem<PerEngine<T>>().value_; }

private:
    T value_{};
};

}  // namespace sky
