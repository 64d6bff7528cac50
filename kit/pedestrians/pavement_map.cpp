/*
 * Stores walkable rectangles and answers which of them lie under a point or near it, and picks
 * random points on them. Add files each rectangle under the grid cells it touches, and
 * AddBlockRing feeds it the strips of one block. Queries go through Gather, which sorts the index
 * if an Add came since the last sort and leaves candidate ids in the shared scratch_. Const
 * queries therefore write to members and must not overlap between threads, and a new query
 * overwrites the previous one's candidates.
 */
#include "kit/pedestrians/pavement_map.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"

namespace sky::kit {

// Rounds down rather than towards zero, so cells keep equal size across the origin: x = -10 falls
// in cell -1, where a plain cast would put it in cell 0 along with x = 10.
void PavementMap::Cells(const PavementRect& r, int& x0, int& z0, int& x1, int& z1) const {
    x0 = static_cast<int>(std::floor(r.minX / kCell));
    z0 = static_cast<int>(std::floor(r.minZ / kCell));
    x1 = static_cast<int>(std::floor(r.maxX / kCell));
    z1 = static_cast<int>(std::floor(r.maxZ / kCell));
}

void PavementMap::Add(PavementRect r) {
    if (r.minX > r.maxX) std::swap(r.minX, r.maxX);
    if (r.minZ > r.maxZ) std::swap(r.minZ, r.maxZ);
    // Written as a negated test so that NaN sizes are dropped along with empty ones.
    if (!(r.Width() > 0) || !(r.Depth() > 0)) return;
    const int id = static_cast<int>(rects_.size());
    rects_.push_back(r);
    int x0, z0, x1, z1;
    Cells(r, x0, z0, x1, z1);
    // One entry per touched cell: a strip from x = 0 to 150 is filed under columns 0, 1 and 2.
    for (int cz = z0; cz <= z1; ++cz)
        for (int cx = x0; cx <= x1; ++cx) index_.emplace_back(Key(cx, cz), id);
    sorted_ = false;
}

void PavementMap::AddBlockRing(const PavementRect& block, float width) {
    PavementRect b = block;
    if (b.minX > b.maxX) std::swap(b.minX, b.maxX);
    if (b.minZ > b.maxZ) std::swap(b.minZ, b.maxZ);
    // Half the shorter side is the limit, so opposite strips meet but never overlap. A 30 by 10
    // block with width 8 gets w = 5; its west and east strips then have no depth and Add drops
    // them.
    const float w = std::min({width, b.Width() * 0.5f, b.Depth() * 0.5f});
    if (!(w > 0)) return;
    // Taken before the push, so the id is also the outline's index in blocks_.
    const int id = static_cast<int>(blocks_.size());
    blocks_.push_back(b);
    // South and north strips run the full width; west and east fill in between.
    Add({b.minX, b.minZ, b.maxX, b.minZ + w, b.y, id});
    Add({b.minX, b.maxZ - w, b.maxX, b.maxZ, b.y, id});
    Add({b.minX, b.minZ + w, b.minX + w, b.maxZ - w, b.y, id});
    Add({b.maxX - w, b.minZ + w, b.maxX, b.maxZ - w, b.y, id});
}

void PavementMap::Gather(float minX, float minZ, float maxX, float maxZ, std::vector<int>& out) const {
    if (!sorted_) {
        std::sort(index_.begin(), index_.end());
        sorted_ = true;
    }
    out.clear();
    const int x0 = static_cast<int>(std::floor(minX / kCell)),
              x1 = static_cast<int>(std::floor(maxX / kCell));
    const int z0 = static_cast<int>(std::floor(minZ / kCell)),
              z1 = static_cast<int>(std::floor(maxZ / kCell));
    for (int cz = z0; cz <= z1; ++cz) {
        for (int cx = x0; cx <= x1; ++cx) {
            const int64_t k = Key(cx, cz);
            // Rect ids start at 0, so -1 sorts before every entry of this cell.
            auto it = std::lower_bound(index_.begin(), index_.end(), std::pair<int64_t, int>(k, -1));
            for (; it != index_.end() && it->first == k; ++it) {
                const PavementRect& r = rects_[static_cast<size_t>(it->second)];
                // Sharing a 64 m cell doesn't mean overlap. Touching edges count, which lets a
                // zero-size query find the strips under a point.
                if (r.maxX < minX || r.minX > maxX || r.maxZ < minZ || r.minZ > maxZ) continue;
                out.push_back(it->second);
            }
        }
    }
    // A strip spanning several cells was found once in each; duplicates would distort the area
    // weighting in RandomPointIn.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

bool PavementMap::RandomPoint(const Vector3& near, float minRadius, float maxRadius, Vector3& out) const {
    return RandomPointIn(near, minRadius, maxRadius, -1, out);
}

bool PavementMap::RandomPointOnBlock(const Vector3& near, float minRadius, float maxRadius,
                                     Vector3& out) const {
    Gather(near.x, near.z, near.x, near.z, scratch_);
    int block = -1;
    // Where rings overlap the highest id wins, and loose strips (-1) never beat a ring.
    for (int i : scratch_) block = std::max(block, rects_[static_cast<size_t>(i)].block);
    return block >= 0 && RandomPointIn(near, minRadius, maxRadius, block, out);
}

bool PavementMap::RandomPointIn(const Vector3& near, float minRadius, float maxRadius, int block,
                                Vector3& out) const {
    if (rects_.empty() || !(maxRadius > 0)) return false;
    minRadius = std::max(0.f, std::min(minRadius, maxRadius));
    const float qx0 = near.x - maxRadius, qx1 = near.x + maxRadius;
    const float qz0 = near.z - maxRadius, qz1 = near.z + maxRadius;
    Gather(qx0, qz0, qx1, qz1, scratch_);
    if (block >= 0)
        std::erase_if(scratch_, [&](int i) { return rects_[static_cast<size_t>(i)].block != block; });
    if (scratch_.empty()) return false;
    // Pick a strip by the area it has inside the query square, then a point on that part of it.
    float total = 0;
    std::vector<float> area(scratch_.size());
    for (size_t i = 0; i < scratch_.size(); ++i) {
        const PavementRect& r = rects_[static_cast<size_t>(scratch_[i])];
        const float w = std::min(r.maxX, qx1) - std::max(r.minX, qx0);
        const float d = std::min(r.maxZ, qz1) - std::max(r.minZ, qz0);
        area[i] = std::max(0.f, w) * std::max(0.f, d);
        total += area[i];
    }
    if (!(total > 0)) return false;
    for (int attempt = 0; attempt < 16; ++attempt) {
        // With areas 30 and 10, a pick of 35 passes the first strip and leaves 5 in the second.
        // The loop stops at the last strip even if rounding leaves a remainder.
        float pick = Random::Range(0.f, total);
        size_t i = 0;
        while (i + 1 < scratch_.size() && pick > area[i]) pick -= area[i++];
        const PavementRect& r = rects_[static_cast<size_t>(scratch_[i])];
        const float x = Random::Range(std::max(r.minX, qx0), std::min(r.maxX, qx1));
        const float z = Random::Range(std::max(r.minZ, qz0), std::min(r.maxZ, qz1));
        const float d = std::hypot(x - near.x, z - near.z);
        // The square's corners and the inner circle are rejected here, and the retry draws a new
        // strip too. After 16 misses the result is false and `out` stays untouched.
        if (d < minRadius || d > maxRadius) continue;
        out = {x, r.y, z};
        return true;
    }
    return false;
}

bool PavementMap::Contains(const Vector3& p) const {
    Gather(p.x, p.z, p.x, p.z, scratch_);
    return !scratch_.empty();
}

bool PavementMap::OnBlock(const Vector3& p) const {
    // Height is ignored. The outlines cover a block's interior, which the strips leave out.
    return Contains(p) || std::any_of(blocks_.begin(), blocks_.end(), [&](const PavementRect& b) {
               return p.x >= b.minX && p.x <= b.maxX && p.z >= b.minZ && p.z <= b.maxZ;
           });
}

}  // namespace sky::kit
