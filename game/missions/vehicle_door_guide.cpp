/*
 * Puts a guide image on the canvas when something under a player-tagged root enters the trigger,
 * and takes it away on exit or by timer, whichever comes first.
 */
#include "game/missions/vehicle_door_guide.h"

#include "engine/physics/collider.h"
#include "game/core/names.h"

namespace sky {

void VehicleDoorGuide::Start() { canvasObj = FindGameObject("Canvas"); }

void VehicleDoorGuide::OnTriggerEnter(Collider& other) {
    if (!other.transform().root().gameObject().CompareTag(tags::Player)) return;
    GameObject* canvas = canvasObj.Get();
    if (!canvas || !GuideImg) return;
    // Instantiate under a parent keeps the template's own local layout on the canvas.
    GameObject* img = Instantiate(GuideImg, &canvas->transform());
    if (!img) return;
    img->SetName("GuideImage");
    temp = img;
    // Scheduled at once, so the image goes even if the player stays; temp lets OnTriggerExit
    // remove it sooner.
    Destroy(img, kShowTime);
}

void VehicleDoorGuide::OnTriggerExit(Collider& other) {
    if (!other.transform().root().gameObject().CompareTag(tags::Player)) return;
    if (GameObject* img = temp.Get()) Destroy(img);
}

}  // namespace sky
