#include "kit/hud/hud_showcase.h"

#include "engine/core/engine.h"
#include "engine/ui/text.h"

namespace sky::kit {

MiniMapData ShowcaseMapData() {
    MiniMapData d;
    d.minX = -300, d.maxX = 300, d.minZ = -200, d.maxZ = 400;
    const float xs[] = {-240, -120, 0, 120, 240};
    const float zs[] = {-120, 0, 120, 240, 360};
    // Blocks between the roads, a park and the harbour basin to the south-west.
    for (int i = 0; i + 1 < 5; ++i)
        for (int j = 0; j + 1 < 5; ++j) {
            MapArea a{xs[i] + 9, zs[j] + 9, xs[i + 1] - 9, zs[j + 1] - 9, MapAreaKind::Block};
            if (i == 1 && j == 2) a.kind = MapAreaKind::Park;
            if (i == 2 && j == 1) a.kind = MapAreaKind::Plaza;
            d.areas.push_back(a);
        }
    d.areas.push_back({-300, -200, -60, -132, MapAreaKind::Water});
    for (float x : xs) d.roads.push_back({{x, -200}, {x, 400}, x == 0 ? 12.f : 10.f});
    for (float z : zs) d.roads.push_back({{-300, z}, {300, z}, 10.f});
    d.roads.push_back({{0, 120}, {120, 240}, 8.f});  // a diagonal avenue
    return d;
}

InGameUI* BuildHudShowcase(GameObject& canvasObject, int controlSet) {
    Engine::BuildScope build;
    const MiniMapData map = ShowcaseMapData();
    InGameUI* hud = BuildInGameUI({.controlSet = controlSet, .map = &map}, &canvasObject);

    // The next route point, up the street and round the corner: beyond the map's reach, on its rim.
    GameObject* checkpoint = CreateGameObject("Route Point");
    checkpoint->SetTag("CheckPoint");
    checkpoint->transform().SetPosition({150, 0, 230});

    hud->healthText->text = "86";
    hud->cashText->text = "12450";
    hud->killsText->text = "3";
    hud->SetViolenceStars(1);
    return hud;
}

}  // namespace sky::kit
