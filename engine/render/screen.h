#pragma once
// The size of the drawing surface in pixels. The window backend sets it (drawable pixels, which on a
// high-DPI display are more than the window's size in screen units); headless it stays 1280x720.
namespace sky {

class Screen {
public:
    static int width();
    static int height();
    // Return the display's dots per inch (96 when unknown).
    static float dpi();
    static bool fullScreen();
    // Set by the backend when the window opens or changes size.
    static void Set(int width, int height, float dpi);
    static void SetFullScreenState(bool on);
};

}  // namespace sky
