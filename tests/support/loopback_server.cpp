/*
 * Serves canned HTTP replies over plain POSIX sockets. One thread accepts connections and hands
 * each to a thread of its own, which reads a request, looks up its route, sends the reply and
 * closes. The test's thread and the connection threads share the routes and hit counts under one
 * mutex. Shutdown rests on an atomic flag that the waiting loops keep checking, so their waits are
 * kept short.
 */
#include "support/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace sky::test {
namespace {

sockaddr_in Loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

int Listen(uint16_t* port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 lets the system pick a free port; getsockname then reads back which one it was.
    sockaddr_in a = Loopback(0);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 64) != 0) return -1;
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    *port = ntohs(a.sin_port);
    return fd;
}

bool SendAll(int fd, std::string_view s) {
    while (!s.empty()) {
        // MSG_NOSIGNAL turns a client that hung up into a failed send instead of a SIGPIPE that
        // would end the test process. A send may take only part of the data, so the loop goes on
        // with the rest.
        const ssize_t n = send(fd, s.data(), s.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        s.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

LoopbackServer::LoopbackServer() {
    // Listening starts before the thread and before the constructor returns, so `Url` has the real
    // port at once.
    listen_ = Listen(&port_);
    acceptor_ = std::thread([this] { Accept(); });
}

LoopbackServer::~LoopbackServer() {
    stop_ = true;
    // The acceptor is joined first because it alone adds to `connections_`; after that the list
    // can't change while it is walked.
    acceptor_.join();
    for (auto& t : connections_) t.join();
    if (listen_ >= 0) close(listen_);
}

void LoopbackServer::Route(const std::string& path, Reply reply) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(reply);
}

std::string LoopbackServer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

int LoopbackServer::Hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

std::string LoopbackServer::ClosedPortUrl(std::string_view path) {
    uint16_t port = 0;
    const int fd = Listen(&port);
    if (fd >= 0) close(fd);  // the port was free a moment ago and nothing listens on it now
    return "http://127.0.0.1:" + std::to_string(port) + std::string(path);
}

void LoopbackServer::Accept() {
    while (!stop_) {
        pollfd p{listen_, POLLIN, 0};
        // Waking every 20 ms lets the loop notice `stop_` even if no client connects.
        if (poll(&p, 1, 20) <= 0) continue;
        const int fd = accept(listen_, nullptr, nullptr);
        if (fd < 0) continue;
        connections_.emplace_back([this, fd] {
            Serve(fd);
            close(fd);
        });
    }
}

void LoopbackServer::Serve(int fd) {
    // Blocking calls give up after 200 ms. A timed-out read goes round the loop and checks `stop_`
    // again; a timed-out send ends the reply.
    timeval tv{0, 200000};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    std::string request;
    char buf[2048];
    while (!stop_ && request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n == 0) return;
        if (n > 0) request.append(buf, static_cast<size_t>(n));
    }
    // The path lies between the first two spaces: "GET /a HTTP/1.1" has them at 3 and 6, which
    // gives "/a".
    const size_t sp1 = request.find(' '), sp2 = request.find(' ', sp1 + 1);
    if (sp1 == std::string::npos || sp2 == std::string::npos) return;
    const std::string path = request.substr(sp1 + 1, sp2 - sp1 - 1);
    Reply reply;
    {
        // The reply is copied under the lock, so waiting on its gate and sending it don't block
        // other requests. The hit is counted before that wait, so a test can see a request whose
        // answer is still held back.
        std::lock_guard lock(mutex_);
        ++hits_[path];
        auto it = routes_.find(path);
        if (it != routes_.end())
            reply = it->second;
        else
            reply = {.status = 404, .body = "not here"};
    }
    while (reply.gate && !*reply.gate && !stop_) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " X\r\nConnection: close\r\n";
    if (!reply.location.empty()) head += "Location: " + reply.location + "\r\n";
    // Only whole bodies declare a length; for the other kinds the client can't know the size ahead
    // and reads until the connection ends.
    if (reply.kind == Body::Whole)
        head += "Content-Length: " +
                std::to_string(reply.declaredLength >= 0 ? static_cast<size_t>(reply.declaredLength)
                                                         : reply.body.size()) +
                "\r\n";
    head += "\r\n";
    if (!SendAll(fd, head)) return;
    switch (reply.kind) {
        case Body::Whole:
            SendAll(fd, reply.body);
            break;
        case Body::Endless: {
            const std::string chunk(64 * 1024, 'x');
            while (!stop_ && SendAll(fd, chunk)) {
            }
            break;
        }
        case Body::Trickle:
            while (!stop_ && SendAll(fd, "x")) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            break;
    }
    shutdown(fd, SHUT_WR);
}

}  // namespace sky::test
