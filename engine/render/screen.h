#pragma once
// The size of the drawing surface in pixels. The window backend sets it (drawable pixels, which on a
// high-DPI display are more than the window's size in screen units); headless it stays 1280x720.
//
// The safe area is the part of the surface that no notch, rounded corner or system bar covers: the
// platform sets how far it is inset from each edge (a phone's backend from the device's cut-outs); on
// the desktop the insets stay 0 and the safe area is the whole window. The insets are kept across size
// changes and clamped so the area never gets smaller than one pixel.
namespace sky {

// A rectangle of the screen in pixels, top-left origin (like Input and RectTransform::ScreenRect).
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

// Pixels covered at each edge of the screen.
struct ScreenInsets {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const ScreenInsets&) const = default;
};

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

    // Return the safe area of the current size.
    static PixelRect safeArea();
    static ScreenInsets safeAreaInsets();
    // Set by the platform when the device's cut-outs are known or change (negative insets count as 0).
    static void SetSafeAreaInsets(const ScreenInsets& insets);
};

}  // namespace sky
