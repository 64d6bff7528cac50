#pragma once
// Tween components set up in scenes: each animates a value of its own object between `from` and
// `to`. Enabling the component plays it (unless playOnEnable is off); a Once tween that reaches the
// end of its direction disables itself and runs its onFinished listeners. PlayForward, PlayReverse
// and ResetToBeginning drive it from code (a gate that opens and closes, a panel that slides in and
// out). Disabling the component pauses it where it stands.
#include <functional>
#include <vector>

#include "engine/core/object.h"
#include "kit/tween/ease.h"
#include "kit/tween/timeline.h"

namespace sky::kit {

class TweenComponent : public Behaviour {
public:
    float duration = 1;  // seconds of one cycle
    float delay = 0;     // seconds before the first cycle starts (again after a reset)
    Ease ease = Ease::Linear;
    LoopType style = LoopType::Once;
    bool ignoreTimeScale = false;  // run on real time
    bool playOnEnable = true;      // enabling plays; otherwise only PlayForward/PlayReverse play
    std::vector<std::function<void()>> onFinished;  // run each time a Once tween reaches its end

    // Enable and play towards `to` from where it stands.
    void PlayForward() { Play(true); }
    // Enable and play towards `from` from where it stands.
    void PlayReverse() { Play(false); }
    void Play(bool forward);
    // Reverse the direction and play.
    void Toggle() { Play(!isForward()); }
    // Put the tween at the start of its direction (`from` forward, `to` in reverse) at once, and
    // wait the delay again before moving.
    void ResetToBeginning();
    // Apply linear progress f (0 = from, 1 = to) now, through the ease.
    void Sample(float f);

    // Linear progress 0..1 of the current cycle.
    float factor() const { return timeline_.Factor(); }
    bool isForward() const { return timeline_.direction > 0; }
    bool isPlaying() const { return playing_ && isActiveAndEnabled(); }

    void OnEnable() override;
    void Update() override;

protected:
    // Write the value at eased progress k (k may leave [0, 1] for overshooting eases).
    virtual void Apply(float k) = 0;

private:
    void Sync();

    Timeline timeline_;
    float delayLeft_ = 0;
    bool playing_ = false;
    bool begun_ = false;  // the delay of this run has been armed
};

// Moves the object: the anchored position of its RectTransform when it has one and worldSpace is
// off, otherwise its local (or world) position.
class PositionTween : public TweenComponent {
public:
    Vector3 from{0, 0, 0};
    Vector3 to{0, 0, 0};
    bool worldSpace = false;

protected:
    void Apply(float k) override;
};

// Turns the object's local rotation. Euler angles in degrees, interpolated per axis (so a wheel can
// spin 0 to 360); with quaternionLerp the shorter arc between the two rotations is taken instead.
class RotationTween : public TweenComponent {
public:
    Vector3 from{0, 0, 0};
    Vector3 to{0, 0, 0};
    bool quaternionLerp = false;

protected:
    void Apply(float k) override;
};

// Scales the object's local scale.
class ScaleTween : public TweenComponent {
public:
    Vector3 from{1, 1, 1};
    Vector3 to{1, 1, 1};

protected:
    void Apply(float k) override;
};

// Fades the object: its CanvasGroup's alpha when it has one, else its Image's or Text's colour
// alpha. The value stays within [0, 1].
class AlphaTween : public TweenComponent {
public:
    float from = 1;
    float to = 1;

protected:
    void Apply(float k) override;
};

}  // namespace sky::kit
