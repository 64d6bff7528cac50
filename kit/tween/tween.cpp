/*
 * Gives callers a small handle, an id, through which they create, set up, steer and query tweens
 * that live in the Tweener system. The transform factories pair a target with a TweenAccess, two
 * functions that read the property and write a mix of two values. Values of every kind travel as a
 * Vector4 with a TweenValue tag, so one description fits them all. Setters and most playback calls
 * return the handle itself, so they can be chained.
 */
#include "kit/tween/tween.h"

#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace sky::kit {
namespace {

// The fourth part is unused for a Vector3; Mix3 drops it again.
Vector4 Pack(const Vector3& v) { return {v.x, v.y, v.z, 0}; }
Vector4 Pack(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
// The factor may lie outside 0..1 when an ease overshoots: from 0 to 10 with k = 1.1 gives 0 *
// -0.1 + 10 * 1.1 = 11. Do not clamp it here, or back and elastic curves lose their swing.
Vector3 Mix3(const Vector4& a, const Vector4& b, float k) { return Vector3(a * (1.f - k) + b * k); }
// Sets the parts by name, because glm's quaternion constructor takes w first by default while Pack
// stores it last.
Quaternion UnpackQ(const Vector4& v) {
    Quaternion q;
    q.x = v.x, q.y = v.y, q.z = v.z, q.w = v.w;
    return q;
}
// Shorter-arc interpolation that also extrapolates for overshooting eases; exact at the ends.
Quaternion MixQ(const Vector4& a, const Vector4& b, float k) {
    if (k == 0.f) return UnpackQ(a);
    // Slerp flips the sign of one end to take the shorter arc, so at k = 1 it could return -b: the
    // same rotation, but not the same numbers as the target.
    if (k == 1.f) return UnpackQ(b);
    // Normalizing removes the drift in length that rounding and slerp's linear fallback for nearly
    // equal rotations bring in.
    return glm::normalize(glm::slerp(UnpackQ(a), UnpackQ(b), k));
}

// The cast checks nothing, so these accessors may be paired only with a target that was stored
// from a Transform pointer, as Make does.
Transform* T(void* p) { return static_cast<Transform*>(p); }

// In each pair the first function reads the current value and the second writes the mix of start a
// and end b at factor k. The lambdas capture nothing, so one constant pair serves all transforms.
constexpr TweenAccess kPosition{
    [](void* t, Vector4& v) { v = Pack(T(t)->position()); },
    [](void* t, const Vector4& a, const Vector4& b, float k) { T(t)->SetPosition(Mix3(a, b, k)); }};
constexpr TweenAccess kLocalPosition{
    [](void* t, Vector4& v) { v = Pack(T(t)->localPosition()); },
    [](void* t, const Vector4& a, const Vector4& b, float k) { T(t)->SetLocalPosition(Mix3(a, b, k)); }};
// Rotations go through MixQ, since mixing quaternion parts one by one would not turn at an even
// rate.
constexpr TweenAccess kRotation{
    [](void* t, Vector4& v) { v = Pack(T(t)->rotation()); },
    [](void* t, const Vector4& a, const Vector4& b, float k) { T(t)->SetRotation(MixQ(a, b, k)); }};
constexpr TweenAccess kLocalRotation{
    [](void* t, Vector4& v) { v = Pack(T(t)->localRotation()); },
    [](void* t, const Vector4& a, const Vector4& b, float k) { T(t)->SetLocalRotation(MixQ(a, b, k)); }};
// Angles are mixed as plain numbers, so this one can make whole turns: from 0 to 720 degrees it
// passes 360 at k = 0.5. As quaternions both ends would be the same rotation and nothing would
// move.
constexpr TweenAccess kLocalEuler{
    [](void* t, Vector4& v) { v = Pack(T(t)->localEulerAngles()); },
    [](void* t, const Vector4& a, const Vector4& b, float k) { T(t)->SetLocalEulerAngles(Mix3(a, b, k)); }};
constexpr TweenAccess kScale{
    [](void* t, Vector4& v) { v = Pack(T(t)->localScale()); },
    [](void* t, const Vector4& a, const Vector4& b, float k) { T(t)->SetLocalScale(Mix3(a, b, k)); }};

// Shared by the transform factories. The access pair and the value tag must agree on how the
// Vector4 is packed. Just the end value is filled in here; a caller who wants a certain start adds
// SetFrom.
Tween Make(Transform& t, const TweenAccess& access, TweenValue value, const Vector4& to, float duration) {
    TweenDesc d;
    d.owner = &t.gameObject();
    d.target = &t;
    d.access = access;
    d.value = value;
    d.to = to;
    d.duration = duration;
    return Tween(Tweener::Get().Add(std::move(d)));
}

}  // namespace

// ---- factories ----

Tween Tween::Position(Transform& t, const Vector3& to, float duration) {
    return Make(t, kPosition, TweenValue::Vector3, Pack(to), duration);
}
Tween Tween::LocalPosition(Transform& t, const Vector3& to, float duration) {
    return Make(t, kLocalPosition, TweenValue::Vector3, Pack(to), duration);
}
Tween Tween::Rotation(Transform& t, const Quaternion& to, float duration) {
    return Make(t, kRotation, TweenValue::Quaternion, Pack(to), duration);
}
Tween Tween::LocalRotation(Transform& t, const Quaternion& to, float duration) {
    return Make(t, kLocalRotation, TweenValue::Quaternion, Pack(to), duration);
}
Tween Tween::LocalEulerAngles(Transform& t, const Vector3& to, float duration) {
    return Make(t, kLocalEuler, TweenValue::Vector3, Pack(to), duration);
}
Tween Tween::Scale(Transform& t, const Vector3& to, float duration) {
    return Make(t, kScale, TweenValue::Vector3, Pack(to), duration);
}

// Has no target or access pair: values leave through onValue. With no property to read a start
// from, the start is given explicitly by SetFrom. That returns a reference to the local tw, but
// the return type is a value, so the caller receives a copy of the handle.
Tween Tween::Float(Object* owner, float from, float to, float duration, std::function<void(float)> onValue) {
    TweenDesc d;
    d.owner = owner;
    d.value = TweenValue::Float;
    d.to = {to, 0, 0, 0};
    d.duration = duration;
    d.onValue = std::move(onValue);
    Tween tw(Tweener::Get().Add(std::move(d)));
    return tw.SetFrom(from);
}

// ---- settings ----

Tween& Tween::SetDelay(float seconds) {
    Tweener::Get().SetDelay(id_, seconds);
    return *this;
}
Tween& Tween::SetEase(Ease ease) {
    Tweener::Get().SetEase(id_, ease);
    return *this;
}
Tween& Tween::SetLoops(LoopType loop, int cycles) {
    Tweener::Get().SetLoops(id_, loop, cycles);
    return *this;
}
Tween& Tween::SetIgnoreTimeScale(bool ignore) {
    Tweener::Get().SetIgnoreTimeScale(id_, ignore);
    return *this;
}
Tween& Tween::SetAutoKill(bool autoKill) {
    Tweener::Get().SetAutoKill(id_, autoKill);
    return *this;
}
Tween& Tween::SetDuration(float seconds) {
    Tweener::Get().SetDuration(id_, seconds);
    return *this;
}
Tween& Tween::SetFrom(float from) {
    // The tag goes along because the four numbers alone do not tell a float from a vector or a
    // colour. Unused parts are zero.
    Tweener::Get().SetFrom(id_, TweenValue::Float, {from, 0, 0, 0});
    return *this;
}
Tween& Tween::SetFrom(const Vector2& from) {
    Tweener::Get().SetFrom(id_, TweenValue::Vector2, {from.x, from.y, 0, 0});
    return *this;
}
Tween& Tween::SetFrom(const Vector3& from) {
    Tweener::Get().SetFrom(id_, TweenValue::Vector3, Pack(from));
    return *this;
}
Tween& Tween::SetFrom(const Quaternion& from) {
    Tweener::Get().SetFrom(id_, TweenValue::Quaternion, Pack(from));
    return *this;
}
Tween& Tween::SetFrom(const sky::Color& from) {
    // A colour fills all four parts, alpha in the last, so transparency is passed along as well.
    Tweener::Get().SetFrom(id_, TweenValue::Color, {from.r, from.g, from.b, from.a});
    return *this;
}
Tween& Tween::SetTo(float to) {
    Tweener::Get().SetTo(id_, TweenValue::Float, {to, 0, 0, 0});
    return *this;
}
Tween& Tween::SetTo(const Vector2& to) {
    Tweener::Get().SetTo(id_, TweenValue::Vector2, {to.x, to.y, 0, 0});
    return *this;
}
Tween& Tween::SetTo(const Vector3& to) {
    Tweener::Get().SetTo(id_, TweenValue::Vector3, Pack(to));
    return *this;
}
Tween& Tween::SetTo(const Quaternion& to) {
    Tweener::Get().SetTo(id_, TweenValue::Quaternion, Pack(to));
    return *this;
}
Tween& Tween::SetTo(const sky::Color& to) {
    Tweener::Get().SetTo(id_, TweenValue::Color, {to.r, to.g, to.b, to.a});
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    Tweener::Get().OnComplete(id_, std::move(fn));
    return *this;
}

// ---- playback ----

Tween& Tween::Play() {
    // Playback calls pass on nothing but the id, so copies of a handle steer the same tween.
    Tweener::Get().Play(id_);
    return *this;
}
Tween& Tween::Pause() {
    Tweener::Get().Pause(id_);
    return *this;
}
Tween& Tween::PlayForward() {
    Tweener::Get().PlayForward(id_);
    return *this;
}
Tween& Tween::PlayBackward() {
    Tweener::Get().PlayBackward(id_);
    return *this;
}
Tween& Tween::Restart() {
    Tweener::Get().Restart(id_);
    return *this;
}
Tween& Tween::Rewind() {
    Tweener::Get().Rewind(id_);
    return *this;
}
// Complete and Kill return nothing, so they can only stand at the end of a chain.
void Tween::Complete() { Tweener::Get().Complete(id_); }
void Tween::Kill() { Tweener::Get().Kill(id_); }

// ---- queries ----

bool Tween::IsActive() const {
    // Looks up the engine and the system without assuming that either exists, so a handle kept
    // past engine shutdown can still be asked and answers false.
    const Tweener* t = Engine::TryGet() ? Engine::Get().FindSystem<Tweener>() : nullptr;
    return t && t->IsActive(id_);
}
// IsActive comes first in this and the following queries, so Tweener::Get() is not reached when
// there is no engine or system.
bool Tween::IsPlaying() const { return IsActive() && Tweener::Get().IsPlaying(id_); }
bool Tween::IsBackward() const { return IsActive() && Tweener::Get().IsBackward(id_); }
float Tween::Elapsed() const { return IsActive() ? Tweener::Get().Elapsed(id_) : 0.f; }
// A tween that is gone reads 0, the same as one that has not started; use IsActive to tell them
// apart.
float Tween::Progress() const { return IsActive() ? Tweener::Get().Progress(id_) : 0.f; }

}  // namespace sky::kit
