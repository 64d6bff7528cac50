#pragma once
// The catalogue the game ships for its first start without a network: the studio's own made-up
// titles, with icons drawn in code. Served until a downloaded catalogue parses.
#include <string_view>

namespace sky {

struct Sprite;

// Return the shipped catalogue document (same structure as the downloaded one).
std::string_view BuiltInCatalogueXml();
// Return the drawn icon of the shipped catalogue's slot `slot` (made on first use, kept for the run).
const Sprite* BuiltInIcon(int slot);
// Return the icon shown for a game whose own icon could not be downloaded.
const Sprite* PlaceholderIcon();

}  // namespace sky
