/*
 * Fires, misfires and reloads a gun on two shared values, the rounds left and the earliest time of
 * the next shot. Fire checks and updates both, and Reload resets both. OnStart has to run first to
 * fill the magazine: until then the count is 0 and a pull misfires.
 */
#include "game/characters/basic_launcher.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "game/characters/player_damage.h"

namespace sky {

void BasicLauncher::OnStart() {
    _nextShotTime = Time::time();
    _ammoCount = _magazineSize;
    if (!_audioSource) _audioSource = gameObject().AddComponent<AudioSource>();
}

PlayerDamage* BasicLauncher::Victim() {
    // The search is repeated only while the stored reference gives null, so a player who appears
    // later is still found.
    if (!victim_) victim_ = FindObjectOfType<PlayerDamage>();
    return victim_.Get();
}

void BasicLauncher::Fire() {
    const float now = Time::time();
    if (now < _nextShotTime) return;
    if (_ammoCount > 0 && ammo) {
        if (GameObject* muzzle = _muzzleTransform.Get())
            ammo->Spawn(muzzle, _ejectorTransform.Get(), _ejectorForce, _ejectorTorque, kSpread,
                        _audioSource.Get());
        --_ammoCount;
        if (Animator* a = _animator.Get()) a->SetTrigger(_fireAnimTriggerName);
        // Every live shot hurts the player, hit or miss: the gun stands for the policeman's aim.
        if (PlayerDamage* player = Victim()) player->Damage(PlayerDamage::kShotDamage);
    } else {
        MissFire();
    }
    // An empty pull sets the wait too, so the click repeats no faster than shots do.
    _nextShotTime = now + _shotDelay;
}

void BasicLauncher::MissFire() {
    if (AudioSource* src = _audioSource.Get(); src && _missfireSound) src->PlayOneShot(_missfireSound);
}

void BasicLauncher::Reload() {
    if (AudioSource* src = _audioSource.Get(); src && _reloadSound) src->PlayOneShot(_reloadSound);
    if (Animator* a = _animator.Get()) a->SetTrigger(_reloadAnimTriggerName);
    // Rounds left over are not added on top: with 5 of 20 left the count becomes 20, not 25.
    _ammoCount = _magazineSize;
    _nextShotTime = Time::time() + _reloadDelay;
}

}  // namespace sky
