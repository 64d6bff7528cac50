#include "scenes/city/desktop_driving_input.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "kit/vehicles/vehicle_controller.h"

namespace sky::city {
namespace {

// The binding put into the hook. Its type tells ours apart from anyone else's binding.
struct Feed {
    Ref<DesktopDrivingInput> source;
    kit::DrivingInput operator()() const {
        const DesktopDrivingInput* d = source.Get();
        return d ? d->input() : kit::DrivingInput{};  // seated by anyone, the player stays until F
    }
};

}  // namespace

bool DesktopDrivingInput::isBound() const {
    if (!bound_) return false;
    const Feed* f = kit::hooks().drivingInput.target<Feed>();
    return f && f->source.Get() == this;
}

void DesktopDrivingInput::Awake() {
    if (kit::hooks().drivingInput) return;  // the game's controls are in charge
    kit::hooks().drivingInput = Feed{Ref<DesktopDrivingInput>(this)};
    bound_ = true;
}

void DesktopDrivingInput::OnDestroy() {
    if (isBound()) kit::hooks().drivingInput = nullptr;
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
