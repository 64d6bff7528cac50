#include "engine/render/screen.h"

#include <algorithm>

#include "engine/core/statics.h"

namespace sky {
namespace {
struct ScreenState {
    int width = 1280, height = 720;
    float dpi = 96.f;
    bool fullScreen = false;
    ScreenInsets safeInsets;
};
ScreenState gScreen;
}  // namespace

SKY_STATIC_RESET { gScreen = ScreenState(); }

int Screen::width() { return gScreen.width; }
int Screen::height() { return gScreen.height; }
float Screen::dpi() { return gScreen.dpi; }
bool Screen::fullScreen() { return gScreen.fullScreen; }

void Screen::Set(int width, int height, float dpi) {
    // A minimised window reports 0x0; keep at least one pixel so aspect ratios stay finite.
    gScreen.width = std::max(1, width);
    gScreen.height = std::max(1, height);
    gScreen.dpi = dpi > 0 ? dpi : 96.f;
}

void Screen::SetFullScreenState(bool on) { gScreen.fullScreen = on; }

PixelRect Screen::safeArea() {
    const ScreenInsets& in = gScreen.safeInsets;
    // Insets larger than the screen leave the middle pixel, not a negative size.
    const int left = std::min(in.left, gScreen.width - 1), top = std::min(in.top, gScreen.height - 1);
    const int width = std::max(1, gScreen.width - left - in.right);
    const int height = std::max(1, gScreen.height - top - in.bottom);
    return {left, top, width, height};
}

ScreenInsets Screen::safeAreaInsets() { return gScreen.safeInsets; }

void Screen::SetSafeAreaInsets(const ScreenInsets& insets) {
    gScreen.safeInsets = {std::max(0, insets.left), std::max(0, insets.top), std::max(0, insets.right),
                          std::max(0, insets.bottom)};
}

}  // namespace sky
