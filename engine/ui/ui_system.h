#pragma once
// The UI's place in the engine frame. At the start of every frame it lays out the canvases and routes
// the frame's pointers (EventSystem); at the end of the frame (after destruction and scene loads) it
// lays out again and rebuilds UiDrawList::Frame() from every root canvas, in sortingOrder and then
// hierarchy order. Canvases attach it when enabled.
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/event_system.h"

namespace sky {

class Canvas;

class UiSystem final : public EngineSystem {
public:
    UiSystem();

    void BeginFrame() override;
    void EndFrame() override;
    void BeforeSceneUnload() override;

    void Register(Canvas* c);
    void Unregister(Canvas* c);
    EventSystem& events() { return events_; }

    // Rebuild the draw list now (EndFrame does this; tests and benchmarks may call it).
    void BuildDrawList();
    // Return the hit list in drawing order, laid out now.
    std::vector<RaycastTarget> CollectTargets();

private:
    std::vector<Canvas*> SortedRoots() const;
    std::vector<Ref<Canvas>> canvases_;
    EventSystem events_;
};

}  // namespace sky
