#include "engine/audio/audio_clips.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "engine/audio/clip_library.h"
#include "engine/core/log.h"
#include "engine/core/prepared.h"
#include "engine/core/statics.h"

namespace sky {
namespace {
const char* const kBuiltIns[] = {
    "button_click", "coin",       "hit",        "punch",          "shot",      "crash",
    "star",         "ring",       "typewriter", "shout",          "death",     "jump",
    "alert",        "checkpoint", "rampage",    "level_complete", "game_over", "music_menu",
    "music_game",   "gunshot",    "misfire",    "reload",
};

struct Registry {
    std::mutex mutex;
    // A built-in is entered as a promised clip when its making is asked for, so a second caller gets
    // the same clip instead of making it again.
    std::map<std::string, AudioClipPtr, std::less<>> builtIn;
    std::map<std::string, AudioClipPtr, std::less<>> registered;

    // Enter a promised clip for `name` and queue its making on the background workers; whoever needs
    // the clip first and finds it not started makes it there (a clip played at once never waits
    // behind the queue). Needs the lock.
    AudioClipPtr Promise(std::string_view name) {
        auto made = std::make_shared<Prepared<AudioClipPtr>>([n = std::string(name)] {
            AudioClipPtr c = cliplib::MakeEffect(n);
            return c ? c : cliplib::MakeMusic(n);
        });
        made->Start();
        AudioClipPtr clip = std::make_shared<AudioClip>(std::string(name), [made] { return made->Take(); });
        builtIn.emplace(std::string(name), clip);
        return clip;
    }
};

Registry& Reg() {
    static Registry r;
    return r;
}

bool IsBuiltIn(std::string_view name) {
    return std::find(std::begin(kBuiltIns), std::end(kBuiltIns), name) != std::end(kBuiltIns);
}
}  // namespace

SKY_STATIC_RESET {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    r.registered.clear();
}

AudioClipPtr AudioClips::Get(std::string_view name) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    if (auto it = r.registered.find(name); it != r.registered.end()) return it->second;
    if (auto it = r.builtIn.find(name); it != r.builtIn.end()) return it->second;
    if (IsBuiltIn(name)) return r.Promise(name);
    Log("Audio clip '", name, "' does not exist");
    return nullptr;
}

void AudioClips::Preload(const std::vector<std::string>& names) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    for (const std::string& n : names)
        if (IsBuiltIn(n) && !r.builtIn.contains(n)) r.Promise(n);
}

void AudioClips::Register(AudioClipPtr clip) {
    if (!clip) return;
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    r.registered[clip->name()] = std::move(clip);
}

std::vector<std::string> AudioClips::BuiltInNames() { return {std::begin(kBuiltIns), std::end(kBuiltIns)}; }

}  // namespace sky
