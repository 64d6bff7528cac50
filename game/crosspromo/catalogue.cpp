/*
 * Turns an untrusted catalogue document into parallel arrays of usable entries, and stores
 * documents and icons in files that can prove they are intact. Reading parses, filters and packs
 * the entries in one pass. The file pair shares a header of magic word, byte length and hash,
 * which the writer puts before the payload and the reader checks before returning anything. Icons
 * pass through the encode and decode pair on their way to and from such files, under a name
 * derived from their address.
 */
#include "game/crosspromo/catalogue.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/application.h"
#include "engine/net/http_client.h"
#include "engine/xml/xml_document.h"
#include "game/crosspromo/more_games_settings.h"

namespace sky {
namespace {
namespace fs = std::filesystem;
namespace cfg = more_games_settings;

// This hash both names icon files and checks file contents, so changing its constants makes the
// files already kept unusable.
uint64_t Fnv1a(std::string_view s) {
    uint64_t h = 1469598103934665603ull;
    for (char c : s) {
        // The cast stops a signed char from sign-extending, so bytes above 127 hash alike on every
        // platform.
        h ^= static_cast<uint8_t>(c);
        h *= 1099511628211ull;
    }
    return h;
}

// Cut at most `limit` bytes, never inside a UTF-8 sequence.
std::string CutName(std::string s, size_t limit) {
    if (s.size() <= limit) return s;
    // s[n] is the first byte to be dropped; while it is a continuation byte the cut moves back.
    // With limit 4, "abc" plus a two-byte letter is cut to "abc", not to half a letter.
    size_t n = limit;
    while (n > 0 && (static_cast<uint8_t>(s[n]) & 0xC0) == 0x80) --n;
    s.resize(n);
    return s;
}

bool IsRating(const std::string& s) {
    // The whole text must be consumed, so "4.5" passes and "4.5/5" does not; NaN fails the range
    // test. LoadingData later gives the kept text to std::stof without a catch, so non-numbers
    // have to stop here.
    float v = -1;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && v >= 0 && v <= 5;
}

constexpr std::string_view kMagic = "SKYCACHE1";

}  // namespace

std::optional<CatalogueSlots> ReadCatalogue(std::string_view xml, std::string* why) {
    XmlDocument doc;
    if (!doc.Parse(xml, why)) return std::nullopt;
    const auto games = doc.Select("MoreGames/Android/Game", cfg::kMaxGames);
    if (games.empty()) {
        if (why) *why = "no MoreGames/Android/Game entry";
        return std::nullopt;
    }
    CatalogueSlots s;
    s.elementLength = static_cast<int>(games.size());
    // All four arrays get the same length, so one slot number is valid in each.
    for (auto* a : {&s.icon, &s.link, &s.name, &s.rating}) a->assign(games.size(), {});
    for (const XmlNode& g : games) {
        if (g.ChildText("GameBundleID") == Application::identifier()) continue;
        std::string name = CutName(g.ChildText("GameName"), cfg::kMaxNameBytes);
        std::string icon = g.ChildText("GameIcon"), link = g.ChildText("PlayStoreLink");
        // Nothing to show or nowhere to go: such an entry would only ever be an empty promise.
        if (name.empty() || !HttpClient::IsFetchableUrl(icon) || !Application::IsAllowedUrl(link)) continue;
        // The count advances only for a kept entry, which closes gaps: with four entries and the
        // second skipped, the third lands in slot 1, count is 3 and slot 3 stays empty.
        const auto slot = static_cast<size_t>(s.count++);
        s.name[slot] = std::move(name);
        s.icon[slot] = std::move(icon);
        s.link[slot] = std::move(link);
        if (std::string r = g.ChildText("Rating"); IsRating(r)) s.rating[slot] = std::move(r);
    }
    return s;
}

bool WriteCheckedFile(const fs::path& path, std::string_view bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    const fs::path tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        char head[64];
        std::snprintf(head, sizeof head, "%s %zu %016llx\n", kMagic.data(), bytes.size(),
                      static_cast<unsigned long long>(Fnv1a(bytes)));
        out << head;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushing before the test brings out write errors, such as a full disk, that buffering
        // would still hide.
        out.flush();
        if (!out) {
            out.close();
            fs::remove(tmp, ec);
            return false;
        }
    }
    fs::rename(tmp, path, ec);  // the old file stays whole until the new one is complete
    if (ec) fs::remove(tmp, ec);
    return !ec;
}

std::optional<std::string> ReadCheckedFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string magic;
    size_t length = 0;
    std::string hash;
    in >> magic >> length >> hash;
    // The single get() takes exactly the header's newline, so a payload that begins with white
    // space keeps it. The length is bounded before the buffer is allocated from it.
    if (!in || magic != kMagic || in.get() != '\n' || length > 4 * cfg::kIconMaxBytes) return std::nullopt;
    std::string bytes(length, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(length));
    // Both a short payload and extra bytes after it are refused.
    if (static_cast<size_t>(in.gcount()) != length || in.peek() != std::ifstream::traits_type::eof())
        return std::nullopt;
    char want[32];
    std::snprintf(want, sizeof want, "%016llx", static_cast<unsigned long long>(Fnv1a(bytes)));
    if (hash != want) return std::nullopt;
    return bytes;
}

std::string EncodeIcon(const TextureData& image) {
    std::string out = std::to_string(image.width) + " " + std::to_string(image.height) + "\n";
    out.append(reinterpret_cast<const char*>(image.rgba.data()), image.rgba.size());
    return out;
}

std::optional<TextureData> DecodeIcon(std::string_view bytes) {
    const size_t eol = bytes.find('\n');
    if (eol == std::string_view::npos || eol > 16) return std::nullopt;
    int w = 0, h = 0;
    std::istringstream head{std::string(bytes.substr(0, eol))};
    if (!(head >> w >> h) || w <= 0 || h <= 0 || w > cfg::kIconMaxPixels || h > cfg::kIconMaxPixels)
        return std::nullopt;
    const std::string_view px = bytes.substr(eol + 1);
    // The pixel data must fill the stated size exactly: a 96 by 96 icon needs 36864 bytes, four
    // per pixel.
    if (px.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4) return std::nullopt;
    TextureData t;
    t.width = w;
    t.height = h;
    t.rgba.assign(px.begin(), px.end());
    return t;
}

std::string IconCacheName(std::string_view url) {
    char name[40];
    // Hashing keeps the address's slashes and other characters out of the file name.
    std::snprintf(name, sizeof name, "icon-%016llx.bin", static_cast<unsigned long long>(Fnv1a(url)));
    return name;
}

}  // namespace sky
