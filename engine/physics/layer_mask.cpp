/*
 * Keeps one process-wide table of layer names and collision rows, created on first use and
 * restored by the static reset hook. Name lookups scan the table, while matrix edits keep both
 * rows of a pair in step and raise a version that pollers compare.
 */
#include "engine/physics/layer_mask.h"

#include <array>

#include "engine/core/statics.h"

namespace sky {
namespace {

struct LayerSettings {
    std::array<std::string, kLayerCount> names;
    std::array<uint32_t, kLayerCount> matrix;
    // Reset raises this instead of zeroing it, so a poller holding an older value still sees a
    // difference.
    uint32_t version = 0;

    void Reset() {
        for (auto& n : names) n.clear();
        names[0] = "Default";
        names[1] = "TransparentFX";
        names[2] = "Ignore Raycast";
        names[4] = "Water";
        names[5] = "UI";
        matrix.fill(~0u);
        ++version;  // worlds that saw the old matrix re-filter
    }
};

LayerSettings& Settings() {
    static LayerSettings s = [] {
        LayerSettings init;
        init.Reset();
        return init;
    }();
    return s;
}

bool InRange(int layer) { return layer >= 0 && layer < kLayerCount; }

}  // namespace

SKY_STATIC_RESET { Settings().Reset(); }

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so without this check an empty name would match the first
    // of them, layer 3 under the defaults.
    if (name.empty()) return -1;
    const auto& names = Settings().names;
    for (int i = 0; i < kLayerCount; ++i)
        if (names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& LayerMask::LayerToName(int layer) {
    static const std::string kEmpty;
    if (!InRange(layer)) return kEmpty;
    return Settings().names[static_cast<size_t>(layer)];
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (!InRange(layer)) return;
    Settings().names[static_cast<size_t>(layer)] = std::move(name);
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view n : names) {
        const int l = NameToLayer(n);
        // Skips -1, which is no valid shift count. With default names, Water and UI give 16 | 32 =
        // 48.
        if (l >= 0) mask |= 1u << l;
    }
    return mask;
}

bool LayerMatrix::Get(int a, int b) {
    if (!InRange(a) || !InRange(b)) return false;
    return (Settings().matrix[static_cast<size_t>(a)] >> b) & 1u;
}

void LayerMatrix::Set(int a, int b, bool collide) {
    if (!InRange(a) || !InRange(b)) return;
    auto& m = Settings().matrix;
    // An unchanged pair returns before the version bump, sparing pollers a needless re-filter.
    if (Get(a, b) == collide) return;
    if (collide) {
        m[static_cast<size_t>(a)] |= 1u << b;
        m[static_cast<size_t>(b)] |= 1u << a;
    } else {
        // Clearing pair (2, 5) drops bit 5 from row 2 and bit 2 from row 5, so either row gives
        // the same answer.
        m[static_cast<size_t>(a)] &= ~(1u << b);
        m[static_cast<size_t>(b)] &= ~(1u << a);
    }
    ++Settings().version;
}

uint32_t LayerMatrix::Row(int layer) {
    return InRange(layer) ? Settings().matrix[static_cast<size_t>(layer)] : 0u;
}

uint32_t LayerMatrix::version() { return Settings().version; }

}  // namespace sky
