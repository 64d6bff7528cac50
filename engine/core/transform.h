#pragma once
// Placement of a GameObject: local position, rotation and scale under an optional parent.
// World values are cached and recomputed lazily when something above changed.
//
// Dirty walk: a change marks this transform and its descendants dirty, stopping at any that is dirty
// already (everything below a dirty transform is dirty too), so a change costs one walk of what is
// clean below it. Observers hear of the transforms the walk reaches.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace sky {

class GameObject;
class Transform;

enum class Space { Self, World };

// Told when an observed transform's world placement may have changed (it or an ancestor was set or
// re-parented) or its object's layer changed. Called from inside the setter: note the change, touch
// no transform. Until the observer reads the transform again (any world getter or changeCount()),
// further changes of it may go unreported: the dirty walk stops at transforms nobody looked at since.
class TransformObserver {
public:
    virtual ~TransformObserver() = default;
    virtual void OnTransformChanged(Transform& t, void* tag) = 0;
};

class Transform {
public:
    explicit Transform(GameObject& owner) : gameObject_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *gameObject_; }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // Return the top-most ancestor (this transform when it has no parent).
    Transform& root();
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
    // Return the first direct child whose object is named `name`, or nullptr.
    Transform* Find(std::string_view name) const;
    // Return the first descendant (depth first) whose object is named `name`, or nullptr.
    Transform* FindDeep(std::string_view name) const;
    // Re-parent; worldPositionStays keeps the world placement, otherwise the local values are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    // Return true when `t` is this transform or one of its ancestors.
    bool IsChildOf(const Transform& t) const;
    // Move this transform to the end of its parent's children (UI: drawn last, over its siblings).
    void SetAsLastSibling();
    // Move this transform to the front of its parent's children (UI: drawn first, beneath its siblings).
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    // Move this transform to place `index` among its parent's children, clamped to 0..childCount()-1;
    // the others keep their order. No effect without a parent.
    void SetSiblingIndex(int index);
    int GetSiblingIndex() const;

    // Local values.
    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    Vector3 localEulerAngles() const { return EulerAngles(localRotation_); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Euler(e)); }

    // World values.
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 eulerAngles() const { return EulerAngles(rotation()); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Euler(e)); }
    // Return the local-to-world matrix.
    const Matrix4& localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const;

    // Axes of the world rotation.
    Vector3 forward() const { return rotation() * vec3::forward; }
    Vector3 right() const { return rotation() * vec3::right; }
    Vector3 up() const { return rotation() * vec3::up; }
    // Turn so that +Z points along `dir`.
    void SetForward(const Vector3& dir) { SetRotation(LookRotation(dir, vec3::up)); }

    // Movement.
    void Translate(const Vector3& delta, Space space = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    // Turn so that forward points at `target` and up is as close to `worldUp` as possible.
    void LookAt(const Vector3& target, const Vector3& worldUp = vec3::up);
    void LookAt(const Transform& target, const Vector3& worldUp = vec3::up) {
        LookAt(target.position(), worldUp);
    }

    // Conversions between local and world space.
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    // Rotate a direction (scale ignored).
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
    // Transform a vector (scale applied, position ignored).
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformVector(const Vector3& v) const;

    // Return a counter that moves on every change of this transform's world placement, for caches
    // (culling bounds, batches) that compare it with the value they saw. Reading it brings the world
    // placement up to date, so a change made after the read is always counted.
    uint32_t changeCount() const {
        UpdateWorld();
        return changeCount_;
    }

    // Tell `o` of every change (see TransformObserver), with `tag` to say which of its records it is.
    // A pair added twice is told twice; the observer removes itself before it or this transform goes.
    void AddObserver(TransformObserver& o, void* tag);
    void RemoveObserver(TransformObserver& o, void* tag);

private:
    friend class GameObject;
    friend class Engine;
    struct Observer {
        TransformObserver* observer;
        void* tag;
    };
    void MarkDirty();
    void MarkSubtreeDirty();
    void Notify();
    void Detach();
    void UpdateWorld() const;

    GameObject* gameObject_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    mutable Matrix4 world_{1.f};
    mutable Quaternion worldRotation_{1, 0, 0, 0};
    mutable bool dirty_ = false;
    uint32_t changeCount_ = 0;
    std::vector<Observer> observers_;
};

}  // namespace sky
