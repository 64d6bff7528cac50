#pragma once
// The weapon kit's launcher: the base a gun component derives from. The holder decides when to pull the
// trigger (Fire); the launcher decides whether a shot comes out and spawns it through its ammunition.
#include "engine/core/object.h"
#include "kit/weapons/ammunition.h"

namespace sky::kit {

class Launcher : public Behaviour {
public:
    // The ammunition template fired; empty: there is nothing to fire.
    AmmunitionPtr ammo;

    // Pull the trigger once. The base fires one bullet from this object's own placement through `ammo`
    // (no casing, no spread), its fire sound through this object's AudioSource when it has one.
    virtual void Fire();
    // Refill. The base has no magazine and does nothing.
    virtual void Reload() {}
    // The empty click. The base does nothing.
    virtual void MissFire() {}
    // The kit's start hook: runs once when the component starts, before its first update.
    virtual void OnStart() {}

    // Calls OnStart; derived launchers hook in there.
    void Start() final { OnStart(); }
};

}  // namespace sky::kit
