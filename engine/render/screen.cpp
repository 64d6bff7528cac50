#include "engine/render/screen.h"

#include <algorithm>

#include "engine/core/statics.h"

namespace sky {
namespace {
struct ScreenState {
    int width = 1280, height = 720;
    float dpi = 96.f;
    bool fullScreen = false;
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

}  // namespace sky
