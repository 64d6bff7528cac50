#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the download tests: each route answers with a fixed reply,
// a body that never ends, a body that trickles a byte at a time, or a redirect. Started on a free port
// by the test, stopped (every connection closed, every thread joined) when destroyed. Nothing leaves
// the machine.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace sky::test {

class LoopbackServer {
public:
    enum class Body { Whole, Endless, Trickle };
    struct Reply {
        int status = 200;
        std::string body{};
        Body kind = Body::Whole;
        std::string location{};    // a Location header (redirects)
        long declaredLength = -1;  // a Content-Length to claim instead of the body's own
        // When set, the answer waits until the test sets it true (a late reply, at the test's moment).
        std::shared_ptr<std::atomic<bool>> gate{};
    };

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Answer GETs of `path` with `reply` (unknown paths get a 404).
    void Route(const std::string& path, Reply reply);
    // Return "http://127.0.0.1:<port><path>".
    std::string Url(std::string_view path) const;
    // Return how many requests asked for `path`.
    int Hits(const std::string& path) const;
    uint16_t port() const { return port_; }

    // Return the address of a port on the loopback where nothing listens.
    static std::string ClosedPortUrl(std::string_view path);

private:
    void Accept();
    void Serve(int fd);

    int listen_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::map<std::string, Reply> routes_;
    std::map<std::string, int> hits_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

}  // namespace sky::test
