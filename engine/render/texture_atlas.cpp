/*
 * Packing runs in two passes because the image height is known only once the pictures are placed.
 * The first pass visits indices sorted by height but stores each place under the picture's
 * original index; the second walks the items in the order they were added, so entries and left
 * keep that order. Build copies from the queue without changing it, so more pictures can be added
 * and the whole set packed again.
 */
#include "engine/render/texture_atlas.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace sky {

const AtlasEntry* TextureAtlas::Find(const std::string& name) const {
    // With duplicate names the first entry wins. The pointer refers into entries and is good only
    // while that vector is unchanged.
    for (const AtlasEntry& e : entries)
        if (e.name == name) return &e;
    return nullptr;
}

AtlasBuilder::AtlasBuilder(int width, int padding, int maxHeight)
    : width_(std::max(1, width)), padding_(std::max(0, padding)), maxHeight_(std::max(1, maxHeight)) {}

void AtlasBuilder::Add(std::string name, TextureData image) {
    items_.push_back({std::move(name), std::move(image)});
}

TextureAtlas AtlasBuilder::Build() const {
    TextureAtlas atlas;
    // 1. Place: tallest first onto shelves; a shelf is as tall as its first (tallest) picture.
    std::vector<size_t> order(items_.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return items_[a].image.height > items_[b].image.height; });
    std::vector<PixelRect> placed(items_.size());
    std::vector<bool> fits(items_.size(), false);
    int shelfY = 0, shelfH = 0, penX = 0, usedH = 0;
    for (size_t i : order) {
        const TextureData& img = items_[i].image;
        const int w = img.width + 2 * padding_, h = img.height + 2 * padding_;
        if (img.width <= 0 || img.height <= 0 || w > width_) continue;
        // At width 100 and padding 1, a 60x30 picture takes 62 columns; a 50x20 one needs 52 more,
        // so it opens a shelf at y 32 and lands at (1, 33).
        if (penX + w > width_) {  // next shelf
            shelfY += shelfH;
            penX = shelfH = 0;
        }
        // Skipping leaves the pen where it is, so a later, shorter picture can still use this
        // shelf.
        if (shelfY + h > maxHeight_) continue;
        placed[i] = {penX + padding_, shelfY + padding_, img.width, img.height};
        fits[i] = true;
        penX += w;
        shelfH = std::max(shelfH, h);
        usedH = std::max(usedH, shelfY + h);
    }

    // 2. Copy the pictures in and work out their texture coordinates.
    TexturePainter painter(width_, std::max(1, usedH));
    const float fw = static_cast<float>(painter.width()), fh = static_cast<float>(painter.height());
    for (size_t i = 0; i < items_.size(); ++i) {
        if (!fits[i]) {
            atlas.left.push_back(items_[i].name);
            continue;
        }
        const PixelRect& r = placed[i];
        painter.Blit(items_[i].image, r.x, r.y);
        atlas.entries.push_back(
            {items_[i].name,
             r,
             {static_cast<float>(r.x) / fw, static_cast<float>(r.y) / fh},
             {static_cast<float>(r.x + r.width) / fw, static_cast<float>(r.y + r.height) / fh}});
    }
    atlas.image = painter.Take();
    return atlas;
}

}  // namespace sky
