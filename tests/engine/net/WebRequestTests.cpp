/*
 * Runs web requests against local servers and checks what reaches the caller, and when. A test
 * sends a request, then pumps world frames until it is done, because results are delivered while a
 * frame runs and not from inside Send or Abort. Requests that must still be in flight go to /slow,
 * and WaitForHeld proves that the server has them before the test goes on. The fixture owns the
 * world and its request system; the servers live inside the single tests.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestSystem.h"
#include "tests/engine/net/LocalHttpServer.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using testsupport::LocalHttpServer;

namespace {

constexpr float kFrame = 1.f / 60;

/// A component that records its callbacks; a callback into a destroyed one is a use after free.
struct Caller : Component {
    int calls = 0;
    WebResult last;
    // The returned callback points at this component and counts its calls, so both a missing and a
    // repeated delivery show up.
    WebRequest::Completion Record() {
        return [this](const WebResult& r) {
            ++calls;
            last = r;
        };
    }

    // Kept as a member so that the handle lives as long as the component; releasing a handle
    // cancels its request.
    WebRequest routineRequest;
    std::vector<std::string> steps;
    // Takes the address by value, so the coroutine owns its text however late the body starts to
    // run.
    Routine Fetch(std::string url) {
        routineRequest = WebRequest::Get(std::move(url));
        const WebResult r = co_await routineRequest.Send(*this);
        // The frame number goes last because it varies from run to run; a test can compare the
        // part before it.
        steps.push_back("resumed " + std::to_string(r.status) + " " + r.body + " @" +
                        std::to_string(time().frameCount));
    }
};

class WebRequestTest : public ::testing::Test {
protected:
    /// Pumps frames until `done` holds; the wait between frames is bounded and ends early when a
    /// transfer comes back.
    template <class Pred>
    bool PumpUntil(Pred done, int maxFrames = 2000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            // With the default of 2000 frames and at most 0.05 s each, the waits add up to no more
            // than about 100 s.
            system.WaitForCompletion(0.05f);
            world.RunFrame(kFrame);
        }
        // Catches a condition that came true in the very last frame.
        return done();
    }
    Caller& NewCaller() { return world.CreateGameObject("caller").AddComponent<Caller>(); }

    World world;
    // Refers into the world, so it has to be declared after it.
    WebRequestSystem& system = world.GetSystem<WebRequestSystem>();
};

}  // namespace

TEST_F(WebRequestTest, GetDeliversStatusBodyAndHeadersOnTheMainThreadDuringAFrame) {
    LocalHttpServer server;
    Caller& caller = NewCaller();
    WebRequest request = WebRequest::Get(server.Url("/hello"));
    request.Send(caller, caller.Record());
    EXPECT_FALSE(request.isDone()) << "nothing completes inside Send";
    ASSERT_TRUE(PumpUntil([&] { return caller.calls > 0; }));
    EXPECT_EQ(caller.calls, 1);
    EXPECT_TRUE(caller.last.ok()) << caller.last.errorText;
    EXPECT_EQ(caller.last.status, 200);
    EXPECT_EQ(caller.last.body, "hi");
    EXPECT_EQ(caller.last.Header("x-test"), "yes");
    EXPECT_TRUE(request.isDone());
    EXPECT_EQ(request.result().body, "hi");
    EXPECT_EQ(system.inFlightCount(), 0u);
}

// Sends one request for each table row, all in flight together, then compares them by index. The
// requests must therefore stay in the order of the rows.
TEST_F(WebRequestTest, EachFailureHasItsErrorKind) {
    LocalHttpServer server;
    LocalHttpServer tlsServer(true);
    testsupport::RefusingPort refusing;
    testsupport::HangUpPort hangUp;
    struct Case {
        const char* name;
        std::string url;
        // The /slow row sets 0.2 s, far below the 10 s that the server may hold it. The other rows
        // pass 0 and have to end through their own failure.
        float timeout;
        WebError error;
        long status;
    };
    const std::string longLabel(70,
                                'a');  // longer than a DNS label may be: fails in the resolver, never sent
    const Case cases[] = {
        {"refused", "http://127.0.0.1:" + std::to_string(refusing.port()) + "/", 0,
         WebError::ConnectionRefused, 0},
        {"hung up without an answer", "http://127.0.0.1:" + std::to_string(hangUp.port()) + "/", 0,
         WebError::NoConnection, 0},
        {"timeout", server.Url("/slow"), 0.2f, WebError::Timeout, 0},
        {"status 500", server.Url("/status/500"), 0, WebError::HttpStatus, 500},
        {"self-signed certificate", tlsServer.Url("/hello"), 0, WebError::Tls, 0},
        {"tls to a plain server", "https://127.0.0.1:" + std::to_string(server.port()) + "/hello", 0,
         WebError::Tls, 0},
        {"unresolvable name", "http://" + longLabel + ".invalid/", 0, WebError::Dns, 0},
        {"not a web address", "file:///etc/hostname", 0, WebError::Protocol, 0},
    };
    std::vector<WebRequest> requests;
    for (const Case& c : cases) {
        // The vector may relocate handles of requests already sent as it grows, so a handle must
        // stay tied to its transfer.
        requests.push_back(WebRequest::Get(c.url));
        requests.back().SetTimeout(c.timeout).Send(world);
    }
    ASSERT_TRUE(PumpUntil([&] {
        for (auto& r : requests)
            if (!r.isDone()) return false;
        return true;
    }));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const WebResult& r = requests[i].result();
        // Compares the names of the kinds, so that a mismatch prints readable text.
        EXPECT_EQ(ToString(r.error), std::string(ToString(cases[i].error))) << r.errorText;
        EXPECT_EQ(r.status, cases[i].status);
        EXPECT_NE(r.errorText.find(cases[i].url), std::string::npos)
            << "the error names the address: " << r.errorText;
    }
    // Index 3 is the "status 500" row; adding a row before it shifts this.
    EXPECT_EQ(requests[3].result().body, "broken") << "an error status keeps the answer";
}

// The values hold the characters that have a meaning in a form body, and the server sends back
// both the raw body and its own decoding of it.
TEST_F(WebRequestTest, PostedFormArrivesExactlyAsWritten) {
    LocalHttpServer server;
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"data", R"({"udid":"ab 12","time":1.5e9})"},
        {"amp&eq=", "a&b=c&d"},
        {"space", "hello world  twice"},
        {"plus", "1+1=2"},
        {"percent", "100%25 %"},
        {"utf8", "关卡 免费 今天 ünïcödé"},
        {"empty", ""},
    };
    WebForm form;
    for (auto& [k, v] : fields) form.AddField(k, v);
    WebRequest request = WebRequest::Post(server.Url("/echo"), form);
    request.Send(world);
    ASSERT_TRUE(PumpUntil([&] { return request.isDone(); }));
    ASSERT_TRUE(request.result().ok()) << request.result().errorText;
    auto doc = nlohmann::json::parse(request.result().body);
    EXPECT_EQ(doc["contentType"], "application/x-www-form-urlencoded");
    const std::string raw = doc["raw"];
    // Seven fields need six separators. An unescaped & from a name or value, such as a&b=c&d,
    // would raise the count.
    EXPECT_EQ(std::count(raw.begin(), raw.end(), '&'), static_cast<long>(fields.size() - 1));
    EXPECT_EQ(raw.find(' '), std::string::npos);
    std::vector<std::pair<std::string, std::string>> received;
    for (auto& f : doc["fields"]) received.emplace_back(f[0], f[1]);
    // The server's decoded fields do not keep the order in which they were sent, so both lists are
    // sorted before they are compared.
    std::sort(received.begin(), received.end());
    auto expected = fields;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(received, expected);
}

TEST_F(WebRequestTest, HeadersAreSentAndLineBreaksRefused) {
    LocalHttpServer server;
    testsupport::LogCapture log;
    WebRequest request = WebRequest::Get(server.Url("/headers"));
    request.SetRequestHeader("X-Custom", "value 1").SetRequestHeader("X-Other", "x\r\nX-Injected: yes");
    request.Send(world);
    ASSERT_TRUE(PumpUntil([&] { return request.isDone(); }));
    // The server joins X-Custom and X-Injected with a bar. Nothing after the bar means that the
    // second line of the X-Other value did not arrive as a header.
    EXPECT_EQ(request.result().body, "value 1|");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "X-Other"));
}

TEST_F(WebRequestTest, RoutineAwaitsTheRequestAndResumesInTheFrameItArrives) {
    LocalHttpServer server;
    Caller& caller = NewCaller();
    caller.StartRoutine(caller.Fetch(server.Url("/hello")));
    ASSERT_TRUE(PumpUntil([&] { return !caller.steps.empty(); }));
    ASSERT_EQ(caller.steps.size(), 1u);
    // The first 16 characters end with the @, which leaves the frame number out of the comparison.
    EXPECT_EQ(caller.steps[0].substr(0, 16), "resumed 200 hi @");
}

TEST_F(WebRequestTest, AbortDeliversAbortedAtTheNextFrame) {
    LocalHttpServer server;
    Caller& caller = NewCaller();
    WebRequest request = WebRequest::Get(server.Url("/slow"));
    request.Send(caller, caller.Record());
    // Makes sure the request has reached the server, so that Abort hits a running transfer.
    ASSERT_TRUE(server.WaitForHeld(1));
    request.Abort();
    EXPECT_TRUE(request.isDone());
    EXPECT_EQ(caller.calls, 0) << "no callback from inside Abort";
    world.RunFrame(kFrame);
    EXPECT_EQ(caller.calls, 1);
    EXPECT_EQ(caller.last.error, WebError::Aborted);
    // The transfer may wind down after the abort was delivered; once it is gone, the count must
    // still be 1.
    ASSERT_TRUE(PumpUntil([&] { return system.inFlightCount() == 0; }));
    EXPECT_EQ(caller.calls, 1);
}

// Three requests are cancelled in different ways while the server holds them. The callbacks must
// stay silent, even after the server finally answers.
TEST_F(WebRequestTest, DestroyedOwnerOrReleasedHandleCancelsWithoutCallback) {
    LocalHttpServer server;
    int outsideCalls = 0;
    // 1: the owner dies while the handle lives on.
    Caller* owner = &NewCaller();
    WebRequest kept = WebRequest::Get(server.Url("/slow"));
    kept.Send(*owner, [owner, &outsideCalls](const WebResult&) {
        ++outsideCalls;
        ++owner->calls;  // would touch freed memory
    });
    // 2: the handle is released while its owner lives.
    Caller& living = NewCaller();
    {
        WebRequest dropped = WebRequest::Get(server.Url("/slow"));
        dropped.Send(living, living.Record());
        // The count covers both requests sent so far. The dropped handle must still exist at this
        // point, since the end of the block releases it.
        ASSERT_TRUE(server.WaitForHeld(2));
    }
    // 3: a routine awaiting a request is stopped with its object.
    Caller& awaiting = NewCaller();
    awaiting.StartRoutine(awaiting.Fetch(server.Url("/slow")));
    // The server's count is not lowered by cancelled requests, so the third arrival makes it 3.
    ASSERT_TRUE(server.WaitForHeld(3));

    Destroy(owner->gameObject());
    Destroy(awaiting.gameObject());
    world.RunFrame(kFrame);
    world.RunFrame(kFrame);
    EXPECT_TRUE(kept.isDone());
    EXPECT_EQ(kept.result().error, WebError::Aborted);
    ASSERT_TRUE(PumpUntil([&] { return system.inFlightCount() == 0; }));
    // The held handlers may answer now; ten more frames give a wrongly kept callback the chance to
    // run.
    server.Release();
    for (int i = 0; i < 10; ++i) world.RunFrame(kFrame);
    EXPECT_EQ(outsideCalls, 0);
    EXPECT_EQ(living.calls, 0);
}

TEST_F(WebRequestTest, MisuseIsReportedNotFatal) {
    LocalHttpServer server;
    testsupport::LogCapture log;
    WebRequest request = WebRequest::Get(server.Url("/hello"));
    request.Send(world);
    // The second Send is reported, and the first transfer still completes normally.
    request.Send(world);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "sent twice"));
    ASSERT_TRUE(PumpUntil([&] { return request.isDone(); }));
    EXPECT_TRUE(request.result().ok());

    WebRequest empty;
    // A request made without an address has a readable result even before Send.
    EXPECT_EQ(empty.result().error, WebError::Aborted);
    empty.Send(world);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "empty request"));
}

TEST_F(WebRequestTest, WorldShutdownWithRequestsInFlightIsClean) {
    LocalHttpServer server;
    // A separate world on the heap can be destroyed in mid-transfer while the request handle lives
    // on.
    auto other = std::make_unique<World>();
    WebRequest request = WebRequest::Get(server.Url("/slow"));
    bool called = false;
    request.Send(*other, [&](const WebResult&) { called = true; });
    ASSERT_TRUE(server.WaitForHeld(1));
    other.reset();
    // Read after the world is gone, so the handle must not depend on it for its state or result.
    EXPECT_TRUE(request.isDone());
    EXPECT_EQ(request.result().error, WebError::Aborted);
    EXPECT_FALSE(called);
}
