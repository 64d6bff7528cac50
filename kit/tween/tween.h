#pragma once
// Fluent tweens on the engine's tween system:
//
//   Tween::AnchoredPosition(rect, {0, 120}, 0.5f).SetDelay(0.2f).SetEase(Ease::OutBack);
//   Tween::Scale(go->transform(), {2, 2, 2}, 1.f).SetLoops(LoopType::PingPong).SetIgnoreTimeScale();
//   Tween::Float(this, 0, 100, 2.f, [this](float v) { shown = v; }).OnComplete([this] { Done(); });
//
// A Tween is a small handle (copy it freely); every call on a handle whose tween has ended or died
// with its target does nothing. The start value is read from the target when the delay is over,
// unless SetFrom fixed it.
#include <functional>

#include "kit/tween/tweener.h"

namespace sky {
class RectTransform;
class CanvasGroup;
class Image;
class Text;
}  // namespace sky

namespace sky::kit {

class Tween {
public:
    Tween() = default;
    explicit Tween(TweenId id) : id_(id) {}

    // ---- transforms (the tween dies with the transform's object) ----
    // World position.
    static Tween Position(Transform& t, const Vector3& to, float duration);
    static Tween LocalPosition(Transform& t, const Vector3& to, float duration);
    // World rotation along the shorter arc.
    static Tween Rotation(Transform& t, const Quaternion& to, float duration);
    static Tween LocalRotation(Transform& t, const Quaternion& to, float duration);
    // Local Euler angles in degrees, interpolated per axis, so (0, 0, 0) to (0, 720, 0) spins twice.
    static Tween LocalEulerAngles(Transform& t, const Vector3& to, float duration);
    static Tween Scale(Transform& t, const Vector3& to, float duration);

    // ---- UI (the tween dies with the component) ----
    static Tween AnchoredPosition(RectTransform& rect, const Vector2& to, float duration);
    // Anchored position with the local z.
    static Tween AnchoredPosition3D(RectTransform& rect, const Vector3& to, float duration);
    // Canvas-group alpha, kept within [0, 1] even when the ease overshoots.
    static Tween Alpha(CanvasGroup& group, float to, float duration);
    static Tween Alpha(Image& image, float to, float duration);
    static Tween Alpha(Text& text, float to, float duration);
    static Tween ImageColor(Image& image, const sky::Color& to, float duration);
    static Tween TextColor(Text& text, const sky::Color& to, float duration);

    // ---- anything else: `onValue` receives the value each frame; dies with `owner` if given ----
    static Tween Float(Object* owner, float from, float to, float duration,
                       std::function<void(float)> onValue);

    // ---- settings (chainable) ----
    Tween& SetDelay(float seconds);
    Tween& SetEase(Ease ease);
    // Repeat: `cycles` cycles in all, -1 for ever. LoopType::Once plays one cycle.
    Tween& SetLoops(LoopType loop, int cycles = -1);
    // Run on real time, so the tween moves while the time scale is 0 (pause menus).
    Tween& SetIgnoreTimeScale(bool ignore = true);
    // Keep the tween after it finished, for PlayBackward or Restart; Kill it when done with it.
    Tween& SetAutoKill(bool autoKill);
    Tween& SetDuration(float seconds);
    // Fix the start value; the overload must match the tween's kind of value (asserted; with the checks
    // compiled out a mismatch is logged and ignored). The same holds for SetTo.
    Tween& SetFrom(float from);
    Tween& SetFrom(const Vector2& from);
    Tween& SetFrom(const Vector3& from);
    Tween& SetFrom(const Quaternion& from);
    Tween& SetFrom(const sky::Color& from);
    // Change the end value.
    Tween& SetTo(float to);
    Tween& SetTo(const Vector2& to);
    Tween& SetTo(const Vector3& to);
    Tween& SetTo(const Quaternion& to);
    Tween& SetTo(const sky::Color& to);
    // Run `fn` each time playback reaches the end of its direction.
    Tween& OnComplete(std::function<void()> fn);

    // ---- playback ----
    Tween& Play();
    Tween& Pause();
    Tween& PlayForward();
    Tween& PlayBackward();
    // Back to the start value, wait the delay again, play forward.
    Tween& Restart();
    // Back to the start value, paused.
    Tween& Rewind();
    // Jump to the end value and run the end callbacks.
    void Complete();
    // Stop here; the target keeps its current value.
    void Kill();

    // ---- queries ----
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsBackward() const;
    float Elapsed() const;
    float Progress() const;
    TweenId id() const { return id_; }

private:
    TweenId id_;
};

}  // namespace sky::kit
