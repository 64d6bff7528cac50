#pragma once
// BasicLauncher: the policemen's gun, a magazine-fed launcher on the weapon kit's base.
//
// Fire() is one pull of the trigger, at most one every `_shotDelay` seconds of game time (a pull sooner
// does nothing at all). With rounds in the magazine and ammunition set it spends a round: the kit spawns
// the bullet at the muzzle (with a casing, the flash and the fire sound; no muzzle: no visible bullet),
// the animator's fire trigger is set and the scene's PlayerDamage loses 2 hit points, whether or not the
// bullet hits. Otherwise it misfires (the empty click). Reload() refills the magazine and holds the next
// shot for `_reloadDelay` seconds; no game code calls it, so each gun fires `_magazineSize` live shots.
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/ref.h"
#include "kit/weapons/launcher.h"

namespace sky {

class Animator;
class AudioSource;
class PlayerDamage;

class BasicLauncher : public kit::Launcher {
public:
    // Degrees of random turn the kit gives each bullet.
    static constexpr float kSpread = 2.f;

    float _nextShotTime = 0;            // earliest game time of the next shot; the game time at start
    int _ammoCount = 0;                 // rounds left; `_magazineSize` at start
    float _shotDelay = 0.1f;            // seconds between shots
    float _reloadDelay = 1;             // seconds after a reload before the next shot
    int _magazineSize = 20;             // rounds per magazine
    Ref<GameObject> _ejectorTransform;  // scene: where casings leave the gun
    Ref<GameObject> _muzzleTransform;   // scene: where bullets and the flash appear
    AudioClipPtr _reloadSound;          // scene
    AudioClipPtr _missfireSound;        // scene: an empty or unloaded pull
    float _ejectorForce = 100;          // passed to the kit's casing ejection
    float _ejectorTorque = 100;
    Ref<AudioSource> _audioSource;  // scene, else added at start
    Ref<Animator> _animator;        // scene, may be empty: the gun's or its holder's
    std::string _fireAnimTriggerName = "Fire";
    std::string _reloadAnimTriggerName = "Reload";

    void Fire() override;
    void Reload() override;
    void MissFire() override;
    void OnStart() override;

private:
    PlayerDamage* Victim();

    Ref<PlayerDamage> victim_;
};

}  // namespace sky
