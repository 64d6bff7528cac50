#include "game/audio/sounds_setting.h"

#include "engine/core/engine.h"
#include "engine/store/prefs.h"
#include "engine/ui/selectable.h"
#include "game/core/prefs_keys.h"

namespace sky {

void SoundsSetting::Start() {
    mainmenuscipt_ = FindObjectOfType<MusicSwitch>();
    Toggle* toggle = Music.Get();
    if (!toggle) return;
    toggle->onValueChanged.RemoveAllListeners();
    // The listener holds a weak handle: once the menu is gone a tap does nothing.
    toggle->onValueChanged.AddListener([menu = mainmenuscipt_](bool on) {
        if (MusicSwitch* m = menu.Get()) m->ChangeMusicSettings(on);
    });
    toggle->SetIsOn(Prefs::GetInt(prefs_keys::Sound, 0) == 0);
}

}  // namespace sky
