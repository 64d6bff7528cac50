/*
 * Downloads web addresses on one background thread with curl's multi interface and hands the
 * results back on the thread that calls BeginFrame. Start stores the callback under a new id and
 * queues a Transfer; the worker's Run loop drives it, Judge turns curl's outcome into a response,
 * and a later BeginFrame matches the id to its callback. A Transfer belongs to one side at a time
 * and changes hands through two queues guarded by the worker's mutex. Results wait until
 * BeginFrame is called, and Shutdown drops whatever has not been delivered.
 */
#include "engine/net/http_client.h"

#include <curl/curl.h>

#include <atomic>
#include <cctype>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/log.h"

namespace sky {
namespace {

// curl's global setup must run once per process before other curl calls, however many clients make
// a Worker.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Lowers only the characters of s, so prefix must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// One transfer, owned by the worker while it runs.
struct Transfer {
    uint64_t id = 0;
    HttpLimits limits;
    std::optional<PictureLimits> picture;
    CURL* easy = nullptr;
    // Set by Collect so that Judge can tell its own abort at the cap from any other write error.
    bool overCap = false;
    char errors[CURL_ERROR_SIZE] = {};
    HttpResponse response;
};

// curl's write callback, run on the worker thread for each piece of body. With maxBytes 1000 and
// 900 bytes held, a piece of 100 is kept, while one of 200 would make 1100 and ends the transfer
// with none of it added.
size_t Collect(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // Counted as the bytes arrive: an endless body stops at the cap, not when memory runs out.
    if (t->response.body.size() + n > t->limits.maxBytes) {
        t->overCap = true;
        return 0;  // tells curl to abort with a write error
    }
    t->response.body.append(data, n);
    return n;
}

}  // namespace

std::string_view HttpErrorName(HttpError e) {
    switch (e) {
        case HttpError::None:
            return "None";
        case HttpError::BadAddress:
            return "BadAddress";
        case HttpError::Connect:
            return "Connect";
        case HttpError::Timeout:
            return "Timeout";
        case HttpError::TooLarge:
            return "TooLarge";
        case HttpError::TooManyRedirects:
            return "TooManyRedirects";
        case HttpError::SchemeRefused:
            return "SchemeRefused";
        case HttpError::Status:
            return "Status";
        case HttpError::NotAPicture:
            return "NotAPicture";
        case HttpError::Other:
            return "Other";
    }
    // Reached only by a value that is none of the enumerators.
    return "Other";
}

struct HttpClient::Worker {
    struct Request {
        std::unique_ptr<Transfer> transfer;
        std::string url;
    };

    std::mutex mutex;
    std::deque<Request> incoming;                     // guarded by mutex
    std::vector<std::unique_ptr<Transfer>> finished;  // guarded by mutex
    // Atomic because the worker reads it in its loop without taking the mutex.
    std::atomic<bool> stop{false};
    CURLM* multi = nullptr;
    std::thread thread;
    // Main thread only: the callbacks of the requests not handed back yet.
    std::vector<std::pair<uint64_t, HttpDone>> callbacks;

    Worker() {
        InitCurlOnce();
        multi = curl_multi_init();
        // Icons come many at a time: a few connections at once are plenty on a phone.
        curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, 4L);
        // Started last: Run uses multi at once, and the members it shares are constructed by then.
        thread = std::thread([this] { Run(); });
    }
    // The wakeup cuts short a poll that could otherwise last a second. The join must come before
    // the multi handle is freed, since Run uses it up to its last line.
    ~Worker() {
        stop = true;
        curl_multi_wakeup(multi);
        thread.join();
        curl_multi_cleanup(multi);
    }

    void Push(Request r) {
        {
            std::lock_guard lock(mutex);
            incoming.push_back(std::move(r));
        }
        // A wakeup sent while the worker is not polling makes its next poll return at once, so a
        // request queued just after Run emptied the queue does not wait out the timeout.
        curl_multi_wakeup(multi);
    }

    // curl keeps raw pointers to the Transfer and its error buffer. They stay valid when the
    // unique_ptr moves between vectors, because the Transfer itself does not move. The address
    // needs no such care: curl copies it.
    void Begin(Request& r, std::vector<std::unique_ptr<Transfer>>& running) {
        Transfer& t = *r.transfer;
        t.easy = curl_easy_init();
        CURL* e = t.easy;
        curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
        // Keeps curl from using signals for its timeouts, which does not work with several
        // threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(t.limits.maxRedirects));
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(t.limits.connectTimeoutMs));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(t.limits.totalTimeoutMs));
        // Refuses a body whose announced length is over the cap; Collect catches the ones that
        // announce none.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.limits.maxBytes));
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Collect);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errors);
        curl_easy_setopt(e, CURLOPT_USERAGENT, "SkylineHeroes/0.1");
        curl_multi_add_handle(multi, e);
        running.push_back(std::move(r.transfer));
    }

    // Runs on the worker thread. The order of the tests matters: a status outside 200 to 299
    // counts only when the transfer itself completed, so a 404 page that breaks the size cap is
    // reported as TooLarge. A failed response keeps its status but loses its body.
    static void Judge(Transfer& t, CURLcode code) {
        HttpResponse& r = t.response;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
        // curl does not fill the buffer for every failure, so an empty one falls back to the
        // code's general text.
        const std::string detail = t.errors[0] ? t.errors : curl_easy_strerror(code);
        if (code == CURLE_OK && (r.status < 200 || r.status > 299)) {
            r.error = HttpError::Status;
            r.message = "status " + std::to_string(r.status);
        } else if (t.overCap || code == CURLE_FILESIZE_EXCEEDED) {
            r.error = HttpError::TooLarge;
            r.message = "larger than " + std::to_string(t.limits.maxBytes) + " bytes";
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            r.error = HttpError::Timeout;
            r.message = "timed out: " + detail;
        } else if (code == CURLE_TOO_MANY_REDIRECTS) {
            r.error = HttpError::TooManyRedirects;
            r.message = "more than " + std::to_string(t.limits.maxRedirects) + " redirects";
        } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
            r.error = HttpError::SchemeRefused;
            r.message = "refused a redirect to another scheme: " + detail;
        } else if (code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST ||
                   code == CURLE_COULDNT_RESOLVE_PROXY) {
            r.error = HttpError::Connect;
            r.message = "no connection: " + detail;
        } else if (code != CURLE_OK) {
            r.error = HttpError::Other;
            r.message = detail;
        }
        if (r.error != HttpError::None) r.body.clear();
        if (r.error != HttpError::None || !t.picture) return;
        std::string why;
        // Decoding here keeps its cost off the thread that calls BeginFrame.
        r.picture =
            DecodePicture({reinterpret_cast<const uint8_t*>(r.body.data()), r.body.size()}, *t.picture, &why);
        // A picture request never hands back the encoded bytes, whether decoding worked or not.
        r.body.clear();
        r.body.shrink_to_fit();
        if (!r.picture) {
            r.error = HttpError::NotAPicture;
            r.message = why;
        }
    }

    void Run() {
        std::vector<std::unique_ptr<Transfer>> running;
        while (!stop) {
            std::deque<Request> fresh;
            {
                std::lock_guard lock(mutex);
                fresh.swap(incoming);
            }
            for (Request& r : fresh) Begin(r, running);
            int active = 0;
            curl_multi_perform(multi, &active);
            int left = 0;
            while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
                if (m->msg != CURLMSG_DONE) continue;
                Transfer* t = nullptr;
                curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &t);
                // Must come before the handle is removed: m is no longer valid after that, and
                // Judge still queries the easy handle.
                Judge(*t, m->data.result);
                curl_multi_remove_handle(multi, t->easy);
                curl_easy_cleanup(t->easy);
                t->easy = nullptr;
                for (auto it = running.begin(); it != running.end(); ++it) {
                    if (it->get() != t) continue;
                    std::lock_guard lock(mutex);
                    finished.push_back(std::move(*it));
                    running.erase(it);
                    break;
                }
            }
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // Transfers cut off by the stop are freed without reaching finished, so their callbacks
        // are not called.
        for (auto& t : running) {
            curl_multi_remove_handle(multi, t->easy);
            curl_easy_cleanup(t->easy);
        }
    }
};

HttpClient::HttpClient() = default;
HttpClient::~HttpClient() { Shutdown(); }

bool HttpClient::IsFetchableUrl(std::string_view url) {
    if (url.size() > 2048) return false;
    const bool http = StartsWithNoCase(url, "http://"), https = StartsWithNoCase(url, "https://");
    if (!http && !https) return false;
    if (url.size() <= (https ? 8u : 7u)) return false;  // a scheme with no host
    // Refuses spaces and control characters; bytes from 0x80 up pass.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    return true;
}

uint64_t HttpClient::Get(std::string url, HttpDone done, HttpLimits limits) {
    return Start(std::move(url), std::move(done), limits, std::nullopt);
}

uint64_t HttpClient::GetPicture(std::string url, HttpDone done, HttpLimits limits, PictureLimits picture) {
    return Start(std::move(url), std::move(done), limits, picture);
}

uint64_t HttpClient::Start(std::string url, HttpDone done, HttpLimits limits,
                           std::optional<PictureLimits> picture) {
    if (!worker_) worker_ = std::make_unique<Worker>();
    auto t = std::make_unique<Transfer>();
    t->id = nextId_++;
    t->limits = limits;
    t->picture = picture;
    // A copy, because url itself is moved into the queue below.
    t->response.url = url;
    const uint64_t id = t->id;
    worker_->callbacks.emplace_back(id, std::move(done));
    if (!IsFetchableUrl(url)) {
        // Refused before any connection; handed back like any other failure, in a later frame.
        t->response.error = HttpError::BadAddress;
        t->response.message = "not an http or https address";
        std::lock_guard lock(worker_->mutex);
        worker_->finished.push_back(std::move(t));
        return id;
    }
    worker_->Push({std::move(t), std::move(url)});
    return id;
}

// Counts requests until BeginFrame takes their callback, so finished and refused ones still
// waiting are included.
size_t HttpClient::pending() const { return worker_ ? worker_->callbacks.size() : 0; }

void HttpClient::BeginFrame() {
    if (!worker_) return;
    std::vector<std::unique_ptr<Transfer>> done;
    {
        std::lock_guard lock(worker_->mutex);
        // Swapped out so that callbacks run without the lock; Start takes the same mutex when a
        // callback asks for another download.
        done.swap(worker_->finished);
    }
    for (auto& t : done) {
        HttpDone fn;
        auto& cbs = worker_->callbacks;
        for (auto it = cbs.begin(); it != cbs.end(); ++it) {
            if (it->first != t->id) continue;
            // Moved out and erased before the call, since a callback that starts a new request
            // adds to this same vector.
            fn = std::move(it->second);
            cbs.erase(it);
            break;
        }
        HttpResponse& r = t->response;
        if (!r.ok()) Log("Download of ", r.url, " failed (", HttpErrorName(r.error), "): ", r.message);
        if (fn) fn(r);
    }
}

// Waits for the worker thread to end. A later Get or GetPicture makes a new worker, and ids carry
// on from where they were.
void HttpClient::Shutdown() { worker_.reset(); }

}  // namespace sky
