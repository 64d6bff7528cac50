#pragma once
// Weak handles to scene objects. A Ref reads empty once its target is destroyed, so game code can
// ask "does X still exist" every frame instead of keeping raw pointers across frames.
#include <cstdint>
#include <type_traits>

#include "engine/core/assert.h"

namespace sky {

// Shared between an object and the Refs that point at it; outlives the object while Refs remain.
struct LifeToken {
    uint32_t weak = 0;
    bool alive = true;
};

// Base of everything a Ref can point at (GameObject and Component).
class Object {
public:
    Object() : token_(new LifeToken) {}
    virtual ~Object() {
        token_->alive = false;
        if (token_->weak == 0) delete token_;
    }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Return the token that Refs share.
    LifeToken* lifeToken() const { return token_; }

private:
    LifeToken* token_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    Ref(T& p) { Reset(&p); }
    Ref(const Ref& o) : ptr_(o.ptr_), token_(o.token_) { Retain(); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) {
        if (U* p = o.Get()) Reset(static_cast<T*>(p));
    }
    Ref(Ref&& o) noexcept : ptr_(o.ptr_), token_(o.token_) { o.ptr_ = nullptr, o.token_ = nullptr; }
    ~Ref() { Release(); }
    Ref& operator=(const Ref& o) {
        if (this != &o) {
            Release();
            ptr_ = o.ptr_;
            token_ = o.token_;
            Retain();
        }
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) {
            Release();
            ptr_ = o.ptr_, token_ = o.token_;
            o.ptr_ = nullptr, o.token_ = nullptr;
        }
        return *this;
    }
    Ref& operator=(T* p) {
        Reset(p);
        return *this;
    }

    // Return the target, or nullptr once it was destroyed (or was never set).
    T* Get() const { return token_ && token_->alive ? ptr_ : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    // Return the target; asserts that it still exists (test the Ref first where it may be gone).
    T* operator->() const {
        T* p = Get();
        SKY_ASSERT(p, "dereferencing an empty Ref");
        return p;
    }
    T& operator*() const { return *operator->(); }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    void Reset(T* p = nullptr) {
        Release();
        ptr_ = p;
        token_ = p ? static_cast<const Object*>(p)->lifeToken() : nullptr;
        Retain();
    }

private:
    void Retain() {
        if (token_) ++token_->weak;
    }
    void Release() {
        if (token_ && --token_->weak == 0 && !token_->alive) delete token_;
        ptr_ = nullptr;
        token_ = nullptr;
    }
    T* ptr_ = nullptr;
    LifeToken* token_ = nullptr;
};

}  // namespace sky
