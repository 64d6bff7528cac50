#pragma once
// Scripted pilots for end-to-end tests: they move the player through the real scene with the player's
// own input, one frame at a time, at the next point of a course. A walking pilot pushes the on-screen
// joystick's axes (or holds the movement keys) relative to the camera; a vehicle pilot holds the driving
// controls: the HUD's pedals and steering buttons with a finger each, or the keys; a boat pilot holds
// the boat's four buttons (or the same keys) the same way; a flying pilot holds the fly button (the
// HUD's or E), climbs, steers through the air like a walker and lets go over its goal; the ATV has a
// vehicle pilot with the quad's manners (AtvPilot).
//
//   test::TouchDriving pedals(*hud.button(Accel), *hud.button(Brake), *hud.button(Left), ...);
//   test::VehiclePilot pilot(*bike, test::Course::FirstActive(routePoints), pedals, {.speed = 14});
//   ASSERT_TRUE(pilot.Run(frames));  // on timeout: where it was, where it headed, how long it stood
//
// Header-only: the runners that include it link input, UI and render, which the support library does not.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "support/ui_clicks.h"

namespace sky::test {

// ---- courses ----

// Where a pilot heads, point by point.
class Course {
public:
    // Return the point to head for from `at`, first passing the points reached within `radius` metres
    // (on the ground plane); nothing once the course is done.
    using Next = std::function<std::optional<Vector3>(const Vector3& at, float radius)>;

    explicit Course(Next next) : next_(std::move(next)) {}

    // One point, reached within the pilot's arrival radius.
    static Course To(const Vector3& point) { return Through({point}); }
    // The points in order, each reached within the arrival radius.
    static Course Through(std::vector<Vector3> points) {
        return Course([points = std::move(points), i = size_t{0}](
                          const Vector3& at, float radius) mutable -> std::optional<Vector3> {
            while (i < points.size() && Distance(Flat(at), Flat(points[i])) < radius) ++i;
            if (i == points.size()) return std::nullopt;
            return points[i];
        });
    }
    // The first active object of `points`: a mission's route, whose next "CheckPoint" is the only one
    // shown. The game says when a point is reached by turning it off; done when none is active.
    static Course FirstActive(std::vector<Ref<GameObject>> points) {
        return Course([points = std::move(points)](const Vector3&, float) -> std::optional<Vector3> {
            for (const Ref<GameObject>& p : points)
                if (p && p->activeSelf()) return p->transform().position();
            return std::nullopt;
        });
    }
    // Whatever `aim` says each frame (a point ahead of a moving car, say); never done by itself.
    static Course Follow(std::function<Vector3()> aim) {
        return Course(
            [aim = std::move(aim)](const Vector3&, float) -> std::optional<Vector3> { return aim(); });
    }

    std::optional<Vector3> NextFrom(const Vector3& at, float radius) { return next_(at, radius); }

private:
    Next next_;
};

// ---- the player's controls ----

// Keys held through Input's feed; each change is fed once, so a key held by the test is left alone.
class HeldKeys {
public:
    void Hold(KeyCode key, bool down) {
        auto it = std::find(held_.begin(), held_.end(), key);
        if (down == (it != held_.end())) return;
        Input::FeedKey(key, down);
        if (down)
            held_.push_back(key);
        else
            held_.erase(it);
    }
    void ReleaseAll() {
        for (KeyCode k : held_) Input::FeedKey(k, false);
        held_.clear();
    }

private:
    std::vector<KeyCode> held_;
};

// What a vehicle pilot asks of the driving controls for the next frame.
struct DriveCommand {
    int steer = 0;  // -1 left, 0 straight, 1 right
    bool gas = false;
    bool brake = false;  // brakes while rolling forward, reverses once stopped
};

// The controls a player holds for a vehicle, worked by a command a frame.
template <class Command>
class HeldControls {
public:
    virtual ~HeldControls() = default;
    // Hold what `c` asks for and let go of the rest.
    virtual void Hold(const Command& c) = 0;
    void Release() { Hold({}); }
    // Return a note for a timeout report (a control that could not be pressed), or nothing.
    virtual std::string Trouble() const { return {}; }
};
// The driving controls.
using DrivingControls = HeldControls<DriveCommand>;

// W / S for gas and brake, A / D to steer: the desktop keys.
class KeyboardDriving final : public DrivingControls {
public:
    void Hold(const DriveCommand& c) override {
        keys_.Hold(KeyCode::W, c.gas);
        keys_.Hold(KeyCode::S, c.brake);
        keys_.Hold(KeyCode::A, c.steer < 0);
        keys_.Hold(KeyCode::D, c.steer > 0);
    }

private:
    HeldKeys keys_;
};

// A finger held on each of a row of on-screen controls, through the UI's hit test: a hidden or covered
// control is not pressed, as on a phone. Each control has a finger of its own, numbered from `firstId`.
template <size_t N>
class HeldFingers {
public:
    HeldFingers(std::array<Ref<Component>, N> controls, int64_t firstId)
        : controls_(std::move(controls)), firstId_(firstId) {}

    // Press what `want` asks for and lift the rest.
    void Hold(const std::array<bool, N>& want) {
        for (size_t i = 0; i < N; ++i) {
            if (want[i] == down_[i]) continue;
            Component* control = controls_[i].Get();
            if (!control) continue;
            const Vector2 at = ScreenCentreOf(*control);
            if (want[i] && !IsTopMostAt(at, control->gameObject()))
                trouble_ = control->gameObject().name() + " was not the top-most control when pressed";
            Input::FeedTouch(firstId_ + static_cast<int64_t>(i),
                             want[i] ? TouchAction::Down : TouchAction::Up, at);
            down_[i] = want[i];
        }
    }
    const std::string& trouble() const { return trouble_; }

private:
    std::array<Ref<Component>, N> controls_;
    std::array<bool, N> down_{};
    int64_t firstId_;
    std::string trouble_;
};

// A finger held on each on-screen pedal and steering button.
class TouchDriving final : public DrivingControls {
public:
    TouchDriving(Component& gas, Component& brake, Component& left, Component& right)
        : fingers_(
              {Ref<Component>(&gas), Ref<Component>(&brake), Ref<Component>(&left), Ref<Component>(&right)},
              7100) {}
    ~TouchDriving() override { Release(); }

    void Hold(const DriveCommand& c) override { fingers_.Hold({c.gas, c.brake, c.steer<0, c.steer> 0}); }
    std::string Trouble() const override { return fingers_.trouble(); }

private:
    HeldFingers<4> fingers_;
};

// The on-screen steering buttons only know full lock, so a thumb holds them for a share of the frames.
// Sigma-delta: over the frames the share held follows the wanted amount (-1..1, clamped).
class PulseSteering {
public:
    // Return -1, 0 or 1: the button to hold this frame.
    int Next(float wanted) {
        debt_ += std::clamp(wanted, -1.f, 1.f);
        const int steer = debt_ >= 0.5f ? 1 : debt_ <= -0.5f ? -1 : 0;
        debt_ -= static_cast<float>(steer);
        return steer;
    }

private:
    float debt_ = 0;
};

// ---- pilots ----

struct PilotLimits {
    float timeout = 30.f;      // seconds (real time) one Run may take
    float arriveRadius = 2.f;  // metres on the ground at which a point of the course counts as reached
    float stuckAfter = 1.5f;   // seconds without moving a metre that count as stuck (and end a report)
};

// A pilot's frame loop, its clock, and the report of where it got stuck. Call Step before every frame,
// or let Run do it.
class Pilot {
public:
    virtual ~Pilot() = default;
    Pilot(const Pilot&) = delete;
    Pilot& operator=(const Pilot&) = delete;

    // Work the controls for the coming frame towards the course's next point; let go once it is done.
    void Step() {
        GameObject* b = body_.Get();
        if (!b || arrived_) {
            Release();
            return;
        }
        // A frame of no length (the very first) still counts, so a run always ends.
        const float dt = std::max(Time::unscaledDeltaTime(), 1e-3f);
        const Vector3 at = b->transform().position();
        if (standBy_ && standBy_()) {
            // Held by the game (a service bay's task): hands off, and the wait is neither stuck nor slow.
            elapsed_ += dt;
            anchor_ = last_ = at, anchorTime_ = closestTime_ = elapsed_;
            speed_ = 0;
            Release();
            return;
        }
        if (primed_) {
            elapsed_ += dt;
            // Smoothed over about a tenth of a second: a frame may hold no physics step.
            const float now = glm::dot(at - last_, b->transform().forward()) / dt;
            speed_ += (now - speed_) * std::min(1.f, dt / 0.1f);
        }
        if (!primed_ || Distance(at, anchor_) > 1.f) anchor_ = at, anchorTime_ = elapsed_;
        last_ = at;
        primed_ = true;
        const std::optional<Vector3> next = course_.NextFrom(at, limits_.arriveRadius);
        if (!next) {
            arrived_ = true;
            Release();
            return;
        }
        // Headway: a metre closer than ever to this point, or a new point.
        const float away = Distance(Flat(at), Flat(*next));
        if (Distance(*next, target_) > 0.5f || away < closest_ - 1.f)
            closest_ = away, closestTime_ = elapsed_;
        target_ = *next;
        Head(*next);
    }
    // Return true once the course is done.
    bool Arrived() const { return arrived_; }
    // Stand by, controls let go, while `hold` says so (a car-service bay holding the car for its task).
    void StandByWhile(std::function<bool()> hold) { standBy_ = std::move(hold); }
    // Let go of every control.
    virtual void Release() = 0;

    // Step and run frames until `done` holds (without one, until the course is done); fail after the
    // timeout with Report(). A pilot at the end of its course waits there for `done`, controls let go.
    ::testing::AssertionResult Run(const FrameStep& frames, const std::function<bool()>& done = nullptr) {
        // Whatever came before (a vehicle set down elsewhere) is not this run's headway.
        runStart_ = closestTime_ = elapsed_;
        closest_ = 1e9f;
        primed_ = arrived_ = false;
        const auto finished = [&] { return done ? done() : arrived_; };
        while (!finished() && body_ && elapsed_ - runStart_ < limits_.timeout) {
            Step();
            frames(1);
        }
        Release();
        if (finished()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << Report();
    }

    // Return where the pilot is, where it heads and how long it has made no headway.
    std::string Report() const {
        std::ostringstream s;
        s.precision(1);
        s << std::fixed << name_;
        const GameObject* b = body_.Get();
        if (!b) return s.str() + ": its object is gone";
        const Vector3 at = b->transform().position();
        if (arrived_)
            return s.str() + " reached the end of its course at " + Text(at) + " but what it waited for " +
                   "did not happen in time";
        s << " timed out after " << elapsed_ - runStart_ << " s at " << Text(at) << ", "
          << Distance(Flat(at), Flat(target_)) << " m short of " << Text(target_) << ", at " << speed_
          << " m/s";
        if (const float idle = elapsed_ - closestTime_; idle >= limits_.stuckAfter)
            s << "; no closer for the last " << idle << " s";
        if (stuckFor() >= limits_.stuckAfter) s << "; stuck there for " << stuckFor() << " s";
        if (std::string t = Trouble(); !t.empty()) s << "; " << t;
        return s.str();
    }
    // Return the forward speed in m/s, measured from the body's movement.
    float speed() const { return speed_; }
    // Return the seconds the pilot has flown, over all its runs.
    float elapsed() const { return elapsed_; }
    // Return the point headed for in the last Step.
    const Vector3& target() const { return target_; }

protected:
    Pilot(GameObject& body, Course course, PilotLimits limits, std::string name)
        : body_(&body), course_(std::move(course)), limits_(limits), name_(std::move(name)) {}

    // Work the controls towards `target` for the coming frame.
    virtual void Head(const Vector3& target) = 0;
    virtual std::string Trouble() const { return {}; }

    Transform& transform() const { return body_->transform(); }
    // Return the seconds since the body last moved a metre.
    float stuckFor() const { return elapsed_ - anchorTime_; }
    const PilotLimits& limits() const { return limits_; }

private:
    static std::string Text(const Vector3& p) {
        std::ostringstream s;
        s.precision(1);
        s << std::fixed << "(" << p.x << ", " << p.y << ", " << p.z << ")";
        return s.str();
    }

    Ref<GameObject> body_;
    std::function<bool()> standBy_;
    Course course_;
    PilotLimits limits_;
    std::string name_;
    Vector3 target_{0, 0, 0}, last_{0, 0, 0}, anchor_{0, 0, 0};
    float elapsed_ = 0, anchorTime_ = 0, speed_ = 0, closest_ = 1e9f, closestTime_ = 0, runStart_ = 0;
    bool primed_ = false, arrived_ = false;
};

enum class WalkInput : uint8_t { Joystick, Keys };

struct WalkOptions {
    WalkInput input = WalkInput::Joystick;
    float stick = 0.6f;  // joystick travel 0..1: below the run threshold it walks
    // Metres on the ground within which it stands still instead of walking on (facing the way it came),
    // though the course is not done: for following a target up to arm's length. 0: walk on.
    float standWithin = 0;
};

// The on-foot movement input, camera-relative as the player sees it: up on the stick (or W) goes away
// from the main camera; without a camera the axes are the world's.
class FootInput {
public:
    explicit FootInput(WalkOptions o) : options_(o) {}
    ~FootInput() { Release(); }
    FootInput(const FootInput&) = delete;
    FootInput& operator=(const FootInput&) = delete;

    // Return the way from `from` to `target` on the ground plane as the camera sees it: x to its right,
    // y away from it.
    static Vector2 CameraRelative(const Vector3& from, const Vector3& target) {
        Vector3 f = vec3::forward;
        if (Camera* cam = Camera::main()) {
            if (const Vector3 v = Flat(cam->transform().forward()); glm::length(v) > 1e-3f) f = Normalized(v);
        }
        const Vector3 r{f.z, 0, -f.x};
        const Vector3 d = Normalized(Flat(target - from));
        return {glm::dot(d, r), glm::dot(d, f)};
    }
    // Push the stick `h` to the right and `v` away from the camera (-1..1 each; keys: by eighths).
    void Push(float h, float v) {
        if (options_.input == WalkInput::Joystick) {
            Input::SetAxisValue("HorizontalJoystick", h * options_.stick);
            Input::SetAxisValue("VerticalJoystick", v * options_.stick);
            return;
        }
        // Eight directions: a key per axis whose share of the way is more than sin 22.5 degrees.
        constexpr float kEighth = 0.383f;
        keys_.Hold(KeyCode::D, h > kEighth);
        keys_.Hold(KeyCode::A, h < -kEighth);
        keys_.Hold(KeyCode::W, v > kEighth);
        keys_.Hold(KeyCode::S, v < -kEighth);
    }
    void Release() {
        if (options_.input == WalkInput::Joystick) {
            Input::SetAxisValue("HorizontalJoystick", 0);
            Input::SetAxisValue("VerticalJoystick", 0);
        }
        keys_.ReleaseAll();
    }
    const WalkOptions& options() const { return options_; }

private:
    WalkOptions options_;
    HeldKeys keys_;
};

// Walks the player on foot (see FootInput).
class WalkingPilot final : public Pilot {
public:
    WalkingPilot(GameObject& walker, Course course, WalkOptions o = {}, PilotLimits l = {})
        : Pilot(walker, std::move(course), l, "walking pilot"), input_(o) {}
    ~WalkingPilot() override { Release(); }

    void Release() override { input_.Release(); }

protected:
    void Head(const Vector3& target) override {
        const Vector3 at = transform().position();
        if (Distance(Flat(target), Flat(at)) <= input_.options().standWithin) {
            Release();
            return;
        }
        const Vector2 way = FootInput::CameraRelative(at, target);
        input_.Push(way.x, way.y);
    }

private:
    FootInput input_;
};

// ---- fighting on foot ----

// A control the player holds (an attack, the fly button): an on-screen button under a finger, or a key.
class AttackControl {
public:
    virtual ~AttackControl() = default;
    virtual void Hold(bool down) = 0;
    // Return a note for a timeout report (a button that could not be pressed), or nothing.
    virtual std::string Trouble() const { return {}; }
};

// A finger on an on-screen attack button, through the UI's hit test.
class TouchAttack final : public AttackControl {
public:
    explicit TouchAttack(Component& button) : button_(&button) {}
    ~TouchAttack() override { Hold(false); }

    void Hold(bool down) override {
        Component* b = button_.Get();
        if (!b || down == down_) return;
        const Vector2 at = ScreenCentreOf(*b);
        if (down && !IsTopMostAt(at, b->gameObject()))
            trouble_ = b->gameObject().name() + " was not the top-most control when pressed";
        Input::FeedTouch(7300, down ? TouchAction::Down : TouchAction::Up, at);
        down_ = down;
    }
    std::string Trouble() const override { return trouble_; }

private:
    Ref<Component> button_;
    bool down_ = false;
    std::string trouble_;
};

// A key held for the attack (J, K, L on the desktop), or for flying (E).
class KeyAttack final : public AttackControl {
public:
    explicit KeyAttack(KeyCode key) : key_(key) {}
    ~KeyAttack() override { keys_.ReleaseAll(); }
    void Hold(bool down) override { keys_.Hold(key_, down); }

private:
    KeyCode key_;
    HeldKeys keys_;
};

struct StrikeOptions {
    float reach = 0.9f;  // metres between the two on the ground from which the attack is held
    WalkOptions walk{};  // how it walks up (standWithin is set to `reach`)
    PilotLimits limits{.timeout = 20.f};
};

// Walk `player` up to `target` (following it as it moves) and hold `attack` while within reach, until
// `done` holds; fail after the timeout with the walking pilot's report. The attack is let go at the end.
inline ::testing::AssertionResult WalkUpAndAttack(GameObject& player, GameObject& target,
                                                  AttackControl& attack, const FrameStep& frames,
                                                  const std::function<bool()>& done, StrikeOptions o = {}) {
    Ref<GameObject> who(&player), aim(&target);
    Vector3 last = target.transform().position();
    WalkOptions walk = o.walk;
    walk.standWithin = o.reach;
    WalkingPilot pilot(player, Course::Follow([aim, &last] {
                           if (const GameObject* t = aim.Get()) last = t->transform().position();
                           return last;
                       }),
                       walk, o.limits);
    ::testing::AssertionResult r = pilot.Run(
        [&](int n) {
            frames(n);
            const GameObject* p = who.Get();
            attack.Hold(p && Distance(Flat(p->transform().position()), Flat(last)) <= o.reach);
        },
        done);
    attack.Hold(false);
    if (!r && !attack.Trouble().empty()) r << "; " << attack.Trouble();
    return r;
}

// ---- flying ----

struct FlyOptions {
    WalkOptions steer{.stick = 1.f};
    float cruiseHeight = 78.f;  // m it climbs to before it heads off (the rise tops out at 80)
};

// Flies the hero: holds the fly button (TouchAttack on the HUD's FLY button, or KeyAttack on E) to rise
// over the start, steers through the air to the point over the course's end, and lets go there so the
// hero drops onto it. The course's points count as reached on the ground plane, so the last one is
// where the hero falls.
class FlyingPilot final : public Pilot {
public:
    FlyingPilot(GameObject& hero, Course course, AttackControl& fly, FlyOptions o = {}, PilotLimits l = {})
        : Pilot(hero, std::move(course), l, "flying pilot"), fly_(fly), options_(o), steer_(o.steer) {}
    ~FlyingPilot() override { Release(); }

    // Letting go of the fly button is what drops the hero at the end of the course.
    void Release() override {
        steer_.Release();
        fly_.Hold(false);
    }

protected:
    void Head(const Vector3& target) override {
        fly_.Hold(true);
        const Vector3 at = transform().position();
        if (!cruising_ && at.y < options_.cruiseHeight) {
            steer_.Release();  // straight up first: nothing low stands in the way
            return;
        }
        cruising_ = true;
        // The hero flies only while the stick is pushed up or down: a way off to the side is taken
        // ahead and to that side, and the camera swings round behind as it goes.
        const Vector2 way = FootInput::CameraRelative(at, target);
        steer_.Push(way.x, std::abs(way.y) < kLeastAhead ? kLeastAhead : way.y);
    }
    std::string Trouble() const override { return fly_.Trouble(); }

private:
    static constexpr float kLeastAhead = 0.5f;  // stick travel ahead always held while cruising

    AttackControl& fly_;
    FlyOptions options_;
    FootInput steer_;
    bool cruising_ = false;
};

struct DriveOptions {
    float speed = 12.f;           // m/s it keeps below
    float turnSpeed = 6.f;        // m/s it keeps below while the target is more than 45 degrees off
    float slack = 3.f;            // m/s over the limit before it brakes rather than coasts
    float fullSteerAngle = 20.f;  // degrees off the target at which it holds the steering all the time
    bool backUpWhenStuck = true;  // reverse with the wheel turned the other way when stuck
    float backUpSeconds = 1.2f;
};

// Drives a car or motorbike the player sits in. The steering buttons only know full lock, so a small
// correction holds them for a share of the frames (the off-angle over `fullSteerAngle`), as a thumb would.
class VehiclePilot final : public Pilot {
public:
    VehiclePilot(GameObject& vehicle, Course course, DrivingControls& controls, DriveOptions o = {},
                 PilotLimits l = {})
        : Pilot(vehicle, std::move(course), l, "vehicle pilot"), controls_(controls), options_(o) {}
    ~VehiclePilot() override { Release(); }

    void Release() override { controls_.Release(); }

protected:
    void Head(const Vector3& target) override {
        const Vector3 local = transform().InverseTransformPoint(target);
        const float off = std::atan2(local.x, local.z) * kRadToDeg;
        // Stuck against something: back off with the wheel the other way, so the nose swings towards the
        // target, then try again; once more only after as long again forwards.
        const float now = elapsed();
        if (options_.backUpWhenStuck && stuckFor() > limits().stuckAfter && now > nextBackUp_) {
            backUpUntil_ = now + options_.backUpSeconds;
            nextBackUp_ = backUpUntil_ + limits().stuckAfter;
        }
        if (now < backUpUntil_) {
            controls_.Hold({.steer = off > 0 ? -1 : 1, .brake = true});
            return;
        }
        const int steer = steering_.Next(off / options_.fullSteerAngle);
        const float limit =
            std::abs(off) > 45.f ? std::min(options_.speed, options_.turnSpeed) : options_.speed;
        controls_.Hold({.steer = steer, .gas = speed() < limit, .brake = speed() > limit + options_.slack});
    }
    std::string Trouble() const override { return controls_.Trouble(); }

private:
    DrivingControls& controls_;
    DriveOptions options_;
    PulseSteering steering_;
    float backUpUntil_ = -1, nextBackUp_ = -1;
};

// The ATV's manners for a vehicle pilot: the quad corners flat and quick but hops over kerbs, so it
// takes its turns a little faster than a car and holds its line with finer steering.
inline DriveOptions AtvDriving(float speed) {
    return {.speed = speed, .turnSpeed = 7.f, .slack = 4.f, .fullSteerAngle = 16.f};
}
// Return a pilot for the player's ATV, holding `controls` below `speed` m/s.
inline VehiclePilot AtvPilot(GameObject& quad, Course course, DrivingControls& controls, float speed,
                             PilotLimits l = {}) {
    return VehiclePilot(quad, std::move(course), controls, AtvDriving(speed), l);
}

struct SailOptions {
    float speed = 6.f;             // m/s it keeps below
    float turnSpeed = 3.5f;        // m/s it keeps below while the target is more than 45 degrees off
    float fullRudderAngle = 30.f;  // degrees off the target at which it holds the rudder all the time
    float yawDamping = 0.8f;       // seconds of the present turn taken off the off-angle: no overshoot
    float backUpSeconds = 5.f;     // astern when stuck (the engine stops before the gear changes)
};

// Sails a boat the player is aboard with the boat's four controls (the keys or the on-screen boat
// buttons given as DrivingControls: gas ahead, brake astern, steer the rudder). A boat answers slowly:
// the throttle builds over seconds and the rudder eases back by itself, so it leads its turns by the
// rate it is already turning at, and only slows by letting go, not by going astern.
class BoatPilot final : public Pilot {
public:
    BoatPilot(GameObject& boat, Course course, DrivingControls& controls, SailOptions o = {},
              PilotLimits l = {.timeout = 120.f, .arriveRadius = 7.f, .stuckAfter = 4.f})
        : Pilot(boat, std::move(course), l, "boat pilot"), controls_(controls), options_(o) {}
    ~BoatPilot() override { Release(); }

    void Release() override { controls_.Release(); }

protected:
    void Head(const Vector3& target) override {
        const float dt = std::max(Time::unscaledDeltaTime(), 1e-3f);
        const float yaw = YawOf(transform().forward());
        const float turnRate = primed_ ? DeltaAngle(lastYaw_, yaw) / dt : 0.f;
        lastYaw_ = yaw, primed_ = true;
        const Vector3 local = transform().InverseTransformPoint(target);
        const float off = std::atan2(local.x, local.z) * kRadToDeg;
        const float now = elapsed();
        if (stuckFor() > limits().stuckAfter && now > nextBackUp_) {
            backUpUntil_ = now + options_.backUpSeconds;
            nextBackUp_ = backUpUntil_ + limits().stuckAfter;
        }
        if (now < backUpUntil_) {
            controls_.Hold({.steer = off > 0 ? -1 : 1, .brake = true});
            return;
        }
        // The rudder is "positive to the left" on the boat: steer -1 is the left button.
        const int steer = steering_.Next((off - options_.yawDamping * turnRate) / options_.fullRudderAngle);
        const float limit = std::abs(off) > 45.f ? options_.turnSpeed : options_.speed;
        controls_.Hold({.steer = steer, .gas = speed() < limit});
    }
    std::string Trouble() const override { return controls_.Trouble(); }

private:
    DrivingControls& controls_;
    SailOptions options_;
    PulseSteering steering_;
    float lastYaw_ = 0, backUpUntil_ = -1, nextBackUp_ = -1;
    bool primed_ = false;
};

// ---- flying the helicopter ----

// What a helicopter pilot asks of the flight controls for the next frame.
struct FlightCommand {
    bool climb = false;
    bool descend = false;
    bool forward = false;
    bool back = false;
    int turn = 0;  // -1 left, 0 none, 1 right
};

// The helicopter's controls.
using FlightControls = HeldControls<FlightCommand>;

// Space climbs, Shift descends, W / S fly forward and back, A / D turn: the desktop keys.
class KeyboardFlying final : public FlightControls {
public:
    ~KeyboardFlying() override { keys_.ReleaseAll(); }
    void Hold(const FlightCommand& c) override {
        keys_.Hold(KeyCode::Space, c.climb);
        keys_.Hold(KeyCode::LeftShift, c.descend);
        keys_.Hold(KeyCode::W, c.forward);
        keys_.Hold(KeyCode::S, c.back);
        keys_.Hold(KeyCode::A, c.turn < 0);
        keys_.Hold(KeyCode::D, c.turn > 0);
    }

private:
    HeldKeys keys_;
};

// A finger on each of the helicopter panel's buttons (the buttons scheme shows all six).
class TouchFlying final : public FlightControls {
public:
    TouchFlying(Component& up, Component& down, Component& forward, Component& back, Component& left,
                Component& right)
        : fingers_({Ref<Component>(&up), Ref<Component>(&down), Ref<Component>(&forward),
                    Ref<Component>(&back), Ref<Component>(&left), Ref<Component>(&right)},
                   7200) {}
    ~TouchFlying() override { Release(); }

    void Hold(const FlightCommand& c) override {
        fingers_.Hold({c.climb, c.descend, c.forward, c.back, c.turn<0, c.turn> 0});
    }
    std::string Trouble() const override { return fingers_.trouble(); }

private:
    HeldFingers<6> fingers_;
};

struct FlightOptions {
    float cruiseHeight = 30.f;  // metres above the course's points it flies at
    float speed = 22.f;         // m/s it keeps below
    float landRadius = 6.f;     // metres from the last point within which it stops and comes down
    bool land = true;           // come down at the course's last point (else hover over it)
};

// Flies the helicopter the player sits in: up to the cruise height first, then turning towards the
// next point and forward until it must brake for it, and at the last point down onto the ground with
// the engine run down. Like a player it only sees the helicopter move: its height, speed, heading and
// turning, measured frame by frame. Run it with a `done` that says when it has landed.
class HeliPilot final : public Pilot {
public:
    HeliPilot(GameObject& helicopter, std::vector<Vector3> points, FlightControls& controls,
              FlightOptions o = {}, PilotLimits l = {.timeout = 120.f, .arriveRadius = 0.5f})
        : Pilot(helicopter, Course::Follow([this] { return points_[leg_]; }), l, "helicopter pilot"),
          controls_(controls),
          options_(o),
          points_(std::move(points)) {}
    ~HeliPilot() override { Release(); }

    void Release() override { controls_.Release(); }
    // Return true while it is coming down at the last point.
    bool landing() const { return landing_; }

protected:
    void Head(const Vector3& target) override {
        const float dt = std::max(Time::unscaledDeltaTime(), 1e-3f);
        const Transform& t = transform();
        const Vector3 at = t.position();
        const Vector3 heading = Normalized(Flat(t.forward()));
        // 1. What the player sees: climb rate and its change, ground speed, heading and turn rate.
        if (seen_) {
            const float vy = (at.y - last_.y) / dt;
            climbAccel_ += ((vy - climbRate_) / dt - climbAccel_) * std::min(1.f, dt / 0.15f);
            climbRate_ = vy;
            ground_ = Flat(at - last_) / dt;
            const float turned =
                std::atan2(glm::cross(lastHeading_, heading).y, glm::dot(lastHeading_, heading));
            turnRate_ += (turned * kRadToDeg / dt - turnRate_) * std::min(1.f, dt / 0.1f);  // right +
        }
        seen_ = true;
        last_ = at;
        lastHeading_ = heading;

        // 2. Where to: the next point, passed once it is under the helicopter.
        const bool lastLeg = leg_ + 1 == points_.size();
        const Vector3 to = Flat(target - at);
        const float dist = glm::length(to);
        if (!lastLeg && dist < options_.landRadius * 2.f) ++leg_;
        // Degrees the point lies to the right of the heading (left negative).
        const float off =
            dist > 0.1f
                ? std::atan2(glm::cross(heading, to / dist).y, glm::dot(heading, to / dist)) * kRadToDeg
                : 0.f;
        const float speedNow = glm::length(ground_);
        const float ahead = glm::dot(ground_, heading);
        const float height = at.y - target.y;
        const bool finalLeg = lastLeg && options_.land;
        if (finalLeg && dist < options_.landRadius && speedNow < 2.f) landing_ = true;
        // Blown off the point on the way down: fly back to it first.
        if (landing_ && dist > options_.landRadius * 2.f && height > 3.f) landing_ = false;

        FlightCommand c;
        // 3. Height: a climb rate towards the cruise height (lower on the final approach, down gently
        // while landing), held by pressing climb or descend as the rate, leaning on its change, falls
        // short or runs over.
        const float cruise =
            finalLeg && dist < 60.f ? std::min(options_.cruiseHeight, 10.f) : options_.cruiseHeight;
        const float wantRate = landing_ ? -std::clamp(height * 0.5f, 0.8f, 2.5f)
                                        : std::clamp((cruise - height) * 0.6f, -4.f, 5.f);
        const float rate = climbRate_ + climbAccel_ * 0.6f;
        c.climb = rate < wantRate - 0.2f;
        c.descend = rate > wantRate + 0.2f || (landing_ && height < 0.5f);
        // 4. Heading: a turn rate towards the point (gently on the way down, to creep back onto it).
        if (dist > (landing_ ? 2.f : 3.f)) {
            const float maxTurn = landing_ ? 20.f : 45.f;
            const float wantTurn = std::clamp(off * 1.5f, -maxTurn, maxTurn);
            c.turn = turnRate_ < wantTurn - 4.f ? 1 : turnRate_ > wantTurn + 4.f ? -1 : 0;
        }
        // 5. Speed along the heading: up to the cruise speed once high enough and facing the point,
        // slower as it nears the last one; over it, creeping onto it on the way down.
        float wantAhead = 0;
        if (landing_)
            wantAhead = std::clamp(glm::dot(to, heading) * 0.3f, -1.5f, 1.5f);
        else if (height > cruise * 0.6f && std::abs(off) < 25.f)
            wantAhead = lastLeg ? std::min(options_.speed, std::max(2.5f, dist * 0.3f)) : options_.speed;
        const float band = landing_ ? 0.3f : 0.8f;
        c.forward = ahead < wantAhead - band;
        c.back = ahead > wantAhead + band;
        controls_.Hold(c);
    }
    std::string Trouble() const override { return controls_.Trouble(); }

private:
    FlightControls& controls_;
    FlightOptions options_;
    std::vector<Vector3> points_;
    size_t leg_ = 0;
    bool seen_ = false, landing_ = false;
    Vector3 last_{0, 0, 0}, lastHeading_{0, 0, 1}, ground_{0, 0, 0};
    float climbRate_ = 0, climbAccel_ = 0, turnRate_ = 0;
};

}  // namespace sky::test
