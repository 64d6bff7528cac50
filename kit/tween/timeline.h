#pragma once
// The playhead shared by the tween system and the tween components: where a tween stands on its
// timeline of one or more cycles, which way it plays, and when it has reached the end.
#include <cstdint>

namespace sky::kit {

enum class LoopType : uint8_t {
    Once,      // play one cycle and stop
    Loop,      // restart from the beginning after each cycle
    PingPong,  // every other cycle plays backwards
};

struct Timeline {
    float duration = 1;  // seconds of one cycle; 0 or less completes on the first step
    LoopType loop = LoopType::Once;
    int cycles = -1;       // cycles of Loop and PingPong; -1 repeats for ever (Once plays 1)
    double elapsed = 0;    // seconds into the whole timeline, 0 .. Total()
    int8_t direction = 1;  // +1 forward, -1 backward

    // Return the length of the whole timeline in seconds (infinite for endless loops).
    double Total() const;
    // Return true when the playhead sits at the end of its playing direction.
    bool AtEnd() const;
    // Move the playhead `dt` seconds in its direction; return true when it reaches the end of that
    // direction (it then stays there).
    bool Advance(double dt);
    // Return the linear progress within the current cycle, 0..1, already mirrored for ping-pong.
    float Factor() const;
    // Put the playhead at the start of its playing direction (0 forward, the end backward).
    void Rewind();
    // Put the playhead at linear progress f (0..1) of the first cycle.
    void Seek(float f);
    // Return the number of cycles the timeline plays (0 for endless loops).
    int CycleCount() const;
};

}  // namespace sky::kit
