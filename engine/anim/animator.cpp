/*
 * Setters reach a parameter through Param, which creates it on first use, while getters go through
 * Find, which leaves the map untouched.
 */
#include "engine/anim/animator.h"

namespace sky {

Animator::Value& Animator::Param(std::string_view name) {
    auto it = params_.find(std::string(name));
    if (it == params_.end()) it = params_.emplace(std::string(name), Value{}).first;
    return it->second;
}

const Animator::Value& Animator::Find(std::string_view name) const {
    // An unknown name reads as false, 0 and an unset trigger from this one shared default.
    static const Value kNone{};
    auto it = params_.find(std::string(name));
    return it == params_.end() ? kNone : it->second;
}

bool Animator::ConsumeTrigger(std::string_view name) {
    auto it = params_.find(std::string(name));
    if (it == params_.end() || !it->second.trigger) return false;
    it->second.trigger = false;
    return true;
}

void Animator::Rebind() {
    params_.clear();
    ++rebinds_;
}

}  // namespace sky
