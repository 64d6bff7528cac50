#pragma once
// Packs named pictures into one texture: shelves of a fixed width filled left to right, tallest
// pictures first (ties keep the order they were added in), each with `padding` clear pixels around
// it so that filtering never reaches a neighbour. The atlas is as tall as its shelves need.
#include <string>
#include <vector>

#include "engine/render/texture_painter.h"

namespace sky {

// A packed picture: where it lies in the atlas, in pixels and in texture coordinates (top-left
// origin, like the pixels).
struct AtlasEntry {
    std::string name;
    PixelRect rect;
    Vector2 uvMin{0, 0}, uvMax{0, 0};
};

struct TextureAtlas {
    TextureData image;
    std::vector<AtlasEntry> entries;  // in the order the pictures were added; only those that fit
    std::vector<std::string> left;    // names of the pictures that did not fit, or were empty
    // Return the entry of a name, or nullptr.
    const AtlasEntry* Find(const std::string& name) const;
};

class AtlasBuilder {
public:
    // `width` and `maxHeight` bound the atlas in pixels (at least 1); `padding` is clear pixels
    // around each picture (0 or more).
    explicit AtlasBuilder(int width = 1024, int padding = 0, int maxHeight = 4096);

    // Queue a picture under a name.
    void Add(std::string name, TextureData image);
    // Pack the pictures queued so far. A picture that is empty, wider than the atlas or would go
    // past maxHeight is left out and named in `left`; the others still pack.
    TextureAtlas Build() const;

private:
    struct Item {
        std::string name;
        TextureData image;
    };
    int width_, padding_, maxHeight_;
    std::vector<Item> items_;
};

}  // namespace sky
