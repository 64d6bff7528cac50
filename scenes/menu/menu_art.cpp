/*
 * Paints the menu's pictures in code: the skyline, the level buttons, the star row and the task
 * icon. Each painting function is wrapped in a prepared texture held by one shared MenuArt, which
 * is created on first need. Preloading starts the painting early; the public getters then turn a
 * finished picture into a sprite on their first call and return that same sprite afterwards.
 */
#include "scenes/menu/menu_art.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/prepared_texture.h"
#include "engine/render/shape_distance.h"
#include "engine/render/texture_painter.h"
#include "engine/render/ui_draw_list.h"

namespace sky::menu {
namespace {

constexpr int kSkyW = 800, kSkyH = 360;

// One row of buildings: their tops come from a hash, so the skyline repeats exactly.
void Buildings(TexturePainter& p, int baseY, int minH, int maxH, int minW, int maxW, Color c, uint32_t seed,
               bool windows) {
    // Starts up to 19 pixels left of the edge, so the row seems to run on beyond the picture.
    int x = -static_cast<int>(PixelHash(seed, 0, 7) % 20);
    for (int i = 0; x < kSkyW; ++i) {
        // One hash per building supplies its width, height, gap and aerial, using different shifts
        // so that they vary separately. With widths 26 to 60 the remainder is 0 to 34, so both
        // limits can occur.
        const uint32_t h = PixelHash(static_cast<uint32_t>(i), seed, 11);
        const int w = minW + static_cast<int>(h % static_cast<uint32_t>(maxW - minW + 1));
        const int hgt = minH + static_cast<int>((h >> 8) % static_cast<uint32_t>(maxH - minH + 1));
        p.FillRect(PixelRect{x, baseY - hgt, w, hgt}, c);
        if ((h >> 20) % 4 == 0)
            p.FillRect(PixelRect{x + w / 2 - 1, baseY - hgt - 14, 2, 14}, c);  // an aerial
        // Windows sit on a grid of 7 by 9 pixels, and about two in five are lit. The choice hashes
        // the window's position, so it is the same at every run.
        if (windows)
            for (int wy = baseY - hgt + 8; wy < baseY - 6; wy += 9)
                for (int wx = x + 4; wx < x + w - 5; wx += 7)
                    if (PixelHash(static_cast<uint32_t>(wx), static_cast<uint32_t>(wy), seed) % 5 < 2)
                        p.FillRect(PixelRect{wx, wy, 3, 4}, {1.f, 0.82f, 0.45f, 0.85f});
        x += w + 2 + static_cast<int>((h >> 16) % 5);
    }
}

TextureData PaintSkyline() {
    TexturePainter p(kSkyW, kSkyH);
    const int horizon = 250;
    p.FillGradient({0, 0, kSkyW, horizon}, {0.09f, 0.10f, 0.27f, 1}, {0.98f, 0.55f, 0.30f, 1});
    p.FillCircle({560, 170}, 40, {1.f, 0.86f, 0.55f, 0.95f});
    p.FillCircle({560, 170}, 66, {1.f, 0.75f, 0.45f, 0.18f});
    // Painted from back to front, each row lower, taller and darker than the one before. The last
    // row's base, horizon + 40, is exactly where the water begins.
    Buildings(p, horizon + 6, 30, 90, 26, 60, {0.34f, 0.23f, 0.36f, 1}, 3, false);
    Buildings(p, horizon + 16, 40, 120, 30, 70, {0.20f, 0.14f, 0.26f, 1}, 5, false);
    Buildings(p, horizon + 40, 50, 150, 36, 80, {0.08f, 0.07f, 0.12f, 1}, 9, true);
    // The harbour: dark water with the sun's glitter, then the quay.
    p.FillGradient({0, horizon + 40, kSkyW, kSkyH - horizon - 40}, {0.10f, 0.10f, 0.20f, 1},
                   {0.03f, 0.03f, 0.07f, 1});
    // The strips are centred on x = 560, below the sun, and widen towards the viewer: 516 to 604
    // at y = 296, 504 to 616 at y = 338.
    for (int y = horizon + 46; y < kSkyH - 20; y += 6)
        p.FillRect(Vector2{530.f - static_cast<float>(y - horizon) * 0.3f, static_cast<float>(y)},
                   Vector2{590.f + static_cast<float>(y - horizon) * 0.3f, static_cast<float>(y) + 2},
                   {1.f, 0.7f, 0.4f, 0.25f});
    p.FillRect(PixelRect{0, kSkyH - 14, kSkyW, 14}, {0.05f, 0.05f, 0.06f, 1});
    return p.Take();
}

// A rounded button face with a light top edge; `locked` greys it and adds a padlock.
TextureData PaintLevelButton(Color face, bool locked) {
    const int w = static_cast<int>(kLevelButtonSize.x), h = static_cast<int>(kLevelButtonSize.y);
    TexturePainter p(w, h);
    // The shadow goes first, three pixels lower than the face, so only its bottom edge stays
    // visible.
    p.FillRoundedRect({2, 4}, {static_cast<float>(w - 2), static_cast<float>(h - 1)}, 18, {0, 0, 0, 0.35f});
    p.FillRoundedRect({2, 1}, {static_cast<float>(w - 2), static_cast<float>(h - 4)}, 18, face);
    p.FillRoundedRect({8, 5}, {static_cast<float>(w - 8), 22}, 10, {1, 1, 1, 0.18f});
    if (locked) {
        // A small padlock in the corner, clear of the level's number.
        const Color lock{0.78f, 0.8f, 0.84f, 1};
        const Vector2 c{static_cast<float>(w) - 26, static_cast<float>(h) - 30};
        // The ring comes before the body, which covers its lower part and leaves the shackle.
        p.FillRing({c.x, c.y - 6}, 8, 3.5f, lock);
        p.FillRoundedRect({c.x - 12, c.y - 4}, {c.x + 12, c.y + 14}, 3, lock);
        p.FillCircle({c.x, c.y + 5}, 2.5f, {0.2f, 0.21f, 0.24f, 1});
    }
    return p.Take();
}

TextureData PaintTaskIcon() {
    TexturePainter p(48, 48);
    p.FillRoundedRect({8, 6}, {40, 44}, 5, {0.93f, 0.95f, 1.f, 1});
    p.FillRoundedRect({17, 2}, {31, 10}, 3, {1.f, 0.78f, 0.25f, 1});
    // Two strokes meeting at (22, 33) form the tick on the clipboard.
    p.DrawLine({15, 26}, {22, 33}, 4, {0.2f, 0.7f, 0.35f, 1});
    p.DrawLine({22, 33}, {34, 18}, 4, {0.2f, 0.7f, 0.35f, 1});
    return p.Take();
}

TextureData PaintStarRow() {
    constexpr int kCell = 64;
    const shape::Star star(0.92f, 0.4f);
    TexturePainter p(kCell * 5, kCell);
    for (int i = 0; i < 5; ++i)
        p.Shade(PixelRect{i * kCell, 0, kCell, kCell}, Sampling::Edges4x4, [&star](Vector2 q) {
            // Outside the star the colour is white with zero alpha, not black, so the averaged
            // edge pixels do not darken. The offset shifts the star slightly within its cell.
            return star.Contains(q + Vector2(0, 0.06f)) ? Color(1, 1, 1, 1) : Color(1, 1, 1, 0);
        });
    return p.Take();
}

struct LevelLook {
    Color face;
    bool locked;
    const char* name;
};
// The order matters: LevelButtonLooks returns its sprites in this order, and its array size must
// match this table's.
constexpr LevelLook kLevelLooks[4] = {{{0.20f, 0.66f, 0.36f, 1}, false, "LevelGreen"},
                                      {{0.22f, 0.50f, 0.95f, 1}, false, "LevelBlue"},
                                      {{0.96f, 0.58f, 0.18f, 1}, false, "LevelOrange"},
                                      {{0.30f, 0.32f, 0.38f, 1}, true, "LevelLocked"}};

// Painted once per process, on the background workers once preloaded; registered at first use.
struct MenuArt {
    PreparedTexture skyline{PaintSkyline}, starRow{PaintStarRow}, taskIcon{PaintTaskIcon};
    std::vector<PreparedTexture> levelButtons;

    MenuArt() {
        // The painter keeps a reference to the table entry and may run much later. That holds
        // because kLevelLooks lives as long as the process; a local table would leave it dangling.
        for (const LevelLook& l : kLevelLooks)
            levelButtons.emplace_back([&l] { return PaintLevelButton(l.face, l.locked); });
    }
};
MenuArt& Art() {
    static MenuArt art;
    return art;
}

// Return the sprite of all of a picture, made at its first use (sprites live for the process).
const Sprite* WholeSprite(const Sprite*& made, PreparedTexture& picture, const char* name) {
    // `made` refers to the caller's static pointer, so setting it here is what makes later calls
    // skip the work.
    if (!made) made = Sprite::Create(picture.Id(), {}, {}, 100, name);
    return made;
}

}  // namespace

// Starts the painting only; the sprites are still made by the getters.
void PreloadMenuArt() {
    MenuArt& art = Art();
    for (PreparedTexture* t : {&art.skyline, &art.starRow, &art.taskIcon}) t->Start();
    for (PreparedTexture& t : art.levelButtons) t.Start();
}

const Sprite* SkylinePicture() {
    static const Sprite* s = nullptr;
    return WholeSprite(s, Art().skyline, "Skyline");
}

const std::array<const Sprite*, 4>& LevelButtonLooks() {
    static std::array<const Sprite*, 4> looks{};
    // Runs at every call, but entries already made are left as they are.
    for (size_t i = 0; i < looks.size(); ++i)
        WholeSprite(looks[i], Art().levelButtons[i], kLevelLooks[i].name);
    return looks;
}

const Sprite* StarRowPicture() {
    static const Sprite* s = nullptr;
    return WholeSprite(s, Art().starRow, "StarRow");
}

const Sprite* TaskIcon() {
    static const Sprite* s = nullptr;
    return WholeSprite(s, Art().taskIcon, "TaskIcon");
}

}  // namespace sky::menu
