#pragma once
// Application services: the product's name and identifier, its store page, opening a URL in the
// platform's browser or store application, and quitting.
//
// OpenURL accepts only allow-listed schemes (http:, https: and the store's market:) and never goes
// through a shell. The platform handler does the opening: the window layer's when a window is open,
// otherwise xdg-open started directly (posix_spawn). Launching is off until the app turns it on, so
// tests and headless runs only record what would have opened.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace sky {

// The platform store's app-details address; the application identifier follows it.
inline constexpr std::string_view kStoreAppDetailsAddress = "market://details?id=";

class Application {
public:
    // Return "Skyline Heroes".
    static std::string_view productName();
    // Return "com.skylineheroes.game".
    static std::string_view identifier();
    // Return this application's store page: the app-details address followed by the identifier.
    static std::string StorePageUrl();

    // Return true when `url` may be opened: an allow-listed scheme followed by "://", no spaces or
    // control characters, at most 2048 bytes.
    static bool IsAllowedUrl(std::string_view url);
    // Open `url` with the platform handler. Return false (and log a line) for a refused URL or a failed
    // launch. An accepted URL is recorded even while launching is off.
    static bool OpenURL(std::string_view url);
    // Return the last URL accepted by OpenURL ("" when none), and how many were accepted.
    static const std::string& lastOpenedURL();
    static int openedURLCount();

    // Turn real launching on or off (off after every reset of process state).
    static void SetLaunchExternal(bool on);
    static bool launchExternal();
    // Replace the platform handler (Android's intent launcher); an empty function restores the desktop
    // one. The handler gets allow-listed URLs only and returns whether the launch started.
    static void SetUrlHandler(std::function<bool(const std::string&)> handler);

    // Return the folder of the running executable, where the data the game ships sits (Linux and
    // Android: /proc/self/exe); empty when the platform does not tell.
    static std::filesystem::path BaseDir();

    // Ask the application to quit at the end of the frame loop.
    static void Quit();
    static bool isQuitRequested();
};

}  // namespace sky
