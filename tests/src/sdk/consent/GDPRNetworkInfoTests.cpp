/*
 * Checks how the partner list is read: Load() takes the file set by SetResourcePath(), Parse()
 * takes the text itself, and problems surface as logged errors instead of stopping the caller. A
 * document that is unusable as a whole gives an empty list, while one bad entry is dropped and the
 * rest are kept.
 */
#include "src/sdk/consent/GDPRNetworkInfo.h"

#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"
#include "tests/support/TestSupport.h"

using namespace Quillora;

namespace {

std::vector<std::string> Names(const std::vector<NetworkEntry>& entries) {
    std::vector<std::string> out;
    for (auto& e : entries) out.push_back(e.name);
    return out;
}

TEST(GDPRNetworkInfo, TheShippedListParsesCleanly) {
    testsupport::LogCapture logs;
    GDPRNetworkInfo::SetResourcePath(testsupport::ContentDir() / "text" / "GDPRNetworkInfo.json");
    const auto entries = GDPRNetworkInfo::Load();
    EXPECT_FALSE(entries.empty());
    // rfind with start 0 matches only at the very beginning. The shipped list is held to https,
    // though Parse() also takes http.
    for (auto& e : entries) EXPECT_EQ(e.link.rfind("https://", 0), 0u) << e.name;
    EXPECT_EQ(logs.Count(engine::LogLevel::Error), 0u);
}

TEST(GDPRNetworkInfo, BadDocumentsAndEntriesAreReportedAndSkipped) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> kept;
        const char* error;  // "" = none
    };
    // The missing-link row traces the skipping: entry 0 has no link and is reported, entry 1
    // stays, so the names are just B. The script row uses the delimiter j because its text
    // contains a parenthesis followed by a quote, which would end a plain raw string early.
    const Case cases[] = {
        {"good",
         R"([{"name": "A", "link": "https://a.example"}, {"name": "B", "link": "http://b.example"}])",
         {"A", "B"},
         ""},
        {"not JSON", R"([{"name": )", {}, "list.json: not valid JSON"},
        {"not an array", R"({"name": "A", "link": "https://a.example"})", {}, "expected an array"},
        {"missing link",
         R"([{"name": "A"}, {"name": "B", "link": "https://b.example"}])",
         {"B"},
         "entry 0 needs text fields"},
        {"link of the wrong type", R"([{"name": "A", "link": 5}])", {}, "entry 0 needs text fields"},
        {"not a web address",
         R"j([{"name": "A", "link": "javascript:alert(1)"}])j",
         {},
         "entry 0 (A): the link is not an http(s) address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::LogCapture logs;
        EXPECT_EQ(Names(GDPRNetworkInfo::Parse(c.text, "list.json")), c.kept);
        if (*c.error) {
            EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, c.error));
        } else {
            EXPECT_EQ(logs.Count(engine::LogLevel::Error), 0u);
        }
    }
}

TEST(GDPRNetworkInfo, AMissingFileIsAnErrorNamingIt) {
    testsupport::TempDir dir;
    testsupport::LogCapture logs;
    GDPRNetworkInfo::SetResourcePath(dir.path() / "absent.json");
    EXPECT_TRUE(GDPRNetworkInfo::Load().empty());
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "absent.json: cannot be read"));
}

}  // namespace
