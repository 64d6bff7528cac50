#pragma once
// A showroom in front of the menu: a turntable on a floor in the city's daylight, watched by an orbit
// camera that a drag turns and that spins by itself after a second idle. ShowroomShow, on a screen,
// shows the stage while the screen shows, in place of the menu's picture, its main panel and the banner.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace sky {
class Button;
class Material;
}  // namespace sky

namespace sky::menu {

struct MenuScene;

struct ShowroomDesc {
    std::string name = "Showroom";
    Vector3 at{0, 0, 0};    // the turntable's centre on the floor, far from any other stage
    float radius = 3.4f;    // of the turntable, m
    float distance = 8.5f;  // of the camera from the target, m
    float targetHeight = 0.8f;
};

// Build a stage (hidden); what it shows goes under the returned object's "Turntable".
GameObject* BuildShowroom(const ShowroomDesc& d);

class ShowroomShow : public Behaviour {
public:
    Ref<GameObject> stage;
    std::vector<Ref<GameObject>> menuParts;  // hidden while the stage shows
    std::shared_ptr<Material> sky;

    void OnEnable() override;
    void OnDisable() override;
};

// Build a showroom screen's top bar under `parent`: its title and a back button; return the button.
Button* ShowroomHeader(Transform* parent, std::string_view title);

// Put a ShowroomShow for `stage` on `screen`, hiding the menu's picture, shade and main panel.
ShowroomShow& ShowWithScreen(GameObject& screen, GameObject& stage, MenuScene& m);

}  // namespace sky::menu
