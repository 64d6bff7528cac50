#include "kit/vehicles/rotor.h"

#include <cmath>

#include "engine/core/time.h"

namespace sky::kit {

void Rotor::Awake() { rest_ = transform().localRotation(); }

void Rotor::Update() {
    const float len = glm::length(axis);
    if (len > 1e-6f) {
        // Kept in one turn so a rotor left running all day keeps its float precision.
        angle_ = std::fmod(angle_ + rotorSpeed * Time::deltaTime(), 360.f);
        if (angle_ < 0) angle_ += 360.f;
        transform().SetLocalRotation(rest_ * AngleAxis(angle_, axis / len));
    }
    ShowBlur(std::abs(rotorSpeed) > blurSpeed);
}

void Rotor::ShowBlur(bool on) {
    if (blurShown_ == static_cast<int>(on)) return;
    blurShown_ = static_cast<int>(on);
    if (GameObject* b = blurred.Get()) b->SetActive(on);
    if (GameObject* b = blades.Get()) b->SetActive(!on);
}

}  // namespace sky::kit
