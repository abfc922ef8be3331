/*
 * Runs a real prediction server on the loopback address and checks it from outside: through HTTP
 * requests, the list at /api/received and the file it writes. The fixture starts one server per
 * test over a new temporary folder, and its helpers post form data and read the recorded requests
 * back. Expected counts therefore depend on the requests sent since that server started. The last
 * test calls Start directly because it expects a refusal.
 */
#include "tools/prediction-service/PredictionServer.h"

#include <gtest/gtest.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "tests/support/TestSupport.h"

using nlohmann::ordered_json;
using prediction::PredictionServer;
using prediction::PredictionSettings;

namespace {

class PredictionServerTest : public ::testing::Test {
protected:
    void SetUp() override { server = StartServer(); }
    // Uses the same folder each time, so a second call within a test acts as a restart over the
    // data already written.
    std::unique_ptr<PredictionServer> StartServer() {
        PredictionSettings settings;
        settings.dataDir = dir.path() / "data";
        settings.experimentPredictions = {{"no_exp", 0}};
        // A fixed clock lets received_ms be compared exactly.
        settings.nowMs = [] { return std::int64_t{1766448000000}; };
        std::string error;
        auto started = PredictionServer::Start(settings, &error);
        EXPECT_TRUE(started) << error;
        return started;
    }
    // The client is made per call from the current port, so this still works after a test has
    // replaced the server.
    httplib::Result PostForm(const std::string& path, const std::string& data) {
        httplib::Client client("127.0.0.1", server->Port());
        return client.Post(path.c_str(), httplib::Params{{"data", data}});
    }
    ordered_json Received(const std::string& query = {}) {
        httplib::Client client("127.0.0.1", server->Port());
        auto res = client.Get(("/api/received" + query).c_str());
        EXPECT_TRUE(res);
        // Without an answer this gives a null JSON value, whose size is 0, so a size check in the
        // test fails instead of a missing result being read.
        return res ? ordered_json::parse(res->body) : ordered_json();
    }

    // Declared before server, so it is destroyed after it and the folder outlives the server using
    // it.
    testsupport::TempDir dir;
    std::unique_ptr<PredictionServer> server;
};

}  // namespace

TEST_F(PredictionServerTest, PredictionsAnswerAsTheGameExpectsAndRecordWhatWasSent) {
    const std::string sent = R"({"udid":"d1","experiment_id":"yes_exp","level":3})";
    auto res = PostForm("/ml_features", sent);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(ordered_json::parse(res->body), (ordered_json{{"err", false}, {"prediction", "1"}}));
    res = PostForm("/ml_features", R"({"experiment_id":"no_exp"})");
    EXPECT_EQ(ordered_json::parse(res->body)["prediction"], "0");
    res = PostForm("/ml_revenue", R"({"ad_type":"banner","revenue":0.001})");
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(ordered_json::parse(res->body), (ordered_json{{"err", false}}));

    const ordered_json all = Received();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]["path"], "/ml_features");
    EXPECT_EQ(all[0]["raw"], sent);
    // dump() writes compact JSON, so this comparison needs sent to have no spaces between its
    // tokens.
    EXPECT_EQ(all[0]["data"].dump(), sent) << "keys keep the order they were sent in";
    EXPECT_EQ(all[0]["accepted"], true);
    EXPECT_EQ(all[0]["received_ms"], 1766448000000);
    const ordered_json revenue = Received("?path=/ml_revenue");
    ASSERT_EQ(revenue.size(), 1u);
    EXPECT_EQ(revenue[0]["data"]["ad_type"], "banner");
}

TEST_F(PredictionServerTest, BadRequestsAreRefusedWithAReasonAndStillRecorded) {
    struct Case {
        const char* path;
        const char* data;
        int status;
    };
    const Case cases[] = {
        {"/ml_features", "not json", 400},
        {"/ml_features", "[1,2]", 400},
        {"/ml_features", R"({"experiment_id":7})", 400},
        {"/ml_revenue", R"({"ad_type":"banner"})", 400},
        {"/ml_revenue", R"({"ad_type":1,"revenue":2})", 400},
    };
    for (const Case& c : cases) {
        auto res = PostForm(c.path, c.data);
        ASSERT_TRUE(res) << c.data;
        EXPECT_EQ(res->status, c.status) << c.data;
        // The false makes parse return a discarded value instead of throwing when the body is not
        // JSON.
        const ordered_json answer = ordered_json::parse(res->body, nullptr, false);
        EXPECT_EQ(answer["err"], true) << c.data;
        EXPECT_FALSE(answer["message"].get<std::string>().empty()) << c.data;
    }
    // PostForm fills the data field, so these two are built by hand: a form without it gives 400,
    // a JSON body gives 415.
    httplib::Client client("127.0.0.1", server->Port());
    auto noField = client.Post("/ml_features", httplib::Params{{"other", "1"}});
    EXPECT_EQ(noField->status, 400);
    auto notAForm = client.Post("/ml_features", R"({"experiment_id":"x"})", "application/json");
    EXPECT_EQ(notAForm->status, 415);

    const ordered_json all = Received();
    ASSERT_EQ(all.size(), std::size(cases) + 2);
    for (const auto& entry : all) EXPECT_EQ(entry["accepted"], false) << entry.dump();
    EXPECT_EQ(all[0]["raw"], "not json");
    EXPECT_FALSE(all[0].contains("data"));
}

TEST_F(PredictionServerTest, TheFileHoldsOneLinePerRequestAndGrowsAcrossRestarts) {
    PostForm("/ml_revenue", R"({"ad_type":"rewarded","revenue":0.02})");
    // Stop comes first because the assignment below starts the new server before it destroys the
    // old one; without it both would run over one folder.
    server->Stop();
    server = StartServer();
    PostForm("/ml_features", R"({"experiment_id":"a"})");
    const std::string text = testsupport::ReadFile(server->ReceivedFile());
    std::vector<ordered_json> lines;
    std::size_t start = 0;
    // Takes the text up to each newline, so a last line without one is not counted.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(ordered_json::parse(text.substr(start, end - start)));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["path"], "/ml_revenue");
    EXPECT_EQ(lines[1]["path"], "/ml_features");
    EXPECT_EQ(Received().size(), 1u) << "the list in memory starts empty with each run";
}

TEST(PredictionServerStartTest, RefusesOutsideAddressesAndUnusableFolders) {
    testsupport::TempDir dir;
    PredictionSettings settings;
    settings.dataDir = dir.path();
    settings.host = "0.0.0.0";
    std::string error;
    EXPECT_FALSE(PredictionServer::Start(settings, &error));
    EXPECT_NE(error.find("loopback"), std::string::npos) << error;

    testsupport::WriteFile(dir.path() / "taken", "a file where the folder should be");
    settings.host = "127.0.0.1";
    settings.dataDir = dir.path() / "taken";
    // Cleared so the next check cannot read the first refusal's message.
    error.clear();
    EXPECT_FALSE(PredictionServer::Start(settings, &error));
    EXPECT_NE(error.find("taken"), std::string::npos) << error;
}
