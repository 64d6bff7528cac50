#include "game/missions/pick_up_script.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "game/audio/sound_controller.h"
#include "game/core/names.h"
#include "game/level/constant.h"

namespace sky {

void PickUp_Script::Awake() { sC = SoundController::Find(); }

void PickUp_Script::OnTriggerEnter(Collider& other) {
    // Destruction waits for the end of the frame: a second contact in the same frame must not pay again.
    if (gameObject().isDestroying()) return;
    const std::string& rootTag = other.transform().root().gameObject().tag();
    if (rootTag != tags::Player && rootTag != tags::Driving && rootTag != tags::Biker) {
        // The earliest of several scheduled destructions wins; the engine just runs the first one due.
        Destroy(gameObject(), kExpireDelay);
        return;
    }
    if (auto* sparkle = gameObject().GetComponentInChildren<ParticleSystem>()) sparkle->Restart();
    LogDebug("Pick Up Destroy");
    cash = Random::Range(kMinCash, kMaxCash);
    Constant::AddCash(cash);
    if (Constant::isSoundOn() && sC) sC->PickUpSound();
    Destroy(gameObject());
}

}  // namespace sky
