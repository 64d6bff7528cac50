#pragma once
// Reading the more-games catalogue document into per-slot arrays, and the small checked files the
// last good catalogue and its icons are kept in for offline starts. Pure functions of their input:
// the document is outside data and is held to more_games_settings' limits.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/ui_draw_list.h"

namespace sky {

// One slot per "Game" element read (at most kMaxGames); kept entries packed at the front in document
// order, the slots after `count` empty.
struct CatalogueSlots {
    int elementLength = 0;
    int count = 0;
    std::vector<std::string> icon, link, name, rating;
};

// Read `xml`. An entry is kept unless its "GameBundleID" is this application's identifier, or it
// lacks a name, an http(s) icon address or a store link the game may open. A name is cut to
// kMaxNameBytes; a "Rating" child is kept only when it reads as a number from 0 to 5. Return nothing,
// and say why, for a document that does not parse or holds no "MoreGames/Android/Game" element.
std::optional<CatalogueSlots> ReadCatalogue(std::string_view xml, std::string* why = nullptr);

// Files written whole or not at all (a temporary file renamed over the old one) with a header of
// their length and a checksum; reading returns nothing for a missing, cut or altered file.
bool WriteCheckedFile(const std::filesystem::path& path, std::string_view bytes);
std::optional<std::string> ReadCheckedFile(const std::filesystem::path& path);

// An icon kept as its decoded pixels: encode and decode (within kIconMaxPixels) for the checked files.
std::string EncodeIcon(const TextureData& image);
std::optional<TextureData> DecodeIcon(std::string_view bytes);

// Return the cache file name of an icon address ("icon-<hash>.bin").
std::string IconCacheName(std::string_view url);

}  // namespace sky
