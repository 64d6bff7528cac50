#pragma once
// HttpClient: plain GET downloads of text documents and pictures, run by one worker thread (libcurl's
// multi interface, transfers side by side) and handed back on the main thread at the start of a later
// frame. The main thread never waits on the network.
//
// Everything that comes back is outside data, so every request runs inside HttpLimits: a connect and a
// total timeout, a size cap counted as the bytes arrive (and a declared length over the cap refused at
// once), at most `maxRedirects` redirects, and only http and https, for the first address and after every
// redirect. A status outside 200..299 is a failure. Pictures are decoded on the worker thread within
// PictureLimits (see picture.h). Each failure is logged as one line when it is handed back; the caller
// gets the kind and the line and answers with a safe value.
//
// An engine system (Engine::GetSystem<HttpClient>()): it lives and dies with the engine; transfers still
// running when it shuts down are dropped and their callbacks never run.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/net/picture.h"
#include "engine/render/ui_draw_list.h"

namespace sky {

struct HttpLimits {
    int connectTimeoutMs = 5000;   // to open the connection
    int totalTimeoutMs = 15000;    // for the whole transfer, redirects included
    size_t maxBytes = 512 * 1024;  // body bytes kept; more ends the transfer
    int maxRedirects = 3;
};

enum class HttpError : uint8_t {
    None,
    BadAddress,        // not an http or https address, or not a well-formed one
    Connect,           // no connection (server down, name unknown)
    Timeout,           // the connect or the total timeout ran out
    TooLarge,          // the body passed maxBytes
    TooManyRedirects,  // more than maxRedirects
    SchemeRefused,     // a redirect to a scheme other than http or https
    Status,            // the server answered outside 200..299
    NotAPicture,       // a picture download whose bytes do not decode within PictureLimits
    Other,
};

// Return a short name of the error kind ("Timeout").
std::string_view HttpErrorName(HttpError e);

struct HttpResponse {
    std::string url;  // the address asked for
    HttpError error = HttpError::None;
    long status = 0;                     // the last HTTP status seen (0 without an answer)
    std::string body;                    // the bytes received (at most maxBytes; empty for pictures)
    std::optional<TextureData> picture;  // a decoded picture (GetPicture only)
    std::string message;                 // the log line of a failure; empty on success

    bool ok() const { return error == HttpError::None; }
};

using HttpDone = std::function<void(HttpResponse&)>;

class HttpClient : public EngineSystem {
public:
    HttpClient();
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Start a GET of `url`. `done` runs once on the main thread, at the start of a frame after the
    // transfer ends (also for an address refused at once). Return the request's id (never 0).
    uint64_t Get(std::string url, HttpDone done, HttpLimits limits = {});
    // The same, and decode the body into a picture on the worker thread.
    uint64_t GetPicture(std::string url, HttpDone done, HttpLimits limits = {}, PictureLimits picture = {});

    // Return the number of requests whose callbacks have not run yet.
    size_t pending() const;

    // Return true when `url` is an address a request may start with: "http://" or "https://" (any
    // case), no spaces or control characters, at most 2048 bytes.
    static bool IsFetchableUrl(std::string_view url);

    void BeginFrame() override;
    void Shutdown() override;

private:
    struct Worker;
    uint64_t Start(std::string url, HttpDone done, HttpLimits limits, std::optional<PictureLimits> picture);
    std::unique_ptr<Worker> worker_;
    uint64_t nextId_ = 1;
};

}  // namespace sky
