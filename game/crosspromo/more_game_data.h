#pragma once
// MoreGameData: the long-lived catalogue of the studio's other games. Once a run it downloads the
// catalogue document, keeps every entry but this application's own, downloads each entry's icon, and
// serves the more-games panels: the pick for the loading panel (SetGameIndex, LoadingData, IsReady) and
// the more-games pop-ups on the ads manager's canvas.
//
// Offline first: at start it serves at once the last good catalogue and icons kept in `cacheFolder`
// (or, on a first start without one, the catalogue the game ships with its icons drawn in code); a
// download replaces them only when it parses, and is kept for the next start. A failed download or an
// unusable document leaves what is served as it was; the failure is one log line.
//
// Reach it through MoreGameData::Instance; the first live one holds it and survives scene loads, a
// later one destroys its own object when created. Main thread only.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/instance_ref.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "game/crosspromo/more_games_settings.h"

namespace sky {

struct Sprite;
struct CatalogueSlots;

// What the loading panel shows of the picked game (MoreGames_Loading::Data).
struct MoreGamesLoadingData {
    std::string account, title, downnloadLink;
    const Sprite* icon = nullptr;
    const Sprite* splash = nullptr;  // nullptr when the scene has no picture for the slot
    float rateValue = 1;             // the stars' fill, 0 to 1
    bool rated = false;              // the entry carried a rating; without one the stars stay hidden
};

class MoreGameData : public Behaviour {
public:
    enum class Source : uint8_t { None, BuiltIn, Cache, Download };

    // Scene set-up and catalogue state, in declaration order.
    std::string URL{more_games_settings::kCatalogueUrl};  // empty: no download, this run stays offline
    std::string AccountTitle{more_games_settings::kAccountTitle};
    std::vector<std::string> GameIcon, PlayStoreLink, GameName, RattingNum;
    std::vector<const Sprite*> Icons;              // nullptr until the slot's icon arrives
    std::vector<const Sprite*> ScreenShots_Saved;  // scene: the large picture per slot
    int ElementLength = 0;
    int count = 0;
    int gameIndex = 0;
    int gameRandomCount = 0;
    Template InterstitialTop, InterstitialBottom;
    bool IsIntertitial = false;
    Ref<GameObject> tempInterstitial;
    Template BannerTop, BannerBottom;
    bool IsBanner = false;
    Ref<GameObject> tempBanner;
    std::filesystem::path cacheFolder;  // scene: where the last good catalogue is kept; empty keeps none
    bool useBuiltIn = true;             // scene: serve the shipped catalogue when nothing is cached
    int downloadTimeoutMs = more_games_settings::kTotalTimeoutMs;  // each download as a whole

    static inline InstanceRef<MoreGameData> Instance;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Pick the game to promote: up to 31 draws, stopping at the first whose name is not this
    // application's own (at most 10 positions alike).
    void SetGameIndex();
    // Return the loading panel's data for slot gameIndex.
    MoreGamesLoadingData LoadingData() const;
    // Return true when gameIndex is a slot of Icons and its icon has arrived.
    bool IsReady() const;
    // Draw a random kept entry into gameIndex and return how many positions of its name equal this
    // application's product name (0 for an empty slot).
    int gameMatchLength();

    void ShowMoreGamesInterstitial();
    void HideMoreGamesInterstitial();
    void ShowMoreGamesBanner();
    void HideMoreGamesBanner();
    static void OpenUrl(const std::string& url);
    // Start the icon downloads of every slot that has an address and no icon yet.
    void ProcessGames();

    // Return where the arrays served now came from.
    Source source() const { return source_; }

private:
    Routine ReadCatalogue();
    // Fill the arrays from `slots`; icons of the same address already held are kept.
    void Fill(const CatalogueSlots& slots, Source from);
    void LoadOffline();
    void KeepIcon(size_t slot, const std::string& url, const struct TextureData& image);
    std::filesystem::path CachePath(const std::string& name) const;
    GameObject* ShowPopUp(const Template& top, const Template& bottom);

    Source source_ = Source::None;
    uint32_t generation_ = 0;  // bumped when the arrays are replaced; late icons of older ones are dropped
    bool duplicate_ = false;
    // A pop-up was placed for the current request; with it gone the request is over.
    bool interstitialShown_ = false, bannerShown_ = false;
};

}  // namespace sky
