// The in-game HUD: drawing the city's mini-map picture at level start, and a HUD frame in a busy scene.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/text.h"
#include "kit/hud/in_game_ui.h"
#include "kit/hud/mini_map.h"

using namespace sky;
using namespace sky::kit;

namespace {

// A city the size of the game's: 13 x 13 roads 130 m apart, 144 blocks, some parks.
MiniMapData CityMap() {
    MiniMapData d;
    constexpr int kRoads = 13;
    constexpr float kStep = 130, kSize = kStep * (kRoads - 1);
    d.minX = -40, d.minZ = -40, d.maxX = kSize + 40, d.maxZ = kSize + 40;
    for (int i = 0; i < kRoads; ++i) {
        const float c = static_cast<float>(i) * kStep;
        d.roads.push_back({{c, 0}, {c, kSize}, 14});
        d.roads.push_back({{0, c}, {kSize, c}, 14});
    }
    for (int i = 0; i + 1 < kRoads; ++i)
        for (int j = 0; j + 1 < kRoads; ++j) {
            const float x = static_cast<float>(i) * kStep, z = static_cast<float>(j) * kStep;
            d.areas.push_back({x + 7, z + 7, x + kStep - 7, z + kStep - 7,
                               (i * 7 + j * 3) % 11 == 0 ? MapAreaKind::Park : MapAreaKind::Block});
        }
    return d;
}

// The picture drawn once when a level starts: 1024 pixels on the long side.
void BM_MiniMapCityImage(benchmark::State& state) {
    const MiniMapData d = CityMap();
    for (auto _ : state) {
        TextureData img = RenderMiniMapImage(d);
        benchmark::DoNotOptimize(img.rgba.data());
    }
}
BENCHMARK(BM_MiniMapCityImage)->Unit(benchmark::kMillisecond);

// A whole frame with the HUD up, the player moving and turning among 3,000 other objects, the stats
// texts changing, the mini-map following and a checkpoint on its rim.
void BM_HudFrame(benchmark::State& state) {
    SetLogEcho(false);
    Engine engine;
    const MiniMapData map = CityMap();
    InGameUI* hud = BuildInGameUI({.map = &map});
    GameObject* player = CreateGameObject("Player");
    player->SetTag("Player");
    GameObject* cp = CreateGameObject("Route Point");
    cp->SetTag("CheckPoint");
    cp->transform().SetPosition({1200, 0, 1400});
    for (int i = 0; i < 3000; ++i) CreateGameObject("Prop")->SetTag(i % 2 ? "Human" : "Vehicle");
    engine.Tick(1.f / 60.f);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        player->transform().SetPositionAndRotation({400.f + static_cast<float>(frame % 600), 0, 500},
                                                   Euler(0, static_cast<float>(frame % 360), 0));
        hud->cashText->text = std::to_string(1000 + frame % 50);
        engine.Tick(1.f / 60.f);
        benchmark::DoNotOptimize(UiDrawList::Frame().quads.size());
    }
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
