#pragma once
// A plain list of coloured world-space line segments for debug views. Producers (the navmesh, agent
// paths) append; whoever draws reads the list and clears it. Nothing here knows about the renderer.
#include <vector>

#include "engine/core/math.h"

namespace sky {

struct DebugLine {
    Vector3 a, b;
    Color color;
};

class DebugLines {
public:
    // Append one segment from a to b.
    void Add(const Vector3& a, const Vector3& b, const Color& color) { lines_.push_back({a, b, color}); }
    // Append the segments joining consecutive points.
    void AddStrip(const std::vector<Vector3>& points, const Color& color) {
        for (size_t i = 1; i < points.size(); ++i) Add(points[i - 1], points[i], color);
    }
    // Return every segment in the order added.
    const std::vector<DebugLine>& lines() const { return lines_; }
    size_t size() const { return lines_.size(); }
    bool empty() const { return lines_.empty(); }
    void Clear() { lines_.clear(); }

private:
    std::vector<DebugLine> lines_;
};

}  // namespace sky
