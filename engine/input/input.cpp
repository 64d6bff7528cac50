#include "engine/input/input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/input/input_system.h"

namespace sky {
namespace {

// A held key takes a third of a second to bring its axis from 0 to 1.
constexpr float kAxisSensitivity = 3.f;  // units per second towards a held key
constexpr float kAxisGravity = 3.f;      // units per second back to rest
constexpr float kPointerAxisScale = 0.1f;
constexpr float kTapInterval = 0.5f;  // seconds between taps that count as one multi-tap
constexpr float kTapRadius = 50.f;    // pixels
constexpr int kMouseButtons = 3;
// One transition is reported per frame, so this also bounds how many frames the reported state can
// lag behind the device.
constexpr uint8_t kMaxPending = 8;

// A key or button. Transitions arrive as events; each frame consumes at most one so that a quick
// tap is seen as a press in one frame and a release in the next.
struct Button {
    // What the current frame sees. `held` differs from `raw` exactly when `pending` is odd, and
    // both Feed and Advance keep it so.
    bool held = false, down = false, up = false;
    bool raw = false;     // state after every event so far
    uint8_t pending = 0;  // transitions not yet reported

    void Feed(bool on) {
        if (on == raw) return;  // key repeat, or a release we never saw pressed
        raw = on;
        // At the limit, 8 becomes 7 instead of 9: two transitions vanish, so `held` still ends up
        // equal to `raw` once the rest have played out.
        if (pending < kMaxPending)
            ++pending;
        else
            --pending;  // a mashed key: drop a press-release pair, keep the parity
    }
    // A press and release between two frames leave `pending` at 2: the first frame reports down
    // and held, the second up, the third neither.
    void Advance() {
        down = up = false;
        if (pending == 0) return;
        --pending;
        held = !held;
        down = held;
        up = !held;
    }
};

// A finger stays in the list from Down until the frame after its last report. FeedTouch moves it
// and marks it ending; AdvanceFingers sets `reported` and `gone`, so even a very short touch
// passes through Began before it ends.
struct Finger {
    int64_t deviceId = 0;
    int fingerId = 0;
    Vector2 position{0, 0};
    Vector2 downPosition{0, 0};
    // The position last reported, from which the next delta is measured.
    Vector2 lastFramePosition{0, 0};
    // Seconds since the last report that was not Stationary.
    float sinceChange = 0;
    int tapCount = 1;
    bool reported = false;  // its Began frame has happened
    bool ending = false;    // Up or Cancel arrived
    bool canceled = false;
    bool gone = false;  // its Ended frame has happened; removed next frame
};

// Either key of a pair drives the axis. `raw` is -1, 0 or 1, and `value` follows it gradually.
struct KeyAxis {
    const char* name;
    KeyCode negA, negB, posA, posB;
    float value = 0;
    float raw = 0;
};

// Holds what SetAxisValue last stored, without smoothing; losing focus does not clear it.
struct VirtualAxis {
    std::string name;
    float value = 0;
};

struct State {
    std::array<Button, kKeyCodeCount> keys{};
    std::array<Button, kMouseButtons> mouse{};
    std::array<KeyAxis, 2> axes{
        {{"Horizontal", KeyCode::A, KeyCode::LeftArrow, KeyCode::D, KeyCode::RightArrow},
         {"Vertical", KeyCode::S, KeyCode::DownArrow, KeyCode::W, KeyCode::UpArrow}}};
    // Present from the start, so reading them before they are set gives 0 without a log line.
    std::vector<VirtualAxis> virtualAxes{{"HorizontalJoystick", 0}, {"VerticalJoystick", 0}};
    std::vector<std::string> warnedAxes;

    // mousePos is the frame's position, while mousePendingPos follows the latest event and
    // replaces it in BeginFrame.
    Vector2 mousePos{0, 0}, mousePendingPos{0, 0}, mouseLastFrame{0, 0}, mouseDelta{0, 0};
    Vector2 mouseDownPos{0, 0};
    Vector2 scroll{0, 0}, pendingScroll{0, 0};
    bool mouseSeen = false;

    // Fingers persist across frames; `touches` is rebuilt from them, or from the mouse, in each
    // BeginFrame.
    std::vector<Finger> fingers;
    std::vector<Touch> touches;
    // Set by the first FeedTouch and kept until a reset; from then on the mouse no longer produces
    // touches.
    bool touchSupported = false;
    // The mouse standing in for touch 0.
    Vector2 mouseTouchLast{0, 0};
    float mouseTouchSince = 0;
    int mouseTapCount = 1;

    // Last finished tap, for tap counts.
    float clock = 0;
    // Far enough back that a tap right at the start, when `clock` is 0, is not counted as a second
    // one.
    float lastTapTime = -100;
    Vector2 lastTapPos{0, 0};
    int lastTapCount = 0;

    // Matches what AdvanceAcceleration computes with no arrow key held, rounded.
    Vector3 accel{0, -0.4f, -0.92f};
    bool accelSensor = false;

    bool paused = false;
    bool cursorVisible = true;
};

// Built on first use, so it does not depend on the order in which other static objects are
// initialized.
State& S() {
    static State s;
    return s;
}

SKY_STATIC_RESET { S() = State{}; }

void AttachToEngine() {
    // Systems are per engine; asking is cheap and makes a fresh engine pick input up again.
    if (Engine* e = Engine::TryGet()) e->GetSystem<InputSystem>();
}

// Index 0 is refused along with out-of-range codes, so the getters answer false for it.
const Button* KeyState(KeyCode key) {
    const int i = static_cast<int>(key);
    if (i <= 0 || i >= kKeyCodeCount) return nullptr;
    return &S().keys[static_cast<size_t>(i)];
}

const Button* MouseState(int b) {
    if (b < 0 || b >= kMouseButtons) return nullptr;
    return &S().mouse[static_cast<size_t>(b)];
}

// Has no range check: pass only valid key constants, as the axis table and the tilt code do.
bool Held(KeyCode k) { return S().keys[static_cast<size_t>(k)].held; }

// Measures from the end of the last tap to this press. With a tap ended at 2.0 s, a press at 2.4 s
// within 50 pixels continues the count, and one at 2.6 s starts again at 1.
int NextTapCount(Vector2 pos) {
    State& s = S();
    const bool again =
        s.clock - s.lastTapTime <= kTapInterval && glm::distance(pos, s.lastTapPos) <= kTapRadius;
    return again ? s.lastTapCount + 1 : 1;
}

// Fingers and the mouse share this one record, so a tap by one finger can continue the count of
// another.
void NoteTapEnded(Vector2 pos, int count) {
    State& s = S();
    s.lastTapTime = s.clock;
    s.lastTapPos = pos;
    s.lastTapCount = count;
}

void AdvanceAxes(float dt) {
    for (KeyAxis& a : S().axes) {
        // Opposite keys cancel out: with A and D both held this is 0, and the axis returns to
        // rest.
        const float raw = static_cast<float>((Held(a.posA) || Held(a.posB)) - (Held(a.negA) || Held(a.negB)));
        a.raw = raw;
        if (raw != 0) {
            // With value 0.6 and raw -1 the product is negative, so the value restarts at 0 and a
            // frame of 0.02 s takes it to -0.06.
            if (a.value * raw < 0) a.value = 0;  // reversing snaps through the rest position
            a.value = MoveTowards(a.value, raw, kAxisSensitivity * dt);
        } else {
            a.value = MoveTowards(a.value, 0.f, kAxisGravity * dt);
        }
    }
}

void AdvanceFingers(float dt) {
    State& s = S();
    // Fingers whose last report went out in the previous frame leave here, before anything is
    // reported again.
    std::erase_if(s.fingers, [](const Finger& f) { return f.gone; });
    for (Finger& f : s.fingers) {
        Touch t;
        t.fingerId = f.fingerId;
        f.sinceChange += dt;
        // `ending` is not looked at in this branch, so a finger that went down and up between
        // frames reports Began now and its end in the next frame.
        if (!f.reported) {
            // Began: report where it went down; movement before this frame shows up next frame.
            f.reported = true;
            f.lastFramePosition = f.downPosition;
            f.tapCount = NextTapCount(f.downPosition);
            t.position = f.downPosition;
            t.phase = TouchPhase::Began;
            f.sinceChange = 0;
        } else {
            t.position = f.position;
            t.deltaPosition = f.position - f.lastFramePosition;
            f.lastFramePosition = f.position;
            if (f.ending) {
                t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
                f.gone = true;
                // A canceled touch does not count towards a multi-tap.
                if (!f.canceled) NoteTapEnded(f.position, f.tapCount);
            } else {
                t.phase = t.deltaPosition != Vector2(0, 0) ? TouchPhase::Moved : TouchPhase::Stationary;
            }
            // After Began, two still frames of 0.02 s report 0.02 each; a move in the frame after
            // them reports 0.06, the whole time since Began.
            if (t.phase != TouchPhase::Stationary) {
                t.deltaTime = f.sinceChange;
                f.sinceChange = 0;
            } else {
                t.deltaTime = dt;
            }
        }
        t.tapCount = f.tapCount;
        s.touches.push_back(t);
    }
}

// Presents mouse button 0 as finger 0 with the same phases as a real touch. Needs this frame's
// button state and mousePos, so BeginFrame updates those first.
void AdvanceMouseTouch(float dt) {
    State& s = S();
    const Button& b = s.mouse[0];
    // On the release frame `held` is already false; testing `up` as well lets the Ended touch
    // through.
    if (!b.held && !b.up) return;
    Touch t;
    t.fingerId = 0;
    s.mouseTouchSince += dt;
    if (b.down) {
        t.position = s.mouseDownPos;
        t.phase = TouchPhase::Began;
        s.mouseTouchLast = s.mouseDownPos;
        s.mouseTapCount = NextTapCount(s.mouseDownPos);
        s.mouseTouchSince = 0;
    } else {
        t.position = s.mousePos;
        t.deltaPosition = s.mousePos - s.mouseTouchLast;
        s.mouseTouchLast = s.mousePos;
        if (b.up) {
            t.phase = TouchPhase::Ended;
            NoteTapEnded(s.mousePos, s.mouseTapCount);
        } else {
            t.phase = t.deltaPosition != Vector2(0, 0) ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        // Read the accumulated time before the next line clears it.
        t.deltaTime = t.phase == TouchPhase::Stationary ? dt : s.mouseTouchSince;
        if (t.phase != TouchPhase::Stationary) s.mouseTouchSince = 0;
    }
    t.tapCount = s.mouseTapCount;
    s.touches.push_back(t);
}

// Simulates tilt with the arrow keys until a real reading has arrived.
void AdvanceAcceleration() {
    State& s = S();
    if (s.accelSensor) return;
    float x = 0, y = -0.4f;
    if (Held(KeyCode::LeftArrow)) x -= 0.5f;
    if (Held(KeyCode::RightArrow)) x += 0.5f;
    if (Held(KeyCode::UpArrow)) y += 0.4f;
    if (Held(KeyCode::DownArrow)) y -= 0.4f;
    // z completes a vector of length 1: right alone gives x 0.5, y -0.4 and z about -0.77. The
    // strongest tilt, down with a side key, uses 0.89 of the 1, so the root stays real.
    s.accel = Vector3(x, y, -std::sqrt(std::max(0.f, 1.f - x * x - y * y)));
}

KeyAxis* FindKeyAxis(std::string_view name) {
    for (KeyAxis& a : S().axes)
        if (name == a.name) return &a;
    return nullptr;
}

// The pointer goes into a vector, so do not keep it past an insertion in SetAxisValue.
VirtualAxis* FindVirtualAxis(std::string_view name) {
    for (VirtualAxis& a : S().virtualAxes)
        if (a.name == name) return &a;
    return nullptr;
}

bool IsPointerAxis(std::string_view name) {
    return name == "Mouse X" || name == "Mouse Y" || name == "Mouse ScrollWheel";
}

// Call only after IsPointerAxis has accepted the name, since any other name falls through to the
// scroll value. A mouse delta of (20, 10) reads as 2 on "Mouse X" and -1 on "Mouse Y".
float PointerAxis(std::string_view name) {
    const State& s = S();
    if (name == "Mouse X") return s.mouseDelta.x * kPointerAxisScale;
    if (name == "Mouse Y") return -s.mouseDelta.y * kPointerAxisScale;
    return s.scroll.y * kPointerAxisScale;
}

// `raw` matters only for key axes; pointer and virtual axes give the same result either way.
float ReadAxis(std::string_view name, bool raw) {
    if (const KeyAxis* a = FindKeyAxis(name)) return raw ? a->raw : a->value;
    if (IsPointerAxis(name)) return PointerAxis(name);
    if (const VirtualAxis* v = FindVirtualAxis(name)) return v->value;
    auto& warned = S().warnedAxes;
    // An axis is often read every frame, so an unknown name is logged once and then just reads as
    // 0.
    if (std::find(warned.begin(), warned.end(), name) == warned.end()) {
        warned.emplace_back(name);
        Log("Input axis ", std::string(name), " is not set up");
    }
    return 0;
}

}  // namespace

// ---- reading ----

bool Input::GetKey(KeyCode key) {
    const Button* b = KeyState(key);
    return b && b->held;
}
bool Input::GetKeyDown(KeyCode key) {
    const Button* b = KeyState(key);
    return b && b->down;
}
bool Input::GetKeyUp(KeyCode key) {
    const Button* b = KeyState(key);
    return b && b->up;
}

// Mouse buttons count as keys here and in anyKeyDown.
bool Input::anyKey() {
    const State& s = S();
    auto held = [](const Button& b) { return b.held; };
    return std::any_of(s.keys.begin(), s.keys.end(), held) ||
           std::any_of(s.mouse.begin(), s.mouse.end(), held);
}

bool Input::anyKeyDown() {
    const State& s = S();
    auto down = [](const Button& b) { return b.down; };
    return std::any_of(s.keys.begin(), s.keys.end(), down) ||
           std::any_of(s.mouse.begin(), s.mouse.end(), down);
}

float Input::GetAxis(std::string_view name) { return ReadAxis(name, false); }
float Input::GetAxisRaw(std::string_view name) { return ReadAxis(name, true); }

// The value is readable at once and is not clamped. An unknown name creates a new virtual axis.
void Input::SetAxisValue(std::string_view name, float value) {
    if (FindKeyAxis(name) || IsPointerAxis(name)) {
        Log("Input axis ", std::string(name), " is read from devices and cannot be set");
        return;
    }
    AttachToEngine();
    if (VirtualAxis* v = FindVirtualAxis(name)) {
        v->value = value;
        return;
    }
    S().virtualAxes.push_back({std::string(name), value});
}

Vector2 Input::mousePosition() { return S().mousePos; }
Vector2 Input::mouseDelta() { return S().mouseDelta; }
bool Input::GetMouseButton(int button) {
    const Button* b = MouseState(button);
    return b && b->held;
}
bool Input::GetMouseButtonDown(int button) {
    const Button* b = MouseState(button);
    return b && b->down;
}
bool Input::GetMouseButtonUp(int button) {
    const Button* b = MouseState(button);
    return b && b->up;
}
Vector2 Input::mouseScrollDelta() { return S().scroll; }

int Input::touchCount() { return static_cast<int>(S().touches.size()); }

// The reference points into the frame's list, so copy the touch if it is needed after the next
// BeginFrame. A bad index yields a static placeholder with finger id -1, which outlives the call.
const Touch& Input::GetTouch(int i) {
    const auto& t = S().touches;
    if (i < 0 || static_cast<size_t>(i) >= t.size()) {
        static const Touch kNone{.fingerId = -1, .phase = TouchPhase::Ended};
        Log("Input::GetTouch: index ", i, " out of range (", t.size(), " touches)");
        return kNone;
    }
    return t[static_cast<size_t>(i)];
}

const std::vector<Touch>& Input::touches() { return S().touches; }
bool Input::touchSupported() { return S().touchSupported; }
Vector3 Input::acceleration() { return S().accel; }
bool Input::accelerometerPresent() { return S().accelSensor; }
bool Input::paused() { return S().paused; }
void Input::SetCursorVisible(bool visible) { S().cursorVisible = visible; }
bool Input::cursorVisible() { return S().cursorVisible; }

// ---- feeding ----

void Input::FeedKey(KeyCode key, bool down) {
    const int i = static_cast<int>(key);
    if (i <= 0 || i >= kKeyCodeCount) return;
    AttachToEngine();
    S().keys[static_cast<size_t>(i)].Feed(down);
}

void Input::FeedMouseMove(Vector2 position) {
    AttachToEngine();
    State& s = S();
    if (!s.mouseSeen) {
        // The first report is where the pointer is, not a movement.
        s.mouseSeen = true;
        // Setting both makes the first delta count from this position instead of from (0, 0).
        s.mousePos = s.mouseLastFrame = position;
    }
    s.mousePendingPos = position;
}

void Input::FeedMouseButton(int button, bool down) {
    if (button < 0 || button >= kMouseButtons) return;
    AttachToEngine();
    State& s = S();
    // This must come before Feed, which changes `raw`. The pending position is used because
    // mousePos may still be that of the last frame.
    if (button == 0 && down && !s.mouse[0].raw) s.mouseDownPos = s.mouseSeen ? s.mousePendingPos : s.mousePos;
    s.mouse[static_cast<size_t>(button)].Feed(down);
}

void Input::FeedScroll(Vector2 delta) {
    AttachToEngine();
    // Several scroll events in one frame add up; BeginFrame takes the sum and clears it.
    S().pendingScroll += delta;
}

void Input::FeedTouch(int64_t deviceFingerId, TouchAction action, Vector2 position) {
    AttachToEngine();
    State& s = S();
    s.touchSupported = true;
    // The live finger with this device id (an ending one may still wait for its last frame).
    Finger* live = nullptr;
    // Ending fingers are skipped because the device may reuse an id before the old finger has
    // reported its end.
    for (Finger& f : s.fingers)
        if (f.deviceId == deviceFingerId && !f.ending) live = &f;
    switch (action) {
        case TouchAction::Down: {
            if (live) {  // a lost Up: finish the old finger first
                live->ending = true;
                live->position = position;
            }
            // Ids of fingers whose Ended frame has passed are free again.
            int id = 0;
            // Takes the lowest free id: with finger 0 gone and finger 1 still down, the new one
            // gets 0. An ending finger keeps its id until its last report.
            while (std::any_of(s.fingers.begin(), s.fingers.end(),
                               [id](const Finger& f) { return !f.gone && f.fingerId == id; }))
                ++id;
            Finger f;
            f.deviceId = deviceFingerId;
            f.fingerId = id;
            f.position = f.downPosition = f.lastFramePosition = position;
            // The insertion may move the vector's elements, so `live` must not be used after it.
            s.fingers.push_back(f);
            break;
        }
        case TouchAction::Move:
            if (live) live->position = position;
            break;
        case TouchAction::Up:
        case TouchAction::Cancel:
            // An Up without a live finger is normal, for instance when focus loss has already
            // ended it.
            if (!live) break;
            live->position = position;
            live->ending = true;
            live->canceled = action == TouchAction::Cancel;
            break;
    }
}

void Input::FeedAcceleration(Vector3 g) {
    AttachToEngine();
    S().accelSensor = true;
    S().accel = g;
}

// Losing focus releases everything, since the real releases may go to another window. Regaining it
// only clears `paused`; keys must be pressed again to count.
void Input::FeedFocus(bool focused) {
    AttachToEngine();
    State& s = S();
    s.paused = !focused;
    if (focused) return;
    // Releases go through Feed, so held keys still report an up in a later frame.
    for (Button& b : s.keys) b.Feed(false);
    for (Button& b : s.mouse) b.Feed(false);
    for (Finger& f : s.fingers) {
        // A finger already lifted keeps its Ended phase instead of turning into Canceled.
        if (f.ending) continue;
        f.ending = true;
        f.canceled = true;
    }
    // A finger nobody has seen yet leaves no trace.
    std::erase_if(s.fingers, [](const Finger& f) { return !f.reported; });
    // Axes drop to rest at once instead of sliding back at kAxisGravity.
    for (KeyAxis& a : s.axes) a.value = a.raw = 0;
    s.pendingScroll = {0, 0};
}

void Input::BeginFrame(float dt) {
    State& s = S();
    // A negative step would turn the clock back and move axes away from their targets.
    dt = std::max(0.f, dt);
    // The clock moves before the touches are built, because tap counts compare against it.
    s.clock += dt;
    for (Button& b : s.keys) b.Advance();
    for (Button& b : s.mouse) b.Advance();

    // Save the old position before the next line overwrites it, or the delta would be zero.
    s.mouseLastFrame = s.mousePos;
    s.mousePos = s.mousePendingPos;
    s.mouseDelta = s.mouseSeen ? s.mousePos - s.mouseLastFrame : Vector2(0, 0);
    s.scroll = s.pendingScroll;
    s.pendingScroll = {0, 0};

    AdvanceAxes(dt);
    s.touches.clear();
    AdvanceFingers(dt);
    if (!s.touchSupported) AdvanceMouseTouch(dt);
    AdvanceAcceleration();
}

void Input::Reset() { S() = State{}; }

// ---- system ----

void InputSystem::BeginFrame() { Input::BeginFrame(Time::unscaledDeltaTime()); }

}  // namespace sky
