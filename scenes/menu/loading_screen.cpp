/*
 * Builds the loading cover and finds its fill bar again by name, so the code that drives the
 * progress needs only the screen object. The overlay template reuses the same cover, adds a
 * percentage label and hands both bar and label to a Loading component.
 */
#include "scenes/menu/loading_screen.h"

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_kit.h"
#include "game/ui/loading.h"

namespace sky::menu {
namespace {
// Shared by the track, the bar and the percentage label, so that they move together.
constexpr Vector2 kBarSize{760, 26};
constexpr float kBarY = -120;
}  // namespace

GameObject* BuildLoadingScreen(Transform* parent) {
    Engine::BuildScope build;
    Image* cover = ui::Backdrop(parent, "LoadingScreen", ui::kTheme.palette.night);
    Transform* c = &cover->transform();
    ui::Label(c, {.name = "Title",
                  .text = "SKYLINE HEROES",
                  .fontSize = 64,
                  .fontStyle = FontStyle::Bold,
                  .color = ui::kTheme.palette.amber,
                  .size = {900, 90},
                  .pos = {0, 60}});
    ui::Label(c, {.name = "What",
                  .text = "Loading the city...",
                  .fontSize = 30,
                  .color = ui::kTheme.palette.textSoft,
                  .size = {800, 44},
                  .pos = {0, -60}});
    // Four units larger than the bar on every side (768 by 34 against 760 by 26) and made before
    // it, so it shows as a frame round the fill.
    ui::Panel(c, {.name = "BarTrack",
                  .color = ui::kTheme.palette.track,
                  .size = kBarSize + Vector2(8, 8),
                  .pos = {0, kBarY}});
    // Starts empty and fills from the left as the amount rises. LoadingBarOf depends on this exact
    // name.
    ui::Image(c, {.name = "Bar",
                  .color = ui::kTheme.palette.amber,
                  .size = kBarSize,
                  .pos = {0, kBarY},
                  .fill = ui::FillDesc{
                      .method = FillMethod::Horizontal, .origin = fill_origin::Left, .amount = 0}});
    return &cover->gameObject();
}

Image* LoadingBarOf(GameObject& screen) {
    // Looks at direct children only and compares whole names, so "BarTrack" does not match.
    for (Transform* t : screen.transform().children())
        if (t->gameObject().name() == "Bar") return t->gameObject().GetComponent<Image>();
    return nullptr;
}

Template LoadingOverlayTemplate() {
    return {"LoadingOverlay", [](GameObject& root) {
                ui::Stretch(*root.AddComponent<RectTransform>());
                GameObject* screen = BuildLoadingScreen(&root.transform());
                auto* loading = root.AddComponent<Loading>();
                loading->LoadingFiller = LoadingBarOf(*screen);
                // Placed 50 below the bar's centre, at y = -170.
                loading->LoadingPercentage = ui::Label(&screen->transform(), {.name = "Percentage",
                                                                              .text = "0 %",
                                                                              .fontSize = 30,
                                                                              .fontStyle = FontStyle::Bold,
                                                                              .size = {200, 44},
                                                                              .pos = {0, kBarY - 50}});
            }};
}

}  // namespace sky::menu
