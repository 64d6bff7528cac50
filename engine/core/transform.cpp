/*
 * Keeps a tree of placements whose world matrix and rotation are cached. Setters change the local
 * values and call MarkDirty, which flags the subtree and tells observers; world getters go through
 * UpdateWorld, which brings the ancestors up to date before this transform. That order keeps the
 * rule the dirty walk relies on: below a dirty transform everything is dirty. World setters
 * convert to local values through the parent and then take the same path.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/object.h"

namespace sky {

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Transform* Transform::Find(std::string_view name) const {
    for (Transform* c : children_)
        if (c->gameObject().name() == name) return c;
    return nullptr;
}

Transform* Transform::FindDeep(std::string_view name) const {
    for (Transform* c : children_) {
        if (c->gameObject().name() == name) return c;
        // A child's whole subtree is searched before its next sibling, so a deep match under the
        // first child beats a direct second child.
        if (Transform* d = c->FindDeep(name)) return d;
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform& t) const {
    for (const Transform* p = this; p; p = p->parent_)
        if (p == &t) return true;
    return false;
}

void Transform::Detach() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    // Erasing keeps the order of the other siblings. The caller must mark this transform dirty
    // afterwards, as its cache still reflects the old parent.
    sib.erase(std::find(sib.begin(), sib.end(), this));
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
    // Read before Detach, while the old parent still defines them. Reading also cleans this
    // transform, so MarkDirty below walks its subtree.
    const Vector3 wp = position();
    const Quaternion wr = rotation();
    const Vector3 ws = lossyScale();
    Detach();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        if (parent_) {
            localPosition_ = parent_->InverseTransformPoint(wp);
            localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * wr);
            const Vector3 ps = parent_->lossyScale();
            // World scale 2 under a parent of scale 4 gives local 0.5. An axis where the parent's
            // scale is 0 gets 0 instead of a division by zero.
            localScale_ = Vector3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0,
                                  ps.z != 0 ? ws.z / ps.z : 0);
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    // Needed even when the world placement stays, because the cache must be rebuilt from the new
    // parent and local values.
    MarkDirty();
    gameObject_->OnParentChanged();
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(parent_->childCount() - 1);
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
    // Clamped after the removal: of 4 children 3 remain, so index 9 becomes 3, the end. Sibling
    // order does not affect placement, so nothing is marked dirty.
    const auto at = static_cast<std::ptrdiff_t>(std::clamp(index, 0, static_cast<int>(sib.size())));
    sib.insert(sib.begin() + at, this);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::MarkDirty() {
    // The changed transform always counts and tells; below it the walk goes only where it is clean.
    ++changeCount_;
    Notify();
    // Already dirty means everything below is dirty too, so the walk can stop.
    if (dirty_) return;
    dirty_ = true;
    for (Transform* c : children_) c->MarkSubtreeDirty();
}

void Transform::MarkSubtreeDirty() {
    // Dirty here means nobody read this transform since its last count, nor anything below it (reading
    // one brings its ancestors up to date first): the count already differs from what anyone saw.
    if (dirty_) return;
    dirty_ = true;
    ++changeCount_;
    Notify();
    for (Transform* c : children_) c->MarkSubtreeDirty();
}

void Transform::Notify() {
    // Index loop: an observer may only note the change, but it may be told of several of its records.
    for (size_t i = 0; i < observers_.size(); ++i)
        observers_[i].observer->OnTransformChanged(*this, observers_[i].tag);
}

void Transform::AddObserver(TransformObserver& o, void* tag) { observers_.push_back({&o, tag}); }

void Transform::RemoveObserver(TransformObserver& o, void* tag) {
    auto it = std::find_if(observers_.begin(), observers_.end(),
                           [&](const Observer& x) { return x.observer == &o && x.tag == tag; });
    // Removes one matching record, so a pair added twice must be removed twice. An unknown pair is
    // ignored.
    if (it != observers_.end()) observers_.erase(it);
}

void Transform::UpdateWorld() const {
    if (!dirty_) return;
    // Applied right to left: scale, rotate, translate. With scale 2, 90 degrees about Z and
    // position (5, 0, 0), the point (1, 0, 0) goes to (2, 0, 0), (0, 2, 0) and then (5, 2, 0).
    Matrix4 local = glm::translate(Matrix4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(Matrix4(1.f), localScale_);
    if (parent_) {
        // Recurses up to the first clean ancestor, so no clean transform is left under a dirty
        // one.
        world_ = parent_->localToWorldMatrix() * local;
        // Composed from quaternions rather than taken from the matrix, which also holds scale;
        // normalising stops rounding errors from building up down the tree.
        worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    MarkDirty();
}

const Matrix4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return world_;
}
Matrix4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

// Column 3 of the matrix holds the translation.
Vector3 Transform::position() const { return Vector3(localToWorldMatrix()[3]); }
Quaternion Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    // Multiplies the scales axis by axis and ignores rotation, so under a rotated parent with
    // uneven scale the result is only approximate.
    for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}
void Transform::SetRotation(const Quaternion& q) {
    // World rotation is parent * local, so the local one is inverse(parent) * world.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    // Both local values from the parent's placement, then one dirty walk for the pair.
    if (parent_) {
        localPosition_ = parent_->InverseTransformPoint(p);
        localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
    } else {
        localPosition_ = p;
        localRotation_ = glm::normalize(q);
    }
    MarkDirty();
}

void Transform::Translate(const Vector3& delta, Space space) {
    // A Self delta is turned but not scaled: a delta of length 1 moves 1 world unit even under a
    // parent of scale 3.
    SetPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::Rotate(const Vector3& e, Space space) {
    const Quaternion q = Euler(e);
    // Multiplying on the right turns about the transform's own axes, on the left about the
    // world's.
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
    const Quaternion q = AngleAxis(degrees, axis);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    const Quaternion q = AngleAxis(degrees, axis);
    // The offset from the point is turned and added back: from (3, 0, 0) around (1, 0, 0), 180
    // degrees about Y gives (-1, 0, 0). The rotation below turns by the same amount, so the same
    // side keeps facing the point.
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    const Vector3 d = target - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation is kept.
    if (glm::dot(d, d) < 1e-12f) return;
    SetRotation(LookRotation(d, worldUp));
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    // w = 1 lets the translation apply; the vector versions below use w = 0 to leave it out.
    return Vector3(localToWorldMatrix() * Vector4(p, 1));
}
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    // The inverse is worked out on each call; to convert many points, take worldToLocalMatrix()
    // once.
    return Vector3(glm::inverse(localToWorldMatrix()) * Vector4(p, 1));
}
Vector3 Transform::TransformVector(const Vector3& v) const {
    return Vector3(localToWorldMatrix() * Vector4(v, 0));
}
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    return Vector3(glm::inverse(localToWorldMatrix()) * Vector4(v, 0));
}

}  // namespace sky
