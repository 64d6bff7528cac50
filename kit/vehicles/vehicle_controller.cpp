/*
 * Sets a vehicle up, chooses whose input drives it and turns its physics state into what is seen
 * and heard. Awake derives the axles, wheelbase and per-wheel storage from the wheel list once, so
 * the list must be complete by then. Mode changes go through SetMode, and ReadInput follows the
 * mode it stored. Each frame Update first checks on the driver, then poses the wheels and tunes
 * the engine sound.
 */
#include "kit/vehicles/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "kit/core/driving_input.h"
#include "kit/core/sound_switches.h"

namespace sky::kit {

namespace {

// Return the first descendant (depth first, the object itself excluded) tagged `tag`.
GameObject* FindTaggedChild(const Transform& t, std::string_view tag) {
    for (Transform* c : t.children()) {
        if (c->gameObject().CompareTag(tag)) return &c->gameObject();
        if (GameObject* g = FindTaggedChild(*c, tag)) return g;
    }
    return nullptr;
}

}  // namespace

// ---- lifecycle ----

void VehicleController::Awake() {
    rb_ = GetComponent<Rigidbody>();
    if (!rb_) rb_ = gameObject().AddComponent<Rigidbody>();
    rb_->SetMass(tuning.mass);
    rb_->SetCenterOfMass({0, tuning.comHeight, tuning.comForward});
    rb_->SetAngularDrag(tuning.angularDrag);
    if (!handleTrigger) handleTrigger = FindTaggedChild(transform(), "HandleTrigger");
    if (!seat) {
        if (Transform* s = transform().FindDeep("Seat")) seat = &s->gameObject();
    }
    if (!engineAudio) engineAudio = GetComponent<AudioSource>();
    if (gameObject().CompareTag("Untagged")) gameObject().SetTag("Vehicle");
    // Remembered after the default tag is applied, so GetOut and PollDriver can restore whatever
    // tag the scene gave the root.
    restTag_ = gameObject().tag();
    lastCompression_.assign(wheels.size(), 0.f);
    FindAxles();
    float front = -1e9f, rear = 1e9f;
    for (const VehicleWheel& w : wheels) {
        front = std::max(front, w.mount.z);
        rear = std::min(rear, w.mount.z);
    }
    // Without wheels front and rear still hold their huge starting values, so the difference is
    // replaced by 0.
    wheelBase_ = wheels.empty() ? 0.f : front - rear;
}

void VehicleController::Start() {
    // With the music switch off a vehicle keeps quiet: every source it carries, the engine included.
    if (!SoundSwitches::Get().MusicOn()) {
        for (AudioSource* s : gameObject().GetComponentsInChildren<AudioSource>(true)) s->mute = true;
    }
}

void VehicleController::OnDisable() {
    steerAngle_ = 0;
    flippedTime_ = calmTime_ = 0;
}

void VehicleController::FindAxles() {
    axles_.clear();
    for (size_t i = 0; i < wheels.size(); ++i)
        for (size_t j = i + 1; j < wheels.size(); ++j) {
            const Vector3 a = wheels[i].mount, b = wheels[j].mount;
            // Wheels pair up when their z differs by less than 5 cm and they lie on opposite
            // sides. The left index goes first whatever the list order; a wheel at x = 0 joins no
            // pair.
            if (std::abs(a.z - b.z) < 0.05f && a.x * b.x < 0)
                axles_.emplace_back(static_cast<int>(a.x < 0 ? i : j), static_cast<int>(a.x < 0 ? j : i));
        }
}

// ---- input ----

void VehicleController::SetMode(DriveMode m) {
    // Setting the same mode again does not call the listener. mode_ is stored before the call, so
    // a listener reading driveMode() sees the new one.
    if (mode_ == m) return;
    mode_ = m;
    // A sleeping body is woken so that it can answer its new driver.
    if (rb_ && m != DriveMode::Parked) rb_->WakeUp();
    if (onDriveModeChanged) onDriveModeChanged(m);
}

void VehicleController::Park() { SetMode(DriveMode::Parked); }
void VehicleController::DriveByPlayer() { SetMode(DriveMode::Player); }
void VehicleController::DriveByAI() { SetMode(DriveMode::AI); }

void VehicleController::SetInputSource(std::function<VehicleInput()> source) {
    source_ = std::move(source);
    // Swapping one custom function for another leaves the mode at Custom, so the listener is not
    // called.
    SetMode(source_ ? DriveMode::Custom : DriveMode::Parked);
}

VehicleInput VehicleController::ReadInput() const {
    switch (mode_) {
        case DriveMode::Player: {
            const DrivingInput d = DrivingInputFeed::Get().Input();
            return {d.accelFwd, d.accelBack, d.steerAmount, d.shift, d.brake};
        }
        case DriveMode::AI:
            return aiInput_;
        case DriveMode::Custom:
            if (source_) return source_();
            break;
        case DriveMode::Parked:
            break;
    }
    // Reached when parked, or in Custom mode with no function: the brake is held and nothing else
    // is pressed.
    return VehicleInput{.brake = true};
}

// ---- motion ----

float VehicleController::forwardSpeed() const {
    if (!rb_) return 0;
    return glm::dot(rb_->velocity(), rb_->rotation() * vec3::forward);
}

float VehicleController::speed() const { return forwardSpeed() * 3.6f; }

void VehicleController::SetSpeed(float kmh) {
    if (!rb_) return;
    // Only an exact 0 also clears spin, revs and gear.
    if (kmh == 0) {
        rb_->SetVelocity(vec3::zero);
        rb_->SetAngularVelocity(vec3::zero);
        revs_ = 0;
        gear_ = 0;
        return;
    }
    const Vector3 v = rb_->velocity();
    const Vector3 fwd = rb_->rotation() * vec3::forward;
    // Sideways sliding is dropped while the vertical speed stays, so a falling car keeps falling.
    // 72 km/h becomes 20 m/s along the nose.
    rb_->SetVelocity(fwd * (kmh / 3.6f) + vec3::up * v.y);
}

// ---- visuals ----

void VehicleController::Update() {
    // Polled before the sleep check, so a player can get out of a vehicle whose body has come to
    // rest.
    PollDriver();
    // A sleeping body has not moved since its wheels were last placed.
    if (!rb_ || !rb_->IsSleeping()) {
        UpdateWheelVisuals();
        UpdateVisualsExtra(Time::deltaTime());
    }
    if (AudioSource* a = engineAudio.Get()) {
        // Pitch runs from 0.65 at idle to 1.9 at the red line, plus 0.1 while shift is held and
        // the vehicle is not parked.
        a->pitch = 0.65f + 1.25f * revs_ + (input_.shift && mode_ != DriveMode::Parked ? 0.1f : 0.f);
        a->volume = 0.35f + 0.4f * std::max(input_.accelFwd, input_.accelBack);
    }
}

void VehicleController::UpdateWheelVisuals() {
    // Wheel models hang from the root or from a part sitting at the root's origin (the bike's lean), so
    // the mount's local position serves either way.
    for (VehicleWheel& w : wheels) {
        GameObject* vis = w.visual.Get();
        if (!vis) continue;
        // Keeping spin within one turn preserves float precision on long drives.
        w.spin = std::fmod(w.spin, 360.f);
        Transform& t = vis->transform();
        // The mount is the position at full compression, so the unused travel hangs below it: with
        // 0.2 m of travel and 0.05 m compressed the wheel sits 0.15 m lower.
        t.SetLocalPosition(w.mount - vec3::up * (tuning.suspensionTravel - w.compression));
        // Spin is applied first and steering second, so the axle turns with the steering; the
        // other order would make a steered wheel wobble as it rolls.
        t.SetLocalRotation(AngleAxis(w.steerAngle, vec3::up) * AngleAxis(w.spin, vec3::right));
    }
}

}  // namespace sky::kit
