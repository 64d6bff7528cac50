#pragma once
// The rewarded-video handler type and the subscription list of the ads manager.
//
// A subscription is a (subscriber, handler) pair: the component that asked for the video and its member
// that takes the SDK's placement record. The list keeps the order of registration and may hold the same
// pair more than once; removing takes out the last registered occurrence.
//
//   ads->onRewardedVideoCallBack += OnRewardedVideoCallBack(this, &MainMenuScript::Instance_OnItemPurchased);
//   ads->onRewardedVideoCallBack -= OnRewardedVideoCallBack(this, &MainMenuScript::Instance_OnItemPurchased);
#include <array>
#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

#include "engine/core/ref.h"
#include "kit/ads/ad_sdk.h"

namespace sky {

class OnRewardedVideoCallBack {
public:
    using HandlerKey = std::array<unsigned char, 16>;

    OnRewardedVideoCallBack() = default;
    template <class T>
    OnRewardedVideoCallBack(T* subscriber, void (T::*handler)(const AdPlacement&));

    // Return true when the subscriber still exists.
    bool alive() const { return static_cast<bool>(subscriber_); }
    const Object* subscriber() const { return identity_; }
    // Call the handler; return false (calling nothing) once the subscriber is gone.
    bool Invoke(const AdPlacement& placement) const;
    // Same subscriber object and same handler. A gone subscriber never equals a live one, even when a new
    // object took its address.
    bool operator==(const OnRewardedVideoCallBack& o) const {
        return identity_ == o.identity_ && key_ == o.key_ && alive() == o.alive();
    }

private:
    template <class T>
    static HandlerKey KeyOf(void (T::*handler)(const AdPlacement&));

    Ref<Object> subscriber_;
    const Object* identity_ = nullptr;
    HandlerKey key_{};
    std::function<void(const AdPlacement&)> call_;
};

class RewardedVideoCallBackList {
public:
    // Append a subscription.
    void Add(const OnRewardedVideoCallBack& cb) { list_.push_back(cb); }
    // Remove the last registered occurrence of the pair; return false when there is none.
    bool Remove(const OnRewardedVideoCallBack& cb);
    RewardedVideoCallBackList& operator+=(const OnRewardedVideoCallBack& cb) {
        Add(cb);
        return *this;
    }
    RewardedVideoCallBackList& operator-=(const OnRewardedVideoCallBack& cb) {
        Remove(cb);
        return *this;
    }

    size_t size() const { return list_.size(); }
    bool empty() const { return list_.empty(); }
    // Return how many times the pair is registered.
    int Count(const OnRewardedVideoCallBack& cb) const;
    // Return the subscriptions in registration order (a copy is what a notification walks).
    const std::vector<OnRewardedVideoCallBack>& items() const { return list_; }
    // Drop the subscriptions whose subscriber was destroyed; return how many went.
    size_t DropDead();
    void Clear() { list_.clear(); }

private:
    std::vector<OnRewardedVideoCallBack> list_;
};

// ---- templates ----

template <class T>
OnRewardedVideoCallBack::HandlerKey OnRewardedVideoCallBack::KeyOf(void (T::*handler)(const AdPlacement&)) {
    static_assert(sizeof(handler) <= sizeof(HandlerKey));
    HandlerKey k{};
    std::memcpy(k.data(), &handler, sizeof(handler));
    return k;
}

template <class T>
OnRewardedVideoCallBack::OnRewardedVideoCallBack(T* subscriber, void (T::*handler)(const AdPlacement&))
    : subscriber_(static_cast<Object*>(subscriber)),
      identity_(static_cast<const Object*>(subscriber)),
      key_(KeyOf(handler)),
      call_([subscriber, handler](const AdPlacement& p) { (subscriber->*handler)(p); }) {
    static_assert(std::is_base_of_v<Object, T>, "a subscriber is a scene object or component");
}

}  // namespace sky
