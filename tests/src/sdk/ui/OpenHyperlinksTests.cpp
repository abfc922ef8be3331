/*
 * Checks the filter in front of the browser launcher: which strings Open passes on and which it
 * refuses. The opener is a static hook, so the fixture swaps in a lambda that collects addresses
 * and clears it afterwards. A refused address must give false, leave the opener uncalled and log
 * an error.
 */
#include "src/sdk/ui/OpenHyperlinks.h"

#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"

using namespace Quillora;

namespace {

struct OpenHyperlinksTest : ::testing::Test {
    std::vector<std::string> opened;
    testsupport::LogCapture logs;
    void SetUp() override {
        OpenHyperlinks::opener = [this](const std::string& url) { opened.push_back(url); };
    }
    // The lambda captures this fixture, so leaving it in the static hook would let later code call
    // into a destroyed object.
    void TearDown() override { OpenHyperlinks::opener = nullptr; }
};

TEST_F(OpenHyperlinksTest, OnlyWebAddressesReachTheOpener) {
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"https://partner.example/privacy", true},
        {"HTTP://partner.example/p?a=1&b=2", true},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://partner.example/a b", false},       // a launcher could split it into arguments
        {"https://partner.example/\n--evil", false},  // control character
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        opened.clear();
        logs.lines.clear();
        EXPECT_EQ(OpenHyperlinks::Open(c.url), c.opens);
        EXPECT_EQ(opened, c.opens ? std::vector<std::string>{c.url} : std::vector<std::string>{});
        EXPECT_EQ(logs.Contains(engine::LogLevel::Error, "not an http(s) address"), !c.opens);
    }
}

TEST_F(OpenHyperlinksTest, WithoutAnOpenerTheAddressOnlyGoesToTheLog) {
    // With no hook set, Open still reports success and writes an info line.
    OpenHyperlinks::opener = nullptr;
    EXPECT_TRUE(OpenHyperlinks::Open("https://partner.example/privacy"));
    EXPECT_TRUE(
        logs.Contains(engine::LogLevel::Info, "'https://partner.example/privacy' would open in the browser"));
}

}  // namespace
