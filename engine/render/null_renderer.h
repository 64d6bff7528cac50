#pragma once
// The headless renderer: builds every frame's draw lists (so culling, batching and statistics run as
// they would on screen) and draws nothing.
#include <cstdint>

#include "engine/render/render_world.h"

namespace sky {

class NullRenderer final : public Renderer {
public:
    // Return the number of frames rendered.
    uint64_t frameCount() const { return frames_; }

protected:
    void Draw(const RenderFrame& frame) override {
        stats_ = frame.stats;
        ++frames_;
    }

private:
    uint64_t frames_ = 0;
};

}  // namespace sky
