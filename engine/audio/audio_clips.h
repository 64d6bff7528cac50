#pragma once
// Named clips. The built-in ones are synthesised in code, on worker threads, from the first time they
// are asked for, and then kept for the life of the process (they never change, so the cache survives
// engine restarts); clips registered by a scene or a test are dropped by the statics reset.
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
    // Return the clip of this name; nullptr and a log line when unknown. Safe from any thread. A
    // built-in asked for the first time comes back at once as a promised clip (see AudioClip) whose
    // making is queued for the workers; whoever reads its samples first waits for them, or makes them
    // when no worker has started yet.
    static AudioClipPtr Get(std::string_view name);
    // Queue the making of these built-ins now (a splash or loading screen calls this), so they are
    // ready before anything asks. Unknown and already queued names are skipped.
    static void Preload(const std::vector<std::string>& names);
    // Add a clip under its own name, replacing a registered or built-in clip of that name.
    static void Register(AudioClipPtr clip);
    // Return the names of every built-in clip.
    static std::vector<std::string> BuiltInNames();
};

}  // namespace sky
