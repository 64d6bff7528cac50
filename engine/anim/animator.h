#pragma once
// Animator parameters addressed by name. Game code sets them; a rig (the kit's character and vehicle
// poses) reads them each frame and poses its parts. A trigger stays set until a rig consumes it.
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/object.h"

namespace sky {

// The bone map of a model's rig that an animator drives; models built on the same rig share one.
struct Avatar {
    std::string name;
};

class Animator : public Behaviour {
public:
    void SetBool(std::string_view name, bool v) { Param(name).b = v; }
    void SetInteger(std::string_view name, int v) { Param(name).i = v; }
    void SetFloat(std::string_view name, float v) { Param(name).f = v; }
    void SetTrigger(std::string_view name) { Param(name).trigger = true; }
    void ResetTrigger(std::string_view name) { Param(name).trigger = false; }

    bool GetBool(std::string_view name) const { return Find(name).b; }
    int GetInteger(std::string_view name) const { return Find(name).i; }
    float GetFloat(std::string_view name) const { return Find(name).f; }
    bool IsTriggerSet(std::string_view name) const { return Find(name).trigger; }
    // Return whether the trigger was set, clearing it.
    bool ConsumeTrigger(std::string_view name);
    bool HasParameter(std::string_view name) const {
        return params_.find(std::string(name)) != params_.end();
    }

    // Back to the initial state: every parameter cleared, the rig told to restart its pose.
    void Rebind();
    // Bumped by Rebind so rigs can restart.
    unsigned rebindCount() const { return rebinds_; }

    float speed = 1;
    // The rig driven (not owned; the scene keeps its avatars for as long as its models).
    const Avatar* avatar = nullptr;
    // Whether the clips move the object (root motion). Rigs that pose parts only leave the object to its
    // motor either way; a controller that moves the object itself (the flying hero) turns it off.
    bool applyRootMotion = true;

private:
    struct Value {
        bool b = false;
        int i = 0;
        float f = 0;
        bool trigger = false;
    };
    Value& Param(std::string_view name);
    const Value& Find(std::string_view name) const;

    std::unordered_map<std::string, Value> params_;
    unsigned rebinds_ = 0;
};

}  // namespace sky
