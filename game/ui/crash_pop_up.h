#pragma once
// CrashPopUP: the pop-up after the car-service car hit a hurdle. Its back button loses the level
// (UIManager::GameOver); RestartGame lets the player drive on: the pop-up and the crash picture go, the
// car is no longer frozen and the vehicles button comes back.
#include <string>

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace sky {

class Text;
class UIManager;
namespace kit {
class VehicleCamera;
}

class CrashPopUP : public Behaviour {
public:
    Ref<UIManager> uiManager;
    Ref<Text> msg;
    Ref<kit::VehicleCamera> vehicleCamera;
    int video_Via = 0;  // not used by the operations

    void MsgChange(const std::string& val);
    void BackBtn();
    void RestartGame();
    void WatchVideoToContinue() {}
};

}  // namespace sky
