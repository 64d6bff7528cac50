#pragma once
// A texture made once per process whose pixels are painted on the background workers ahead of its
// first use: Start queues the painting (call it early, from any thread), Id registers the picture
// in the TextureRegistry on the caller's thread the first time it is asked for, painting it right
// there when no worker has started on it yet.
#include <functional>
#include <vector>

#include "engine/core/prepared.h"
#include "engine/render/texture_atlas.h"
#include "engine/render/ui_draw_list.h"

namespace sky {

class PreparedTexture {
public:
    // `paint` must not touch an engine, the registry or other shared state.
    explicit PreparedTexture(std::function<TextureData()> paint) : pixels_(std::move(paint)) {}

    // Queue the painting unless it is queued or the texture was registered. Safe from any thread.
    void Start() { pixels_.Start(); }
    // Return the registered texture (never 0), registering it on the first call. Call on the thread
    // that owns the registry (the engine's).
    TextureId Id() {
        if (!id_) id_ = TextureRegistry::Add(pixels_.Take());
        return id_;
    }

private:
    Prepared<TextureData> pixels_;
    TextureId id_ = 0;
};

// Return `count` pictures painted side by side on the background workers, paint(i) making the i-th
// (it must not touch an engine or shared state); the caller paints those no worker got to.
std::vector<TextureData> PaintEach(int count, const std::function<TextureData(int)>& paint);
// Return an atlas `width` pixels wide (see AtlasBuilder) of `count` pictures painted by PaintEach, the
// i-th entry named i (entries keep that order).
TextureAtlas PaintAtlas(int count, int width, const std::function<TextureData(int)>& paint);

}  // namespace sky
