/*
 * Serves the games to promote, one slot per game across parallel arrays, and shows the pop-ups
 * that present them. Start fills the arrays at once from the kept or shipped catalogue; a
 * coroutine may then replace them with a downloaded one and request the icons still lacking. Fill
 * swaps the arrays together and raises a generation number, by which late icon answers are
 * recognised as stale. For display, SetGameIndex picks a slot, IsReady tells whether its icon has
 * arrived and LoadingData copies the slot out. Banner and full-screen pop-ups each pair a request
 * flag with a record of whether one was built.
 */
#include "game/crosspromo/more_game_data.h"

#include <algorithm>
#include <map>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/net/http_client.h"
#include "engine/ui/sprite.h"
#include "game/ads/ads_manager.h"
#include "game/crosspromo/builtin_catalogue.h"
#include "game/crosspromo/catalogue.h"

namespace sky {
namespace {
namespace cfg = more_games_settings;
constexpr const char* kCatalogueFile = "catalogue.bin";

HttpLimits Limits(size_t maxBytes, int totalMs) {
    return {.connectTimeoutMs = cfg::kConnectTimeoutMs,
            .totalTimeoutMs = totalMs,
            .maxBytes = maxBytes,
            .maxRedirects = 3};
}
// Hide and destroy a shown pop-up; nothing when there is none.
void HidePopUp(Ref<GameObject>& shown) {
    if (GameObject* p = shown.Get()) {
        p->SetActive(false);
        Destroy(p);
    }
    // Reset also clears a reference whose object is already gone.
    shown.Reset();
}
}  // namespace

void MoreGameData::Awake() {
    if (!Instance.Claim(*this)) {
        // Start tests this flag, so a second copy neither loads nor downloads anything.
        duplicate_ = true;
        Destroy(gameObject());
        return;
    }
    DontDestroyOnLoad(gameObject());
}

void MoreGameData::Start() {
    if (duplicate_) return;
    // Loading offline first gives something to show during the download, and lets Fill carry
    // cached icons over to the new catalogue.
    LoadOffline();
    // No address: this run stays offline on the kept or the shipped catalogue.
    if (!URL.empty()) StartRoutine(ReadCatalogue());
}

void MoreGameData::OnDestroy() { Instance.Release(*this); }

std::filesystem::path MoreGameData::CachePath(const std::string& name) const {
    return cacheFolder.empty() ? std::filesystem::path() : cacheFolder / "moregames" / name;
}

// Tries the kept catalogue first, then the shipped one. A kept file that is intact but no longer
// yields a catalogue also falls through to the shipped one.
void MoreGameData::LoadOffline() {
    if (!cacheFolder.empty()) {
        if (auto text = ReadCheckedFile(CachePath(kCatalogueFile))) {
            // The sky:: prefix is needed: inside the class the plain name finds the coroutine
            // member, not the free function.
            if (auto slots = sky::ReadCatalogue(*text)) {
                Fill(*slots, Source::Cache);
                for (size_t i = 0; i < GameIcon.size(); ++i) {
                    if (GameIcon[i].empty()) continue;
                    // An icon missing from the cache leaves its slot null, which is how
                    // ProcessGames knows to request it.
                    if (auto bytes = ReadCheckedFile(CachePath(IconCacheName(GameIcon[i]))))
                        if (auto image = DecodeIcon(*bytes)) Icons[i] = Sprite::FromImage(std::move(*image));
                }
                return;
            }
        } else if (std::filesystem::exists(CachePath(kCatalogueFile))) {
            // Reached only when the file exists but fails its checks; a first start without one
            // logs nothing.
            Log("More games: the kept catalogue is damaged and is not used");
        }
    }
    if (!useBuiltIn) return;
    if (auto slots = sky::ReadCatalogue(BuiltInCatalogueXml())) {
        Fill(*slots, Source::BuiltIn);
        for (size_t i = 0; i < GameIcon.size(); ++i)
            if (!GameIcon[i].empty()) Icons[i] = BuiltInIcon(static_cast<int>(i));
    }
}

void MoreGameData::Fill(const CatalogueSlots& slots, Source from) {
    // Icons are carried over by address, not by slot, because a new catalogue may order its games
    // differently: an icon held for slot 2 can return in slot 0. This must run before the arrays
    // and source_ are overwritten.
    std::map<std::string, const Sprite*> held;
    // Drawn icons are not carried over, so a downloaded catalogue with the same addresses gets its
    // real pictures.
    for (size_t i = 0; i < GameIcon.size() && i < Icons.size(); ++i)
        if (Icons[i] && source_ != Source::BuiltIn) held[GameIcon[i]] = Icons[i];
    // From here on, answers to icon requests made for the previous contents no longer match and
    // are dropped.
    ++generation_;
    source_ = from;
    ElementLength = slots.elementLength;
    count = slots.count;
    GameIcon = slots.icon;
    PlayStoreLink = slots.link;
    GameName = slots.name;
    RattingNum = slots.rating;
    Icons.assign(static_cast<size_t>(ElementLength), nullptr);
    for (size_t i = 0; i < GameIcon.size(); ++i)
        if (auto it = held.find(GameIcon[i]); it != held.end() && !GameIcon[i].empty()) Icons[i] = it->second;
}

Routine MoreGameData::ReadCatalogue() {
    // 1. Download URL; wait for it. The answer lands in shared state: this component may be gone first.
    auto answer = std::make_shared<std::optional<HttpResponse>>();
    // The callback captures only the shared answer, not this, so it can still run after the
    // component is destroyed.
    Engine::Get().GetSystem<HttpClient>().Get(
        URL, [answer](HttpResponse& r) { *answer = std::move(r); },
        Limits(cfg::kCatalogueMaxBytes, downloadTimeoutMs));
    // The wait holds a plain pointer (the frame's `answer` keeps it alive): GCC 12 destroys a shared_ptr
    // captured by a temporary in a co_await expression twice.
    co_await WaitUntil([a = answer.get()] { return a->has_value(); });
    // 2.-4. Parse, select the games, keep all but this application. A failure keeps what is served.
    if (!(*answer)->ok()) co_return;
    std::string why;
    auto slots = sky::ReadCatalogue((*answer)->body, &why);
    if (!slots) {
        Log("More games: the catalogue from ", URL, " is not used: ", why);
        co_return;
    }
    Fill(*slots, Source::Download);
    // The document is kept only after it has been read successfully, and in its raw form, so the
    // next start filters it again under the limits then in force.
    if (!cacheFolder.empty() && !WriteCheckedFile(CachePath(kCatalogueFile), (*answer)->body))
        Log("More games: the catalogue could not be kept in ", cacheFolder.string());
    // 5. The icons.
    ProcessGames();
    // 6.
    co_await Wait(5.f);
}

void MoreGameData::ProcessGames() {
    HttpClient& http = Engine::Get().GetSystem<HttpClient>();
    for (size_t i = 0; i < GameIcon.size(); ++i) {
        // Slots whose icon came from the cache or was carried over need no request.
        if (GameIcon[i].empty() || (i < Icons.size() && Icons[i])) continue;
        http.GetPicture(
            GameIcon[i],
            [self = Ref<MoreGameData>(this), i, gen = generation_, url = GameIcon[i]](HttpResponse& r) {
                // The component may be gone, or Fill may have run since the request. A request
                // made for slot 2 in generation 1 must not write into slot 2 of generation 2,
                // which may hold another game.
                MoreGameData* d = self.Get();
                if (!d || d->generation_ != gen || i >= d->Icons.size()) return;
                if (r.picture) {
                    // Keeping comes before the sprite is made, because the next line moves the
                    // pixels out of the response.
                    d->KeepIcon(i, url, *r.picture);
                    d->Icons[i] = Sprite::FromImage(std::move(*r.picture));
                } else {
                    // The slot is filled all the same, so a pick of it still shows its game.
                    d->Icons[i] = PlaceholderIcon();
                }
            },
            Limits(cfg::kIconMaxBytes, downloadTimeoutMs),
            {.maxWidth = cfg::kIconMaxPixels, .maxHeight = cfg::kIconMaxPixels});
    }
}

void MoreGameData::KeepIcon(size_t, const std::string& url, const TextureData& image) {
    if (cacheFolder.empty()) return;
    // The result is not used: without the file, the icon is requested again on a later start.
    WriteCheckedFile(CachePath(IconCacheName(url)), EncodeIcon(image));
}

// Picks a random slot as a side effect, then returns how many characters agree with the product
// name at the same position: "ABXD" against "ABCD" gives 3. An empty slot gives 0, which
// SetGameIndex accepts at once.
int MoreGameData::gameMatchLength() {
    // Picks stay among the kept entries: the empty slots after them have nothing to show.
    const int range = count > 0 ? count : ElementLength;
    gameIndex = range > 0 ? Random::Range(0, range) : 0;
    const auto slot = static_cast<size_t>(gameIndex);
    if (slot >= GameName.size() || GameName[slot].empty()) return 0;
    const std::string& name = GameName[slot];
    const std::string_view product = Application::productName();
    int same = 0;
    for (size_t i = 0; i < product.size(); ++i)
        if (i < name.size() && name[i] == product[i]) ++same;
    return same;
}

void MoreGameData::SetGameIndex() {
    gameIndex = 0;
    // A name with more than 10 matching characters counts as too close to this game's own and is
    // drawn again. The counter runs from 0 to 30, so there are at most 31 draws, and the last
    // stands whatever its match, which ends the loop even if each name is similar.
    for (gameRandomCount = 0;; ++gameRandomCount)
        if (gameMatchLength() <= 10 || gameRandomCount >= 30) break;
}

// A placeholder counts as ready too, so a failed icon download does not hold back its game; only a
// slot still waiting, or an index outside the arrays, gives false.
bool MoreGameData::IsReady() const {
    return gameIndex >= 0 && static_cast<size_t>(gameIndex) < Icons.size() &&
           Icons[static_cast<size_t>(gameIndex)] != nullptr;
}

MoreGamesLoadingData MoreGameData::LoadingData() const {
    MoreGamesLoadingData d;
    d.account = AccountTitle;
    // A negative index would become a huge size_t, so it is raised to 0 first.
    const auto slot = static_cast<size_t>(std::max(gameIndex, 0));
    // An array too short for the slot yields an empty string or a null pointer, so the arrays need
    // not all have the same length here.
    auto at = [slot](const auto& v) {
        return slot < v.size() ? v[slot] : typename std::decay_t<decltype(v)>::value_type{};
    };
    d.title = at(GameName);
    d.downnloadLink = at(PlayStoreLink);
    d.icon = at(Icons);
    d.splash = at(ScreenShots_Saved);
    if (const std::string r = at(RattingNum); !r.empty()) {
        // Turns a rating out of five into a fraction: 4.5 * 2 / 10 = 0.9.
        d.rateValue = std::clamp(std::stof(r) * 2.f / 10.f, 0.f, 1.f);
        d.rated = true;
    }
    return d;
}

// Builds a pop-up under the ads canvas, or returns null when the manager, its canvas or the chosen
// template is missing.
GameObject* MoreGameData::ShowPopUp(const Template& top, const Template& bottom) {
    AdsManager* ads = AdsManager::Instance.Get();
    GameObject* canvas = ads ? ads->CanvasObj.Get() : nullptr;
    if (!canvas) return nullptr;
    // The choice depends on whether the canvas object itself carries the AdsManager component.
    const Template& which = canvas->GetComponent<AdsManager>() ? top : bottom;
    if (!which) return nullptr;
    GameObject* pop = Instantiate(which, &canvas->transform());
    pop->SetActive(true);
    return pop;
}

void MoreGameData::ShowMoreGamesInterstitial() {
    // A pop-up destroyed with its canvas (a scene unload) ended its request: otherwise the flag would
    // stay set and no later show would do anything.
    if (IsIntertitial && !(interstitialShown_ && !tempInterstitial)) return;
    IsIntertitial = true;
    if (tempInterstitial) return;
    tempInterstitial = ShowPopUp(InterstitialTop, InterstitialBottom);
    // Records that a pop-up was really built; together with an empty reference it later means the
    // pop-up was destroyed from outside, not that none was made.
    interstitialShown_ = static_cast<bool>(tempInterstitial);
}

void MoreGameData::HideMoreGamesInterstitial() {
    // Clearing both flags returns to the initial state, so the next show builds a new pop-up.
    IsIntertitial = false;
    interstitialShown_ = false;
    HidePopUp(tempInterstitial);
}

void MoreGameData::ShowMoreGamesBanner() {
    if (IsBanner && !(bannerShown_ && !tempBanner)) return;  // as the full-screen one
    IsBanner = true;
    // While the full-screen pop-up is up no banner is built, though the request stays recorded.
    if (tempBanner || tempInterstitial) return;
    tempBanner = ShowPopUp(BannerTop, BannerBottom);
    bannerShown_ = static_cast<bool>(tempBanner);
}

void MoreGameData::HideMoreGamesBanner() {
    IsBanner = false;
    bannerShown_ = false;
    HidePopUp(tempBanner);
}

// Links from the catalogue have already passed IsAllowedUrl when it was read.
void MoreGameData::OpenUrl(const std::string& url) { Application::OpenURL(url); }

}  // namespace sky
