#pragma once
// The garage screen of the menu: the vehicles on a turntable in 3D with an orbit camera, lit like the
// city's day, and the screen over them (arrows, thumbnails with locks, stats, buy, paint, continue, the
// energy and purchase pop-ups). The menu's garage button opens it; its continue loads the city.
namespace sky {
class Transform;
class VehicleSelection;
}  // namespace sky

namespace sky::menu {

struct MenuScene;

// Build the garage (hidden) in the canvas's safe area into m.garage; return its controller.
VehicleSelection* BuildGarage(MenuScene& m, Transform* safeArea);

}  // namespace sky::menu
