#pragma once
// The built-in clips, each made on demand by AudioClips::Get. Engine-internal.
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace sky::cliplib {

// Return a freshly synthesised built-in clip, or nullptr when `name` is not one.
AudioClipPtr MakeEffect(std::string_view name);
AudioClipPtr MakeMusic(std::string_view name);

}  // namespace sky::cliplib
