#pragma once
// Where pedestrians may walk: a set of pavement rectangles (the strips along the kerbs of every block),
// indexed on a coarse grid so a random point near someone is found without looking at all of them.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace sky::kit {

struct PavementRect {
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    float y = 0;     // height of the walking surface
    int block = -1;  // the block whose ring it is part of (AddBlockRing), -1 for a loose strip
    float Width() const { return maxX - minX; }
    float Depth() const { return maxZ - minZ; }
    float Area() const { return Width() * Depth(); }
};

class PavementMap {
public:
    // Size of the index cells, metres.
    static constexpr float kCell = 64.f;

    // Add one walkable rectangle (corners in any order). Empty ones are ignored.
    void Add(PavementRect r);
    // Add the four kerb strips, `width` wide, just inside a block's rectangle (the block's own corners
    // appear once each); they share a new block id.
    void AddBlockRing(const PavementRect& block, float width);

    // Find a random point of the pavements whose ground distance from `near` lies in [minRadius,
    // maxRadius]. Returns false when none was found (no pavement in reach).
    bool RandomPoint(const Vector3& near, float minRadius, float maxRadius, Vector3& out) const;
    // The same, kept to the ring of the block `near` stands on: a walk there needs no road crossed.
    // Returns false when `near` is on no block's ring or none of it is in reach.
    bool RandomPointOnBlock(const Vector3& near, float minRadius, float maxRadius, Vector3& out) const;
    // Return true when the ground point (x, z) lies on a pavement.
    bool Contains(const Vector3& p) const;
    // Return true when it lies on a pavement or within a block's ring: this side of every kerb.
    bool OnBlock(const Vector3& p) const;

    const std::vector<PavementRect>& rects() const { return rects_; }
    bool empty() const { return rects_.empty(); }

private:
    int64_t Key(int cx, int cz) const { return (static_cast<int64_t>(cx) << 32) ^ static_cast<uint32_t>(cz); }
    void Cells(const PavementRect& r, int& x0, int& z0, int& x1, int& z1) const;
    void Gather(float minX, float minZ, float maxX, float maxZ, std::vector<int>& out) const;
    // RandomPoint over the strips of `block` only, or over all of them for -1.
    bool RandomPointIn(const Vector3& near, float minRadius, float maxRadius, int block, Vector3& out) const;

    std::vector<PavementRect> rects_;
    std::vector<PavementRect> blocks_;  // each ring's outline, kerb to kerb, by block id
    // Sorted (cell key, rect index) pairs: compact, no per-cell allocation; sorted on first use.
    mutable std::vector<std::pair<int64_t, int>> index_;
    mutable bool sorted_ = true;
    mutable std::vector<int> scratch_;
};

}  // namespace sky::kit
