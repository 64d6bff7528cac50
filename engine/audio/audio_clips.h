#pragma once
// Named clips. The built-in ones are synthesised in code the first time they are asked for and then
// kept for the life of the process (they never change, so the cache survives engine restarts);
// clips registered by a scene or a test are dropped by the statics reset.
//
// Built-ins: effects "button_click", "coin", "hit", "punch", "shot", "crash", "star", "ring",
// "typewriter", "shout", "death", "jump", "alert", "checkpoint", "rampage", and the guns' "gunshot",
// "misfire" and "reload"; stingers "level_complete" and "game_over"; looping music "music_menu" and
// "music_game" (stereo, with loop points).
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace sky {

class AudioClips {
public:
    // Return the clip of this name, making a built-in on first use (or waiting for a Preload that is
    // making it); nullptr and a log line when unknown. Safe from any thread.
    static AudioClipPtr Get(std::string_view name);
    // Start making these built-ins on a worker thread (a splash or loading screen calls this), so
    // the first Get does not stall a frame. Unknown and already made names are skipped.
    static void Preload(const std::vector<std::string>& names);
    // Add a clip under its own name, replacing a registered or built-in clip of that name.
    static void Register(AudioClipPtr clip);
    // Return the names of every built-in clip.
    static std::vector<std::string> BuiltInNames();
};

}  // namespace sky
