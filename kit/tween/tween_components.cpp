/*
 * Runs a scene tween: Update spends the delay, advances the timeline, shapes its factor with the
 * ease and hands the result to the subclass's Apply, which writes it to the object. The public
 * settings are copied into the timeline by Sync before each use, so edits made during play count
 * from the next step.
 */
#include "kit/tween/tween_components.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace sky::kit {

// ---- TweenComponent ----

void TweenComponent::Sync() {
    timeline_.duration = duration;
    timeline_.loop = style;
    timeline_.cycles = -1;
}

// begun_ lets only the first enable arm the delay; a later one resumes what was left of it.
void TweenComponent::OnEnable() {
    if (playOnEnable) playing_ = true;
    if (!begun_) {
        begun_ = true;
        delayLeft_ = std::max(0.f, delay);
    }
}

void TweenComponent::Update() {
    if (!playing_) return;
    const TimeState& time = Engine::Get().time();
    double dt = ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime;
    if (delayLeft_ > 0) {
        if (dt < delayLeft_) {
            delayLeft_ -= static_cast<float>(dt);
            return;
        }
        // With 0.05 s of delay left and a 0.08 s frame, 0.03 s goes to the timeline.
        dt -= delayLeft_;
        delayLeft_ = 0;
    }
    Sync();
    const bool done = timeline_.Advance(dt);
    Apply(Evaluate(ease, timeline_.Factor()));
    if (!done) return;
    // Stop before the listeners run; otherwise a PlayReverse called by one of them would be undone
    // here.
    playing_ = false;
    SetEnabled(false);
    // A listener may play the tween again or edit the list.
    const auto listeners = onFinished;
    for (const auto& fn : listeners)
        if (fn) fn();
}

void TweenComponent::Play(bool forward) {
    Sync();
    timeline_.direction = forward ? 1 : -1;
    SetEnabled(true);
    playing_ = true;
}

void TweenComponent::ResetToBeginning() {
    Sync();
    timeline_.Rewind();
    begun_ = true;
    delayLeft_ = std::max(0.f, delay);
    Apply(Evaluate(ease, timeline_.Factor()));
}

void TweenComponent::Sample(float f) {
    Sync();
    timeline_.Seek(f);
    Apply(Evaluate(ease, timeline_.Factor()));
}

// ---- PositionTween, RotationTween, ScaleTween ----

void PositionTween::Apply(float k) {
    const Vector3 p = glm::mix(from, to, k);
    Transform& t = transform();
    if (worldSpace) {
        t.SetPosition(p);
        return;
    }
    if (RectTransform* rect = RectTransform::Find(gameObject())) {
        // z first, keeping x and y, so the rectangle does not take it for a move of its own.
        const Vector3 local = t.localPosition();
        if (local.z != p.z) t.SetLocalPosition({local.x, local.y, p.z});
        rect->SetAnchoredPosition({p.x, p.y});
        return;
    }
    t.SetLocalPosition(p);
}

void RotationTween::Apply(float k) {
    Transform& t = transform();
    if (quaternionLerp) {
        const Quaternion a = Euler(from), b = Euler(to);
        // The ends return the exact rotations, free of slerp rounding.
        t.SetLocalRotation(k == 1.f ? b : k == 0.f ? a : glm::normalize(glm::slerp(a, b, k)));
        return;
    }
    t.SetLocalEulerAngles(glm::mix(from, to, k));
}

void ScaleTween::Apply(float k) { transform().SetLocalScale(glm::mix(from, to, k)); }

// ---- AlphaTween ----

void AlphaTween::Apply(float k) {
    const float a = std::clamp(from * (1.f - k) + to * k, 0.f, 1.f);
    // The CanvasGroup wins over a Graphic; with neither, nothing is written.
    if (auto* group = GetComponent<CanvasGroup>()) {
        group->alpha = a;
    } else if (auto* graphic = GetComponent<Graphic>()) {
        graphic->color.a = a;
    }
}

}  // namespace sky::kit
