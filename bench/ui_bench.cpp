// UI hot paths: text layout, drawing a kept layout, and a whole UI frame.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_system.h"

using namespace sky;

namespace {

// About 1,000 printable characters of prose.
std::string Prose() {
    const std::string words =
        "Reach the marker before the police arrive and collect every coin on the way to earn three stars ";
    std::string s;
    while (s.size() < 1000) s += words;
    s.resize(1000);
    return s;
}

// Lay out 1,000 glyphs from scratch (wrapping at 600 units, size 20): what a text change costs.
void BM_TextLayout1000Glyphs(benchmark::State& state) {
    const Font* font = Font::Get(FontStyle::Normal);
    if (!font) {
        state.SkipWithError("DejaVu Sans missing");
        return;
    }
    const std::string text = Prose();
    Text::Layout layout;
    for (auto _ : state) {
        Text::LayoutText(*font, text, 20, {600, 2000}, 1, HorizontalWrapMode::Wrap, TextAnchor::MiddleCenter,
                         VerticalWrapMode::Overflow, layout);
        benchmark::DoNotOptimize(layout.glyphs.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_TextLayout1000Glyphs);

// Best fit searches sizes, laying out several times: the worst case of a text change.
void BM_TextBestFit1000Glyphs(benchmark::State& state) {
    SetLogEcho(false);
    Engine engine;
    Canvas* canvas = ui::CreateCanvas();
    Text* t = ui::CreateText("T", &canvas->transform(), Prose(), 20, {600, 400});
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 8;
    t->resizeTextMaxSize = 40;
    char c = 'a';
    for (auto _ : state) {
        t->text.back() = c = c == 'a' ? 'b' : 'a';  // a change forces a new layout
        benchmark::DoNotOptimize(t->layout().glyphs.data());
    }
}
BENCHMARK(BM_TextBestFit1000Glyphs);

// Draw a kept layout of 1,000 glyphs: what an unchanged text costs every frame.
void BM_TextDraw1000Glyphs(benchmark::State& state) {
    SetLogEcho(false);
    Engine engine;
    Canvas* canvas = ui::CreateCanvas();
    Text* t = ui::CreateText("T", &canvas->transform(), Prose(), 20, {600, 2000});
    const Rect r = t->rectTransform().rect();
    UiDrawList list;
    for (auto _ : state) {
        list.Clear();
        UiEmitter out(list, t->transform().localToWorldMatrix(), 720, Color::White(), Vector2(-1e9f),
                      Vector2(1e9f));
        t->Emit(out, r);
        benchmark::DoNotOptimize(list.quads.data());
    }
    state.counters["quads"] = static_cast<double>(list.quads.size());
    state.counters["layouts"] = static_cast<double>(t->layoutCount());
}
BENCHMARK(BM_TextDraw1000Glyphs);

// A menu screen: 60 labelled buttons and 20 icons; one frame's UI work (layout, pointer routing,
// draw list) with the mouse hovering.
void BM_UiFrameMenu(benchmark::State& state) {
    SetLogEcho(false);
    Engine engine;
    Canvas* canvas = ui::CreateCanvas();
    for (int i = 0; i < 60; ++i) {
        Button* b = ui::CreateButton("B", &canvas->transform(), {180, 60}, "Level " + std::to_string(i + 1));
        b->rectTransform().SetAnchoredPosition(
            {-540.f + static_cast<float>(i % 6) * 200, 300.f - static_cast<float>(i / 6) * 66});
    }
    for (int i = 0; i < 20; ++i) {
        Image* img = ui::CreateImage("I", &canvas->transform(), {40, 40}, Color::White(), sprites::Star());
        img->rectTransform().SetAnchoredPosition({-600.f + static_cast<float>(i) * 60, -340});
    }
    UiSystem& ui = engine.GetSystem<UiSystem>();
    engine.Tick(1 / 60.f);
    for (auto _ : state) {
        ui.BeginFrame();
        ui.BuildDrawList();
        benchmark::DoNotOptimize(UiDrawList::Frame().quads.data());
    }
    state.counters["quads"] = static_cast<double>(UiDrawList::Frame().quads.size());
}
BENCHMARK(BM_UiFrameMenu);

}  // namespace
