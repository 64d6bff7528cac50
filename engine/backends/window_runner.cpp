#include "engine/backends/window_runner.h"

#define SDL_MAIN_HANDLED  // the app owns main(); SDL must not rename it
#include <SDL.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <thread>

#include "engine/audio/audio_system.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"

namespace sky {
namespace {

SDL_Window* Win(void* w) { return static_cast<SDL_Window*>(w); }

// Physical key positions, so WASD stays where it is on any keyboard layout.
KeyCode MapKey(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (s - SDL_SCANCODE_A));
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (s - SDL_SCANCODE_F1));
    switch (s) {
        case SDL_SCANCODE_0:
            return KeyCode::Alpha0;
        case SDL_SCANCODE_UP:
            return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN:
            return KeyCode::DownArrow;
        case SDL_SCANCODE_LEFT:
            return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT:
            return KeyCode::RightArrow;
        case SDL_SCANCODE_SPACE:
            return KeyCode::Space;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return KeyCode::Return;
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:
            return KeyCode::Escape;  // the Android back button
        case SDL_SCANCODE_TAB:
            return KeyCode::Tab;
        case SDL_SCANCODE_BACKSPACE:
            return KeyCode::Backspace;
        case SDL_SCANCODE_LSHIFT:
            return KeyCode::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return KeyCode::RightShift;
        case SDL_SCANCODE_LCTRL:
            return KeyCode::LeftControl;
        case SDL_SCANCODE_RCTRL:
            return KeyCode::RightControl;
        case SDL_SCANCODE_LALT:
            return KeyCode::LeftAlt;
        case SDL_SCANCODE_RALT:
            return KeyCode::RightAlt;
        default:
            return KeyCode::None;
    }
}

int MapButton(uint8_t b) {
    switch (b) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

}  // namespace

WindowRunner::WindowRunner() : renderer_(std::make_unique<GlRenderer>()) {}
WindowRunner::~WindowRunner() { Close(); }

bool WindowRunner::CreateWindowAndContext(const WindowOptions& o, bool es, int samples) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    SDL_Window* w = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     std::max(64, o.width), std::max(64, o.height), flags);
    if (!w) return false;
    SDL_GLContext ctx = SDL_GL_CreateContext(w);
    if (!ctx) {
        SDL_DestroyWindow(w);
        return false;
    }
    const char* missing = nullptr;
    if (!gl::Load(&SDL_GL_GetProcAddress, &missing)) {
        Log("GL: ", missing ? missing : "a function", " is missing from the ", es ? "ES 3.0" : "3.3 core",
            " context");
        SDL_GL_DeleteContext(ctx);
        SDL_DestroyWindow(w);
        return false;
    }
    if (samples > 0) {
        // Software rasterisers pay for every sample (three times slower under llvmpipe): no MSAA there.
        const auto* name = reinterpret_cast<const char*>(gl::api.GetString(gl::RENDERER));
        const std::string renderer = name ? name : "";
        if (renderer.find("llvmpipe") != std::string::npos ||
            renderer.find("softpipe") != std::string::npos ||
            renderer.find("SwiftShader") != std::string::npos) {
            SDL_GL_DeleteContext(ctx);
            SDL_DestroyWindow(w);
            return false;
        }
    }
    window_ = w;
    context_ = ctx;
    dialect_ = es ? GlDialect::ES3 : GlDialect::Core33;
    return true;
}

bool WindowRunner::Open(const WindowOptions& o, const std::function<void()>& beside) {
    std::thread other;
    if (beside) other = std::thread(beside);
    const bool ok = window_ || OpenWindow(o);
    if (other.joinable()) other.join();
    if (!ok || linksHandled_) return ok;
    UpdateScreen();
    Log("Window: ", drawableW_, "x", drawableH_, " pixels, ",
        dialect_ == GlDialect::ES3 ? "GLES 3.0" : "GL 3.3 core", ", ", renderer_->description());
    // Links open through SDL while a window is up: the platform's own browser or store app (an intent
    // on Android, xdg-open on the desktop), never a shell.
    Application::SetUrlHandler([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
    linksHandled_ = true;
    return true;
}

bool WindowRunner::OpenWindow(const WindowOptions& o) {
    SDL_SetMainReady();
    // Phones play in landscape only.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    // On X11, EGL (what phones use) starts the driver in about half the time GLX takes; SDL picks it
    // when video starts. GLX is the fallback where EGL gives no context; the environment's
    // SDL_VIDEO_X11_FORCE_EGL, when set, decides instead.
    const bool eglFirst = !SDL_getenv(SDL_HINT_VIDEO_X11_FORCE_EGL);
    if (eglFirst) SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log("Window: no video (", SDL_GetError(), ")");
        return false;
    }
    ownsVideo_ = true;
    // ES 3.0 first (what phones have), then desktop 3.3 core; with multisampling, then without.
    std::vector<int> sampleTries{0};
    if (o.msaaSamples > 0) sampleTries.insert(sampleTries.begin(), o.msaaSamples);
    const bool order[2] = {!o.desktopGlFirst, o.desktopGlFirst};
    auto tryEach = [&] {
        for (bool es : order)
            for (int samples : sampleTries)
                if (CreateWindowAndContext(o, es, samples)) return true;
        return false;
    };
    bool ok = tryEach();
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!ok && eglFirst && driver && std::string_view(driver) == "x11") {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
        ok = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0 && tryEach();
        if (ok) Log("Window: no EGL context, using GLX");
    }
    if (!ok) {
        Log("Window: no OpenGL ES 3.0 or GL 3.3 context (", SDL_GetError(), ")");
        Close();
        return false;
    }
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    renderer_->dynamicResolution = o.dynamicResolution;
    renderer_->pipelined = o.dynamicResolution;  // only a view drawn off screen is pipelined
    if (!renderer_->Init(dialect_)) {
        Log("Window: the renderer did not start");
        Close();
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
        for (int i = 0; i < SDL_NumSensors() && !accelerometer_; ++i)
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) accelerometer_ = SDL_SensorOpen(i);
        if (!accelerometer_) SDL_QuitSubSystem(SDL_INIT_SENSOR);
    }
    lastCounter_ = 0;
    paused_ = quit_ = false;
    pauseInBackground_ = o.pauseInBackground;
    return true;
}

void WindowRunner::Close() {
    if (linksHandled_) Application::SetUrlHandler(nullptr);
    linksHandled_ = false;
    if (context_) {
        renderer_->Shutdown();
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
        context_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(Win(window_));
        window_ = nullptr;
    }
    if (accelerometer_) {
        SDL_SensorClose(static_cast<SDL_Sensor*>(accelerometer_));
        accelerometer_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_SENSOR);
    }
    if (ownsVideo_) {
        // Only what we started: the audio device keeps its own subsystem.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        ownsVideo_ = false;
    }
}

void WindowRunner::UpdateScreen() {
    if (!window_) return;
    SDL_GL_GetDrawableSize(Win(window_), &drawableW_, &drawableH_);
    SDL_GetWindowSize(Win(window_), &windowW_, &windowH_);
    float dpi = 0;
    const int display = SDL_GetWindowDisplayIndex(Win(window_));
    if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0 || dpi <= 0) {
        // Unknown: assume a 96 dpi screen, scaled as much as the drawable is larger than the window.
        dpi = 96.f * (windowW_ > 0 ? static_cast<float>(drawableW_) / static_cast<float>(windowW_) : 1.f);
    }
    // Set every time: the process-wide reset of a new engine puts Screen back to 1280x720.
    Screen::Set(drawableW_, drawableH_, dpi);
    Screen::SetFullScreenState((SDL_GetWindowFlags(Win(window_)) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0);
}

void WindowRunner::SetPaused(bool p) {
    if (p == paused_ || (p && !pauseInBackground_)) return;
    paused_ = p;
    Input::FeedFocus(!p);
    if (Engine* e = Engine::TryGet())
        if (AudioSystem* a = e->FindSystem<AudioSystem>()) a->Pause(p);
    lastCounter_ = 0;  // the time in the background does not count as a frame
    if (onPause) onPause(p);
}

void WindowRunner::ToggleFullscreen() {
    if (!window_) return;
    const bool full = (SDL_GetWindowFlags(Win(window_)) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(Win(window_), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    UpdateScreen();
}

void WindowRunner::HandleEvent(const void* raw) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    // Window units to drawable pixels (they differ on high-DPI screens).
    const float sx = windowW_ > 0 ? static_cast<float>(drawableW_) / static_cast<float>(windowW_) : 1.f;
    const float sy = windowH_ > 0 ? static_cast<float>(drawableH_) / static_cast<float>(windowH_) : 1.f;
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            SetPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetPaused(false);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    UpdateScreen();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    SetPaused(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    SetPaused(false);
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;
            const bool down = e.type == SDL_KEYDOWN;
            if (down && e.key.keysym.scancode == SDL_SCANCODE_F11) ToggleFullscreen();
            const KeyCode k = MapKey(e.key.keysym.scancode);
            if (k != KeyCode::None) Input::FeedKey(k, down);
            break;
        }
        case SDL_MOUSEMOTION:
            Input::FeedMouseMove({static_cast<float>(e.motion.x) * sx, static_cast<float>(e.motion.y) * sy});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int b = MapButton(e.button.button);
            Input::FeedMouseMove({static_cast<float>(e.button.x) * sx, static_cast<float>(e.button.y) * sy});
            if (b >= 0) Input::FeedMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL: {
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
            Input::FeedScroll({static_cast<float>(e.wheel.x) * flip, static_cast<float>(e.wheel.y) * flip});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const TouchAction a = e.type == SDL_FINGERDOWN ? TouchAction::Down
                                  : e.type == SDL_FINGERUP ? TouchAction::Up
                                                           : TouchAction::Move;
            // Finger positions come normalised to the window.
            Input::FeedTouch(
                static_cast<int64_t>(e.tfinger.fingerId), a,
                {e.tfinger.x * static_cast<float>(drawableW_), e.tfinger.y * static_cast<float>(drawableH_)});
            break;
        }
        case SDL_SENSORUPDATE: {
            // Sensors report m/s^2 in the phone's natural (portrait) frame; the game plays in landscape,
            // where the screen's right is the device's -Y and its up the device's +X.
            const float* d = e.sensor.data;
            const float g = SDL_STANDARD_GRAVITY;
            Input::FeedAcceleration({-d[1] / g, d[0] / g, d[2] / g});
            break;
        }
        default:
            break;
    }
}

bool WindowRunner::PumpEvents() {
    if (!window_) return false;
    SDL_Event e;
    // In the background wait for events instead of spinning: nothing is drawn or ticked there.
    if (paused_ && !quit_ && SDL_WaitEventTimeout(&e, 100)) HandleEvent(&e);
    while (SDL_PollEvent(&e)) HandleEvent(&e);
    UpdateScreen();
    // The game asks for the cursor (hidden while a camera is dragged); tell SDL only on a change.
    if (const bool show = Input::cursorVisible(); show != cursorShown_) {
        cursorShown_ = show;
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    }
    return !quit_;
}

float WindowRunner::FrameTime() {
    const uint64_t now = SDL_GetPerformanceCounter();
    const uint64_t last = lastCounter_;
    lastCounter_ = now;
    if (last == 0 || now < last) return 0.f;
    return static_cast<float>(static_cast<double>(now - last) /
                              static_cast<double>(SDL_GetPerformanceFrequency()));
}

void WindowRunner::Render() {
    if (!window_) return;
    const uint64_t start = SDL_GetPerformanceCounter();
    // A pipelined renderer shows the last frame now, then hands this one's view to the driver.
    if (renderer_->DrawPendingComposite()) SDL_GL_SwapWindow(Win(window_));
    renderer_->Render();
    if (renderer_->frameComplete()) SDL_GL_SwapWindow(Win(window_));
    const uint64_t end = SDL_GetPerformanceCounter();
    const auto freq = static_cast<double>(SDL_GetPerformanceFrequency());
    // Start to start is the whole frame; render and swap are the drawing (a software rasteriser
    // finishes in the swap).
    if (lastRenderStart_ != 0 && start > lastRenderStart_)
        renderer_->NoteFrameTime(static_cast<double>(start - lastRenderStart_) / freq,
                                 static_cast<double>(end - start) / freq);
    lastRenderStart_ = start;
}

bool WindowRunner::Capture(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!window_) return false;
    UpdateScreen();
    // Read before any swap: after one the back buffer's contents are undefined. The picture is drawn
    // whole, not left pending.
    const bool pipelined = renderer_->pipelined;
    renderer_->pipelined = false;
    renderer_->Render();
    renderer_->pipelined = pipelined;
    width = drawableW_;
    height = drawableH_;
    return renderer_->ReadPixels(width, height, rgba);
}

bool WindowRunner::Screenshot(const std::string& path) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!Capture(rgba, w, h)) {
        Log("Screenshot: nothing to read");
        return false;
    }
    if (!WritePng(path, w, h, rgba)) {
        Log("Screenshot: cannot write ", path);
        return false;
    }
    Log("Screenshot: ", path, " (", w, "x", h, ")");
    return true;
}

}  // namespace sky
