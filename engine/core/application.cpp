/*
 * Keeps the process-wide application state and opens URLs. One AppState behind State() holds the
 * launch switch, the quit flag, the handler and the record of accepted URLs. OpenURL puts a URL
 * through IsAllowedUrl, records it, and only with launching on passes it to the installed handler,
 * or to xdg-open when there is none.
 */
#include "engine/core/application.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <system_error>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/statics.h"

extern char** environ;

namespace sky {
namespace {

constexpr std::string_view kProductName = "Skyline Heroes";
constexpr std::string_view kIdentifier = "com.skylineheroes.game";
constexpr size_t kMaxUrlLength = 2048;
constexpr std::string_view kAllowedSchemes[] = {"http", "https", "market"};

struct AppState {
    std::string lastUrl;
    int openedCount = 0;
    bool launch = false;
    bool quit = false;
    std::function<bool(const std::string&)> handler;
};
AppState& State() {
    static AppState s;
    return s;
}

// Puts every field back to its default, so launching is off again and the handler goes with
// whatever it captured.
SKY_STATIC_RESET {
    AppState& s = State();
    s.lastUrl.clear();
    s.openedCount = 0;
    s.launch = false;
    s.quit = false;
    s.handler = nullptr;
}

// Start xdg-open with the URL as its only argument: no shell sees the text, so nothing in it is
// interpreted. Its output goes to /dev/null and a detached thread reaps it.
bool SpawnXdgOpen(const std::string& url) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string prog = "xdg-open";
    std::string arg = url;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns an error number instead of setting errno. Zero means the child was
    // started, not that a page opened: its exit status is not looked at.
    const int rc = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    std::thread([pid] {
        int status = 0;
        // Retried on EINTR: a signal that cut the wait short would otherwise leave the child a
        // zombie.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace

std::string_view Application::productName() { return kProductName; }
std::string_view Application::identifier() { return kIdentifier; }
std::string Application::StorePageUrl() {
    return std::string(kStoreAppDetailsAddress) + std::string(kIdentifier);
}

bool Application::IsAllowedUrl(std::string_view url) {
    if (url.empty() || url.size() > kMaxUrlLength) return false;
    // Unsigned, so UTF-8 bytes from 0x80 up pass; as signed chars they would be negative and fall
    // under 0x20.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || url.substr(colon + 1, 2) != "//" || url.size() <= colon + 3)
        return false;
    std::string scheme(url.substr(0, colon));
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::string_view allowed : kAllowedSchemes)
        if (scheme == allowed) return true;
    return false;
}

bool Application::OpenURL(std::string_view url) {
    if (!IsAllowedUrl(url)) {
        Log("OpenURL refused: ", url.substr(0, 80));
        return false;
    }
    AppState& s = State();
    s.lastUrl.assign(url);
    ++s.openedCount;
    if (!s.launch) return true;
    const bool ok = s.handler ? s.handler(s.lastUrl) : SpawnXdgOpen(s.lastUrl);
    if (!ok) Log("OpenURL failed to launch: ", s.lastUrl);
    return ok;
}

// A reference to the live string: the next accepted OpenURL or a reset changes what the caller
// sees.
const std::string& Application::lastOpenedURL() { return State().lastUrl; }
int Application::openedURLCount() { return State().openedCount; }
void Application::SetLaunchExternal(bool on) { State().launch = on; }
bool Application::launchExternal() { return State().launch; }
void Application::SetUrlHandler(std::function<bool(const std::string&)> handler) {
    State().handler = std::move(handler);
}
std::filesystem::path Application::BaseDir() {
    std::error_code ec;
    // The error_code overload reports a failure through ec instead of throwing.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

void Application::Quit() { State().quit = true; }
bool Application::isQuitRequested() { return State().quit; }

}  // namespace sky
