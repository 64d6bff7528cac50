#include "scenes/city/desktop_driving_input.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "kit/vehicles/vehicle_controller.h"

namespace sky::city {

bool DesktopDrivingInput::isBound() const { return bound_ && kit::DrivingInputFeed::Get().IsBoundBy(*this); }

void DesktopDrivingInput::Awake() {
    kit::DrivingInputFeed& feed = kit::DrivingInputFeed::Get();
    if (feed.IsBound()) return;  // the game's controls are in charge
    feed.Bind(*this, {.read = [this] { return input(); }});
    bound_ = true;
}

void DesktopDrivingInput::OnDestroy() {
    if (isBound()) kit::DrivingInputFeed::Get().Unbind();
    bound_ = false;
}

kit::DrivingInput DesktopDrivingInput::input() const {
    kit::DrivingInput in = input_;
    in.driving = PlayerSeated() ? !leaving_ : requesting_;
    return in;
}

bool DesktopDrivingInput::PlayerSeated() const {
    GameObject* p = player.Get();
    if (!p) return false;
    Transform* parent = p->transform().parent();
    return parent && parent->gameObject().GetComponentInParent<kit::VehicleController>() != nullptr;
}

void DesktopDrivingInput::Update() {
    timer_ = std::max(0.f, timer_ - Time::deltaTime());
    if (!isBound()) {
        bound_ = false;  // replaced: the new binding owns the input from now on
        return;
    }
    if (!player)
        if (GameObject* p = FindWithTag("Player")) player = p;
    const bool seated = PlayerSeated();
    const float v = Input::GetAxisRaw("Vertical");
    input_.accelFwd = std::max(0.f, v);
    input_.accelBack = std::max(0.f, -v);
    input_.steerAmount = std::clamp(Input::GetAxis("Horizontal"), -1.f, 1.f);
    input_.brake = Input::GetKey(KeyCode::Space);
    input_.shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    input_.jump = false;  // on foot the character reads Space itself

    if (Input::GetKeyDown(KeyCode::F) && timer_ <= 0.f) {
        if (seated) {
            leaving_ = true;
        } else {
            requesting_ = true;
            requestAge_ = 0;
        }
        timer_ = lockout;
    }
    if (!seated) leaving_ = false;
    if (seated) requesting_ = false;
    if (requesting_) {
        // A press away from every door lapses, so walking up to a car later does not pull the player in.
        requestAge_ += Time::deltaTime();
        if (requestAge_ > requestTimeout) requesting_ = false;
    }
}

}  // namespace sky::city
