// Web GET against a server on 127.0.0.1 that the test starts itself.
#include "engine/services/web.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/engine.h"
#include "engine/services/main_thread.h"
#include "promo/support/http_server.h"
#include "promo/support/promo_support.h"

namespace {

using testing_http::Behaviour;
using testing_http::HttpServer;
using testing_http::Response;

// Each test has its own engine, whose frames hand over the answers, its own local server, and a
// capture whose journal lists the requests made.
class WebTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // The reach and the allowed hosts are static and outlive a test. Without this reset, a
        // test that opens them up would change what later tests may contact.
        engine::Web::setReach(engine::WebReach::ThisMachine);
        engine::Web::clearAllowed();
    }
    engine::Engine e;
    HttpServer server;
    promo_test::Capture capture;

    // Returns once the request has been answered, so callers can read its error and text at once.
    // The checks are EXPECT because ASSERT can only be used in a function that returns void.
    std::shared_ptr<engine::WebRequest> fetch(const std::string& url, engine::WebOptions o = {}) {
        auto r = engine::Web::get(url, o);
        EXPECT_TRUE(promo_test::settle(e));
        EXPECT_TRUE(r->done());
        return r;
    }
    // Tight limits, so that a server which never finishes is soon given up on. Callers may change
    // the returned copy, as the size test does with maxBytes.
    static engine::WebOptions quick() {
        engine::WebOptions o;
        o.connectTimeout = 2;
        o.totalTimeout = 2;
        o.stallSeconds = 1;
        o.stallBytesPerSecond = 1000;
        return o;
    }
};

TEST_F(WebTest, BodyArrivesAsTextAndBytesOnTheMainThreadAndIsJournalled) {
    // The length is given because the JSON takes 13 bytes and a zero byte follows at index 13.
    // Built from the pointer alone, the string would end there and lose the 0xff at index 14.
    std::string body("{\"Version\":3}\0\xff", 15);
    server.serve("/d.json", body);
    auto r = engine::Web::get(server.url("/d.json"));
    EXPECT_FALSE(r->done());  // never answered inside the call
    ASSERT_TRUE(promo_test::settle(e));
    ASSERT_TRUE(r->done());
    EXPECT_FALSE(r->error().has_value());
    EXPECT_EQ(r->text(), body);
    ASSERT_EQ(r->bytes().size(), body.size());
    EXPECT_EQ(r->bytes()[14], 0xff);
    EXPECT_EQ(r->status(), 200);
    EXPECT_EQ(capture.journal, std::vector<std::string>{"web.get " + server.url("/d.json")});
}

TEST_F(WebTest, FailuresEndWithAnErrorText) {
    Response loop;
    loop.status = 302;
    loop.location = "/loop";
    server.set("/loop", loop);
    Response toFile;
    toFile.status = 302;
    // A redirect must not lead from http to a local file, just as such an address is refused when
    // asked for directly.
    toFile.location = "file:///etc/passwd";
    server.set("/to-file", toFile);
    server.serve("/big", std::string(2000, 'x'));
    Response bigUnsized;
    bigUnsized.body = std::string(2000, 'y');
    // With no length announced, the size is unknown until the bytes come in. The limit of 1000
    // must therefore hold during the transfer and not only against the header.
    bigUnsized.sendLength = false;
    server.set("/big-unsized", bigUnsized);

    engine::WebOptions small = quick();
    small.maxBytes = 1000;
    struct Case {
        std::string url;
        engine::WebOptions options;
        std::string errorHas;
    } cases[] = {
        {server.url("/missing"), quick(), "HTTP error 404"},
        {server.url("/loop"), quick(), "redirect"},
        {server.url("/to-file"), quick(), ""},
        {server.url("/big"), small, "larger than 1000 bytes"},
        {server.url("/big-unsized"), small, "larger than 1000 bytes"},
        {"file:///etc/passwd", quick(), "only http and https"},
        {"ftp://127.0.0.1/x", quick(), "only http and https"},
        {"", quick(), "only http and https"},
        {"https://example.com/my icon.png", quick(),
         "malformed URL (a space or control character in it): https://example.com/my icon.png"},
        {"http://127.0.0.1/x\r\nE: forged", quick(), "x%0D%0AE: forged"},
        {"http://127.0.0.1:" + std::to_string(HttpServer::closedPort()) + "/x", quick(), ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto r = fetch(c.url, c.options);
        ASSERT_TRUE(r->error().has_value());
        EXPECT_NE(r->error()->find(c.errorHas), std::string::npos) << *r->error();
        // A failed request gives out no partial body, even when some bytes had arrived before the
        // limit was hit.
        EXPECT_TRUE(r->text().empty());
    }
    // A loop is followed three times, then given up.
    EXPECT_EQ(server.hits("/loop"), 4);
}

TEST_F(WebTest, ThreeRedirectsAreFollowed) {
    // Builds /hop0 to /hop1 to /hop2 to /hop3, which is exactly the three redirects allowed. One
    // more would fail like the loop above.
    for (int i = 0; i < 3; ++i) {
        Response hop;
        hop.status = 302;
        hop.location = "/hop" + std::to_string(i + 1);
        server.set("/hop" + std::to_string(i), hop);
    }
    server.serve("/hop3", "there");
    auto r = fetch(server.url("/hop0"), quick());
    EXPECT_FALSE(r->error().has_value()) << r->error().value_or("");
    EXPECT_EQ(r->text(), "there");
}

TEST_F(WebTest, SlowAndEndlessServersFailWithinTheirLimitsWhileFramesRun) {
    Response stall;
    stall.behaviour = Behaviour::Stall;
    server.set("/stall", stall);
    Response endless;
    endless.behaviour = Behaviour::Endless;
    server.set("/endless", endless);
    Response trickle;
    trickle.behaviour = Behaviour::Trickle;
    server.set("/trickle", trickle);

    // All three are started before any is waited for, so their time limits run side by side and
    // not one after another.
    auto stalled = engine::Web::get(server.url("/stall"), quick());
    auto flood = engine::Web::get(server.url("/endless"), quick());
    auto drip = engine::Web::get(server.url("/trickle"), quick());
    // Frames keep coming while the server holds the transfer.
    const auto frame0 = engine::Time::frameCount();
    for (int i = 0; i < 30; ++i) e.frame(1.0 / 60.0);
    EXPECT_EQ(engine::Time::frameCount(), frame0 + 30);
    EXPECT_FALSE(stalled->done());

    ASSERT_TRUE(promo_test::settle(e, 10));
    for (auto* r : {&stalled, &flood, &drip}) {
        ASSERT_TRUE((*r)->done());
        EXPECT_TRUE((*r)->error().has_value()) << (*r)->url();
    }
    // quick sets no maxBytes, so it is the default size limit that ends the endless answer.
    EXPECT_NE(flood->error()->find("larger than"), std::string::npos) << *flood->error();
}

// Tests, the runner and the autopilot start with requests kept on this
// machine: loopback servers and the hosts a script names, nothing else, and
// no resolver is asked about the rest.
TEST_F(WebTest, ByDefaultOnlyThisMachineAndTheHostsLetThroughAreReached) {
    engine::Web::allow("https://promo.example.org:8443/a.json");
    struct Case {
        const char* url;
        bool reached;
    } cases[] = {
        {"http://127.0.0.1:9/x", true},
        {"http://127.1.2.3/x", true},
        {"http://localhost:8080/x", true},
        {"HTTP://LocalHost/x", true},
        {"http://[::1]:9/x", true},
        {"https://promo.example.org/other.png", true},  // the host let through, any port or path
        {"https://promo.orvexgames.com/crosspromo/native_ads.json", false},
        {"http://127.0.0.1.evil.example/x", false},
        {"http://127.0.0.1@evil.example/x", false},  // user info, not the host
        {"http://localhost.evil.example/x", false},
        {"http://192.0.2.1/x", false},
        {"http://[::2]/x", false},
        {"https://example.org/x", false},
        {"not a url", false},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::Web::mayReach(c.url), c.reached) << c.url;
    // Opening the reach lifts the rule about hosts only: text that is not a URL is still turned
    // down.
    engine::Web::setReach(engine::WebReach::Everywhere);
    EXPECT_TRUE(engine::Web::mayReach("https://promo.orvexgames.com/crosspromo/native_ads.json"));
    EXPECT_FALSE(engine::Web::mayReach("not a url"));
}

TEST_F(WebTest, ARequestOutsideTheMachineIsRefusedOnTheNextFrameUnsent) {
    const std::string url = "https://promo.orvexgames.com/crosspromo/native_ads.json";
    auto r = engine::Web::get(url);
    EXPECT_FALSE(r->done());
    // A refusal comes the way an answer does, on a frame and never inside get, so callers need
    // only one path for both. A single frame is enough, as nothing has to travel.
    e.frame(1.0 / 60.0);
    ASSERT_TRUE(r->done());
    EXPECT_EQ(r->error().value_or(""),
              "not sent: this run keeps its requests on this machine (promo.orvexgames.com)");
    EXPECT_EQ(engine::Web::inFlight(), 0u);
    // The journal notes what was asked for, so a refused request appears in it too.
    EXPECT_EQ(capture.journal, std::vector<std::string>{"web.get " + url});
}

TEST_F(WebTest, ALoopbackRequestLeavesNeitherForAnOutsideRedirectNorThroughAProxy) {
    Response out;
    out.status = 302;
    out.location = "http://203.0.113.1/x";  // a documentation address
    server.set("/out", out);
    // The first address is on this machine and passes the check made in get. The outside address
    // turns up only in the redirect, so it is stopped when connecting, with a different error
    // text.
    auto r = fetch(server.url("/out"), quick());
    EXPECT_EQ(r->error().value_or(""), "Couldn't connect to server");

    server.serve("/here", "here");
    ::setenv("http_proxy", "http://203.0.113.1:3128", 1);
    // The proxy variable belongs to the whole process, so it is set for this one request and
    // removed straight after. Receiving the local text shows that the proxy was not used.
    auto direct = fetch(server.url("/here"), quick());
    ::unsetenv("http_proxy");
    EXPECT_EQ(direct->text(), "here") << direct->error().value_or("");
}

TEST_F(WebTest, AnswersDroppedByANewEngineDoNotStayInFlight) {
    server.serve("/a", "a");
    // The wait that follows is bounded: 2000 naps of 1 ms, about two seconds at least, so an
    // answer that never comes cannot hang the run.
    engine::Web::get(server.url("/a"));
    // Wait for the answer to be queued, then drop it with the engine.
    for (int i = 0; i < 2000 && engine::Web::answered() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // No frame has run, so the queued answer is thrown away undelivered. The count of open
    // requests must still fall to zero.
    engine::MainThread::clear();
    EXPECT_EQ(engine::Web::inFlight(), 0u);
}

}  // namespace
