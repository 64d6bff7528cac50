#pragma once
// The one idiom for a component that names an `Instance`: a weak reference that the first live
// component claims (in Awake, OnEnable or Start, as its behaviour says) and that reads empty once that
// component is destroyed, so the next one can claim it. A second live component does not steal it.
//
// Being weak, it needs no reset between engines: every component dies with its engine, and the
// reference reads empty from then on. Only the main thread touches it.
#include "engine/core/ref.h"

namespace sky {

template <class T>
class InstanceRef {
public:
    InstanceRef() = default;
    InstanceRef(const InstanceRef&) = delete;
    InstanceRef& operator=(const InstanceRef&) = delete;

    // Claim the role for `candidate` unless a live component holds it. Return true when `candidate`
    // holds it afterwards (it claimed it now or earlier).
    bool Claim(T& candidate) {
        if (!ref_) ref_ = &candidate;
        return ref_.Get() == &candidate;
    }
    // Hand the role to `candidate`, whoever held it: for roles that follow the newest component.
    void Take(T& candidate) { ref_ = &candidate; }
    // Give the role up if `holder` holds it (from OnDestroy, so it reads empty at once).
    void Release(const T& holder) {
        if (ref_.Get() == &holder) ref_.Reset();
    }

    // Return the holder, or nullptr when there is none.
    T* Get() const { return ref_.Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return ref_.operator->(); }
    T& operator*() const { return *ref_; }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    Ref<T> ref_;
};

}  // namespace sky
