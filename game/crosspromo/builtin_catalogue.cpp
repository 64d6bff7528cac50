/*
 * Supplies a catalogue document held as a string literal, and icons computed pixel by pixel, so
 * promotion entries can be shown with no network or image files. The document goes through the
 * same reader as a downloaded one; its icon addresses are not needed for drawing, because icons
 * are chosen by slot number. A look holds two colours and an emblem, Draw turns it into a sprite,
 * and the two icon functions keep the result in static storage, so repeated calls return the same
 * pointer.
 */
#include "game/crosspromo/builtin_catalogue.h"

#include <array>
#include <cmath>

#include "engine/ui/sprite.h"

namespace sky {
namespace {

constexpr std::string_view kXml = R"(<?xml version="1.0" encoding="utf-8"?>
<MoreGames>
  <Android>
    <Game>
      <GameName>Harbour Rush</GameName>
      <GameIcon>https://www.skylineheroes.com/moregames/icons/harbour-rush.png</GameIcon>
      <PlayStoreLink>market://details?id=com.skylineheroes.harbourrush</PlayStoreLink>
      <GameBundleID>com.skylineheroes.harbourrush</GameBundleID>
      <Rating>4.5</Rating>
    </Game>
    <Game>
      <GameName>Rooftop Courier</GameName>
      <GameIcon>https://www.skylineheroes.com/moregames/icons/rooftop-courier.png</GameIcon>
      <PlayStoreLink>market://details?id=com.skylineheroes.rooftopcourier</PlayStoreLink>
      <GameBundleID>com.skylineheroes.rooftopcourier</GameBundleID>
      <Rating>4.0</Rating>
    </Game>
    <Game>
      <GameName>Desert Rally Kings</GameName>
      <GameIcon>https://www.skylineheroes.com/moregames/icons/desert-rally.png</GameIcon>
      <PlayStoreLink>market://details?id=com.skylineheroes.desertrally</PlayStoreLink>
      <GameBundleID>com.skylineheroes.desertrally</GameBundleID>
      <Rating>4.2</Rating>
    </Game>
    <Game>
      <GameName>Skyline Heroes</GameName>
      <GameIcon>https://www.skylineheroes.com/moregames/icons/skyline-heroes.png</GameIcon>
      <PlayStoreLink>market://details?id=com.skylineheroes.game</PlayStoreLink>
      <GameBundleID>com.skylineheroes.game</GameBundleID>
    </Game>
  </Android>
</MoreGames>
)";

struct Look {
    Color back, mark;
    int shape;  // 0 wave, 1 stripes, 2 sun, 3 question mark-ish ring
};
// The first three looks match the catalogue's slots by position, so reordering the XML entries
// means reordering these too. The last is the placeholder, which is why the icon cache below has
// three places and not four.
constexpr std::array<Look, 4> kLooks{{{{0.10f, 0.36f, 0.62f, 1}, {0.95f, 0.97f, 1, 1}, 0},
                                      {{0.86f, 0.42f, 0.16f, 1}, {1, 0.93f, 0.75f, 1}, 1},
                                      {{0.80f, 0.62f, 0.22f, 1}, {0.55f, 0.20f, 0.08f, 1}, 2},
                                      {{0.30f, 0.32f, 0.38f, 1}, {0.80f, 0.82f, 0.88f, 1}, 3}}};

// A rounded square of `look.back` with a simple emblem, 96 pixels a side.
const Sprite* Draw(const Look& look, const char* name) {
    constexpr int kSize = 96;
    TextureData t;
    t.width = t.height = kSize;
    t.rgba.resize(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Sampling at pixel centres keeps the picture symmetric: x = 0 gives 0.5 / 96, about
            // 0.005, and x = 95 gives about 0.995.
            const float u = (static_cast<float>(x) + 0.5f) / kSize,
                        v = (static_cast<float>(y) + 0.5f) / kSize;
            // Rounded corners: distance outside an inner square of the corner radius.
            const float r = 0.18f, dx = std::max(std::abs(u - 0.5f) - (0.5f - r), 0.f),
                        dy = std::max(std::abs(v - 0.5f) - (0.5f - r), 0.f);
            // In the corner pixel dx and dy are both about 0.175, so the sum 0.061 exceeds r * r =
            // 0.0324 and the pixel is cut. Halfway along an edge one of them is 0, the sum is
            // 0.031 and the pixel stays.
            const bool inside = dx * dx + dy * dy <= r * r;
            bool mark = false;
            const float cx = u - 0.5f, cy = v - 0.5f, d = std::sqrt(cx * cx + cy * cy);
            switch (look.shape) {
                case 0:
                    mark =
                        std::abs(v - (0.6f + 0.08f * std::sin(u * 12.f))) < 0.06f || (d < 0.16f && v < 0.5f);
                    break;
                case 1:
                    mark = std::fmod(u + v, 0.25f) < 0.09f && d < 0.36f;
                    break;
                case 2:
                    // Adding 7 makes the atan2 angle positive, since fmod keeps the sign of its
                    // input. The period 0.785 is about an eighth of a turn, which gives eight rays
                    // around the disc.
                    mark = d < 0.2f || (d < 0.34f && std::fmod(std::atan2(cy, cx) + 7.f, 0.785f) < 0.2f);
                    break;
                default:
                    mark = d < 0.3f && d > 0.18f;
                    break;
            }
            const Color c = mark ? look.mark : look.back;
            uint8_t* p = &t.rgba[static_cast<size_t>((y * kSize + x) * 4)];
            p[0] = static_cast<uint8_t>(c.r * 255);
            p[1] = static_cast<uint8_t>(c.g * 255);
            p[2] = static_cast<uint8_t>(c.b * 255);
            // Only alpha cuts the corners; the colour is written there as well.
            p[3] = inside ? 255 : 0;
        }
    return Sprite::FromImage(std::move(t), name);
}

}  // namespace

std::string_view BuiltInCatalogueXml() { return kXml; }

const Sprite* BuiltInIcon(int slot) {
    static std::array<const Sprite*, 3> icons{};
    // A slot beyond the drawn icons gets the placeholder, so the caller receives a sprite for any
    // number.
    if (slot < 0 || slot >= static_cast<int>(icons.size())) return PlaceholderIcon();
    auto& s = icons[static_cast<size_t>(slot)];
    if (!s) s = Draw(kLooks[static_cast<size_t>(slot)], "MoreGamesIcon");
    return s;
}

const Sprite* PlaceholderIcon() {
    static const Sprite* s = Draw(kLooks[3], "MoreGamesPlaceholder");
    return s;
}

}  // namespace sky
