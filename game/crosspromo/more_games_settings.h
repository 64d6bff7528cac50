#pragma once
// Settings of the cross-promotion: where the catalogue of the studio's other games comes from, the
// publisher line of the loading panel, and the limits every download and document is held to.
#include <cstddef>
#include <string_view>

namespace sky::more_games_settings {

// The studio's catalogue document ("MoreGames/Android/Game" entries).
inline constexpr std::string_view kCatalogueUrl = "https://www.skylineheroes.com/moregames/catalogue.xml";
// The publisher shown on the loading panel.
inline constexpr std::string_view kAccountTitle = "Skyline Heroes Studio";

// The catalogue: bytes, entries read, and the longest name kept (bytes, cut at a character boundary).
inline constexpr size_t kCatalogueMaxBytes = 256 * 1024;
inline constexpr int kMaxGames = 32;
inline constexpr size_t kMaxNameBytes = 48;
// Icons: bytes of the file and pixels of the picture.
inline constexpr size_t kIconMaxBytes = 1024 * 1024;
inline constexpr int kIconMaxPixels = 512;
// Milliseconds to connect and for a whole download.
inline constexpr int kConnectTimeoutMs = 5000;
inline constexpr int kTotalTimeoutMs = 15000;

}  // namespace sky::more_games_settings
