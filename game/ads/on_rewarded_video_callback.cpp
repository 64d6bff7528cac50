/*
 * Calls a handler only while its subscriber lives, and searches, counts or prunes the registration
 * list by pair equality or liveness.
 */
#include "game/ads/on_rewarded_video_callback.h"

#include <algorithm>

namespace sky {

bool OnRewardedVideoCallBack::Invoke(const AdPlacement& placement) const {
    if (!alive() || !call_) return false;
    call_(placement);
    return true;
}

bool RewardedVideoCallBackList::Remove(const OnRewardedVideoCallBack& cb) {
    // Scans from the back: with A, B, A registered, removing A leaves A, B.
    for (size_t i = list_.size(); i-- > 0;) {
        if (list_[i] == cb) {
            list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

int RewardedVideoCallBackList::Count(const OnRewardedVideoCallBack& cb) const {
    return static_cast<int>(std::count(list_.begin(), list_.end(), cb));
}

size_t RewardedVideoCallBackList::DropDead() {
    return std::erase_if(list_, [](const OnRewardedVideoCallBack& c) { return !c.alive(); });
}

}  // namespace sky
