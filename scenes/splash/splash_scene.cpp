/*
 * Builds the splash as a tree of UI objects under one canvas and wires the components that animate
 * it. The scale tween and both fade controllers are added disabled and handed to the sequence
 * component, while a tap goes from the button to SplashUI. BuildSplashScene also stores references
 * to these parts in a per-engine record, which Current hands out afterwards. RegisterSplashScene
 * gives the builder to the scene manager under kName.
 */
#include "scenes/splash/splash_scene.h"

#include <memory>
#include <string>

#include "engine/audio/audio_clips.h"
#include "engine/core/per_engine.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_kit.h"
#include "game/ui/fade_in_controller.h"
#include "game/ui/fade_out_controller.h"
#include "game/ui/splash.h"
#include "kit/tween/tween_components.h"
#include "scenes/menu/menu_art.h"

namespace sky::splash_scene {
namespace {

struct SplashInUse {
    std::unique_ptr<SplashScene> scene;
};

// The splash's tuning: how far and how long the picture grows.
constexpr float kGrowTo = 1.08f;
constexpr float kGrowSeconds = 5.f;

}  // namespace

// Makes an empty record when no splash has been built yet, so the reference is valid but its
// fields hold nothing.
SplashScene& SplashScene::Current() {
    auto& s = PerEngine<SplashInUse>::Get().scene;
    if (!s) s = std::make_unique<SplashScene>();
    return *s;
}

SplashScene& BuildSplashScene() {
    // The sounds are made meanwhile, so the menu does not wait for them.
    AudioClips::Preload(AudioClips::BuiltInNames());
    Engine::BuildScope build;
    auto& slot = PerEngine<SplashInUse>::Get().scene;
    // Replacing the record drops the references of an earlier build. A SplashScene& kept from
    // before, from Current or from this function, dangles after this line.
    slot = std::make_unique<SplashScene>();
    SplashScene& s = *slot;

    Canvas* canvas = ui::CreateCanvas("SplashCanvas", 0);
    canvas->matchWidthOrHeight = 1;
    Transform* root = &canvas->transform();

    // The picture and the title grow together.
    RectTransform& art = ui::Group("Art", root);
    ui::Image(&art.transform(), {.name = "Skyline", .sprite = menu::SkylinePicture(), .stretch = true});
    ui::Label(&art.transform(), {.name = "Title",
                                 .text = "SKYLINE HEROES",
                                 .fontSize = 96,
                                 .fontStyle = FontStyle::Bold,
                                 .color = ui::kTheme.palette.amber,
                                 .size = {1100, 120},
                                 .pos = {0, 70}});
    // The tween sits on the group, so one scale drives the picture and the title alike: from 1 to
    // 1.08 in 5 seconds, which takes the title's 1100-wide box to 1188.
    auto* grow = art.gameObject().AddComponent<kit::ScaleTween>();
    grow->from = {1, 1, 1};
    grow->to = {kGrowTo, kGrowTo, 1};
    grow->duration = kGrowSeconds;
    grow->ease = kit::Ease::OutQuad;
    grow->SetEnabled(false);
    s.scaler = grow;

    s.loadingText = ui::Label(root, {.name = "LoadingText",
                                     .text = "Tap to start",
                                     .fontSize = 34,
                                     .color = ui::kTheme.palette.textSoft,
                                     .size = {600, 50},
                                     .anchor = ui::kBottomCentre,
                                     .pos = {0, 90}});
    // The whole screen takes the tap.
    s.tap = ui::Button(root,
                       {.name = "Tap", .style = ui::Style::Ghost, .stretch = true, .color = Color::Clear()});

    Image* cover = ui::Image(root, {.name = "FadeOutCover", .color = {0, 0, 0, 1}, .stretch = true});
    auto* fadeOut = cover->gameObject().AddComponent<FadeOutController>();
    fadeOut->SetEnabled(false);
    s.fadeOut = fadeOut;
    // Starts with alpha 0 where the other cover starts with alpha 1, so it hides nothing until its
    // fade runs.
    Image* closing = ui::Image(root, {.name = "FadeInCover", .color = {0, 0, 0, 0}, .stretch = true});
    auto* fadeIn = closing->gameObject().AddComponent<FadeInController>();
    fadeIn->image = closing;
    fadeIn->SetEnabled(false);
    s.fadeIn = fadeIn;

    auto* sequence = canvas->gameObject().AddComponent<sky::splash>();
    sequence->fadeOut = fadeOut;
    sequence->fadeIn = fadeIn;
    sequence->scaler = grow;
    s.sequence = sequence;
    auto* ui = canvas->gameObject().AddComponent<SplashUI>();
    ui->Loading_txt = s.loadingText;
    s.ui = ui;
    // The listener keeps a Ref and looks it up on each click, so a tap that comes after the
    // component is gone does nothing.
    s.tap->onClick.AddListener([u = Ref<SplashUI>(ui)] {
        if (SplashUI* p = u.Get()) p->SceneChange();
    });
    return s;
}

void PreloadSplashPictures() {
    menu::PreloadMenuArt();
    // Bold 96 is the title's style and size in BuildSplashScene; change both together, or the
    // title's glyphs are no longer the ones made ahead.
    Font::Preload(FontStyle::Bold, {96});
    Font::Preload(FontStyle::Normal, {48});
}

void RegisterSplashScene() {
    SceneManager::RegisterScene(std::string(kName), [] { BuildSplashScene(); });
}

}  // namespace sky::splash_scene
