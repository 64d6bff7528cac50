#pragma once
// The desktop (and later Android) window: an SDL2 window with an OpenGL ES 3.0 context, or desktop
// GL 3.3 core where ES is not offered, the event pump that feeds Input, and screenshots.
//
// A frame of the app's loop:
//   if (!runner.PumpEvents()) break;           // quit asked: commit the store and leave
//   const float dt = runner.FrameTime();
//   if (!runner.paused()) engine.Tick(dt);     // in the background nothing runs, like a phone app
//   runner.Render();
// and at the end, before the engine goes: runner.Screenshot(path) if wanted, then runner.Close().
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/gl_renderer.h"

namespace sky {

struct WindowOptions {
    std::string title = "Skyline Heroes";
    int width = 1280, height = 720;  // window size in screen units (landscape)
    bool resizable = true;
    bool fullscreen = false;
    bool vsync = true;
    int msaaSamples = 4;  // 0 turns it off; 0 when refused and on software rasterisers
    bool hidden = false;
    // Pause when the window loses the focus or is minimised. Scripted runs (--frames, screenshots
    // under Xvfb, where any new window takes the focus) turn it off.
    bool pauseInBackground = true;
    // Try desktop GL 3.3 core before OpenGL ES 3.0 (drivers whose ES path is poor; tests of both).
    bool desktopGlFirst = false;
    // Draw the 3D view at a lower resolution while frames are slow because of the drawing (the
    // player's window; scripted pictures keep full size), and then pipeline the frames.
    bool dynamicResolution = false;
};

class WindowRunner {
public:
    WindowRunner();
    ~WindowRunner();
    WindowRunner(const WindowRunner&) = delete;
    WindowRunner& operator=(const WindowRunner&) = delete;

    // Open the window and its GL context and set Screen. False (with a log line) when there is no
    // display or no usable GL; the runner stays closed then. `beside`, when given, runs on another
    // thread meanwhile (the app builds its first frame there while the GL driver starts, which takes a
    // few hundred ms); it must not touch SDL or GL, and Open returns after it has finished either way.
    bool Open(const WindowOptions& options = {}, const std::function<void()>& beside = {});
    // Free the renderer's GL objects, the context and the window. Safe to call twice.
    void Close();
    bool isOpen() const { return window_ != nullptr; }

    // Handle every pending event: input goes to Input, F11 toggles full screen, a size change
    // updates Screen, focus loss pauses. Returns false once the user asked to quit.
    bool PumpEvents();
    // Draw the running engine's scene (and the UI) and show it.
    void Render();
    // Draw the current scene again and write it to a PNG file. False when closed or the write fails.
    bool Screenshot(const std::string& path);
    // Draw the current scene again and read it back as RGBA8, rows top to bottom.
    bool Capture(std::vector<uint8_t>& rgba, int& width, int& height);

    // Return the real seconds since the last call, leaving out time spent paused (0 on the first call).
    float FrameTime();
    // Return true while the window is in the background (focus lost or minimised).
    bool paused() const { return paused_; }
    bool quitRequested() const { return quit_; }
    void ToggleFullscreen();

    // Called with true when the window goes to the background and false when it comes back.
    // Audio is paused by the runner itself; the app stops ticking while paused().
    std::function<void(bool paused)> onPause;

    GlRenderer& renderer() { return *renderer_; }
    GlDialect dialect() const { return dialect_; }
    // Return the size of the drawing surface in pixels (more than the window size on high-DPI screens).
    int drawableWidth() const { return drawableW_; }
    int drawableHeight() const { return drawableH_; }

private:
    // SDL and GL only: safe beside work on the engine.
    bool OpenWindow(const WindowOptions& o);
    bool CreateWindowAndContext(const WindowOptions& o, bool es, int samples);
    void UpdateScreen();
    void SetPaused(bool p);
    void HandleEvent(const void* sdlEvent);

    void* window_ = nullptr;         // SDL_Window
    void* context_ = nullptr;        // SDL_GLContext
    void* accelerometer_ = nullptr;  // SDL_Sensor
    std::unique_ptr<GlRenderer> renderer_;
    GlDialect dialect_ = GlDialect::ES3;
    int drawableW_ = 0, drawableH_ = 0, windowW_ = 0, windowH_ = 0;
    uint64_t lastCounter_ = 0;
    uint64_t lastRenderStart_ = 0;
    bool paused_ = false, quit_ = false, ownsVideo_ = false, pauseInBackground_ = true;
    bool cursorShown_ = true, linksHandled_ = false;
};

// Write RGBA8 pixels (rows top to bottom) as a PNG file. False when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace sky
