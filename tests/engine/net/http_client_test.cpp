/*
 * Runs an HttpClient inside an engine against a loopback server and checks what comes back for
 * good, hostile, redirected and unreachable addresses. A test sets up the server's routes, starts
 * a request and then runs frames, because the answer is handed over in a later frame and not
 * inside the call. Fetch wraps that wait for tests that need one answer at a time. The last two
 * tests call the client directly, to keep many downloads open at once or to end the engine under
 * one.
 */
#include "engine/net/http_client.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"
#include "support/loopback_server.h"

using namespace sky;
using sky::test::LoopbackServer;

namespace {

class HttpClientTest : public sky::test::EngineFixture {
protected:
    // Fetch `url` and run frames until the answer is handed back.
    HttpResponse Fetch(const std::string& url, HttpLimits limits = {}, bool picture = false) {
        HttpResponse got;
        bool done = false;
        // Takes the response by non-const reference, so the body can be moved out instead of
        // copied.
        auto cb = [&](HttpResponse& r) {
            got = std::move(r);
            done = true;
        };
        HttpClient& http = engine->GetSystem<HttpClient>();
        if (picture)
            http.GetPicture(url, cb, limits, {.maxWidth = 64, .maxHeight = 64});
        else
            http.Get(url, cb, limits);
        EXPECT_FALSE(done) << "handed back inside the call, not in a later frame";
        EXPECT_TRUE(FramesUntil([&] { return done; }, 20.f)) << url;
        return got;
    }
    LoopbackServer server;
};

struct Case {
    const char* name;
    LoopbackServer::Reply reply;
    HttpError error;
    long status;
};

TEST_F(HttpClientTest, EachHostileAnswerEndsInItsOwnFailureAndOneLogLine) {
    // The status from the headers is kept even when the body then fails, so the oversized answers
    // and the trickle still expect 200. The limit is 64 * 1024 = 65536 bytes: EndlessBody has to
    // be cut off while it is being read, while DeclaredHuge sends one byte but claims 1 << 30.
    const Case cases[] = {
        {"Good", {.body = "<MoreGames/>"}, HttpError::None, 200},
        {"NotFound", {.status = 404, .body = "gone"}, HttpError::Status, 404},
        {"ServerError", {.status = 500}, HttpError::Status, 500},
        {"EndlessBody", {.kind = LoopbackServer::Body::Endless}, HttpError::TooLarge, 200},
        {"DeclaredHuge", {.body = "x", .declaredLength = 1L << 30}, HttpError::TooLarge, 200},
        {"Trickle", {.kind = LoopbackServer::Body::Trickle}, HttpError::Timeout, 200},
        {"RedirectToFile", {.status = 302, .location = "file:///etc/passwd"}, HttpError::SchemeRefused, 302},
        {"RedirectToFtp", {.status = 301, .location = "ftp://127.0.0.1/x"}, HttpError::SchemeRefused, 301},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.Route(std::string("/") + c.name, c.reply);
        LogCapture log;
        const HttpResponse r =
            Fetch(server.Url(std::string("/") + c.name), {.totalTimeoutMs = 800, .maxBytes = 64 * 1024});
        EXPECT_EQ(HttpErrorName(r.error), HttpErrorName(c.error)) << r.message;
        EXPECT_EQ(r.status, c.status);
        if (c.error == HttpError::None) {
            EXPECT_EQ(r.body, c.reply.body);
            EXPECT_TRUE(log.Lines().empty());
        } else {
            EXPECT_TRUE(r.body.empty());
            // An assert, because the next check indexes the first log line. It ends the whole
            // test, so later cases do not run.
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_NE(log.Lines()[0].find(HttpErrorName(c.error)), std::string::npos) << log.Lines()[0];
        }
    }
}

TEST_F(HttpClientTest, FollowsThreeRedirectsButNotFourNorALoop) {
    // /r4 -> /r3 -> /r2 -> /r1 -> /end
    server.Route("/end", {.body = "arrived"});
    // /r3 arrives after exactly three redirects (/r2, /r1, /end); /r4 needs a fourth and is
    // refused.
    for (int i = 1; i <= 4; ++i)
        server.Route("/r" + std::to_string(i),
                     {.status = 302, .location = i == 1 ? "/end" : "/r" + std::to_string(i - 1)});
    server.Route("/loop", {.status = 302, .location = "/loop"});

    HttpResponse three = Fetch(server.Url("/r3"));
    EXPECT_TRUE(three.ok()) << three.message;
    EXPECT_EQ(three.body, "arrived");
    EXPECT_EQ(Fetch(server.Url("/r4")).error, HttpError::TooManyRedirects);
    EXPECT_EQ(Fetch(server.Url("/loop")).error, HttpError::TooManyRedirects);
    EXPECT_EQ(server.Hits("/loop"), 4);  // the first ask and three redirects, then it gives up
}

TEST_F(HttpClientTest, RefusesAddressesThatAreNotHttpBeforeConnecting) {
    // A file or ftp address asked for directly is BadAddress, whereas one reached through a
    // redirect is SchemeRefused.
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "gopher://x", "http://", "",
                            "javascript:alert(1)", "http://127.0.0.1/a b", "http://127.0.0.1/\n"}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(Fetch(url).error, HttpError::BadAddress);
    }
    EXPECT_TRUE(HttpClient::IsFetchableUrl("HTTPS://example.com/x"));
}

TEST_F(HttpClientTest, ServerDownIsAConnectFailure) {
    EXPECT_EQ(Fetch(LoopbackServer::ClosedPortUrl("/c.xml")).error, HttpError::Connect);
}

TEST_F(HttpClientTest, ManyDownloadsAtOnceAllComeBackOnTheMainThread) {
    constexpr int kN = 12;
    std::vector<std::string> bodies(kN);
    int done = 0;
    const std::thread::id main = std::this_thread::get_id();
    for (int i = 0; i < kN; ++i) {
        server.Route("/f" + std::to_string(i), {.body = "file " + std::to_string(i)});
        // i is captured by value because the callback runs after its loop round has ended. bodies
        // and done need no lock as long as the callbacks stay on the main thread, which the first
        // check confirms.
        engine->GetSystem<HttpClient>().Get(server.Url("/f" + std::to_string(i)), [&, i](HttpResponse& r) {
            EXPECT_EQ(std::this_thread::get_id(), main);
            bodies[static_cast<size_t>(i)] = r.body;
            ++done;
        });
    }
    EXPECT_EQ(engine->GetSystem<HttpClient>().pending(), static_cast<size_t>(kN));
    ASSERT_TRUE(FramesUntil([&] { return done == kN; }));
    for (int i = 0; i < kN; ++i) EXPECT_EQ(bodies[static_cast<size_t>(i)], "file " + std::to_string(i));
    EXPECT_EQ(engine->GetSystem<HttpClient>().pending(), 0u);
}

TEST_F(HttpClientTest, AnEngineEndingMidDownloadDropsItWithoutCallingBack) {
    // The trickle keeps the download unfinished, so the engine is destroyed with the request still
    // open.
    server.Route("/slow", {.kind = LoopbackServer::Body::Trickle});
    bool called = false;
    engine->GetSystem<HttpClient>().Get(server.Url("/slow"), [&](HttpResponse&) { called = true; });
    Frames(3);
    engine.reset();
    EXPECT_FALSE(called);
}

}  // namespace
