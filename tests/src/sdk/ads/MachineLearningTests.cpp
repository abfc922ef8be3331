/*
 * Tests the experiment, prediction and revenue reporting code over real loopback HTTP. Most tests
 * talk to an in-process prediction service that writes each request to a file, while scripted and
 * refusing endpoints supply the failures. Network traffic runs in real time and callbacks arrive
 * with world frames, so PumpUntil alternates between waiting for requests and running frames until
 * a condition holds. The experiments must be in the settings before the component is initialised,
 * and Restart imitates a new process by clearing the statics while the stored preferences stay.
 */
#include "src/sdk/ads/MachineLearning.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <mutex>
#include <thread>

#include "engine/net/WebRequestSystem.h"
#include "tests/src/sdk/ads/AdsFixture.h"
#include "tests/support/LogCapture.h"
#include "tools/prediction-service/PredictionServer.h"

using namespace Quillora;
using nlohmann::ordered_json;

namespace {

/// Answers every prediction with a chosen status and body.
class ScriptedServer {
public:
    ScriptedServer() {
        // Each connection is closed after one answer, so none stays open and idle when the server
        // is stopped.
        _server.set_keep_alive_max_count(1);
        _server.Post("/ml_features", [this](const httplib::Request&, httplib::Response& res) {
            // The handler runs on the server's threads while Answer is called from the test, so
            // status and body are read together under the lock.
            std::lock_guard lock(_mutex);
            res.status = _status;
            res.set_content(_body, "application/json");
        });
        // Binding here, before the thread starts, lets the system choose a free port and makes it
        // known to Url at once.
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        // stop() before the loop runs is lost and join would wait for ever.
        while (!_server.is_running()) std::this_thread::yield();
    }
    ~ScriptedServer() {
        // Stopping comes first, because the thread sits in the listen loop and join would not
        // return. The join is required: destroying a joinable std::thread terminates the program.
        _server.stop();
        _thread.join();
    }
    void Answer(int status, std::string body) {
        std::lock_guard lock(_mutex);
        _status = status;
        _body = std::move(body);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port); }

private:
    httplib::Server _server;
    std::thread _thread;
    std::mutex _mutex;
    int _status = 200;
    std::string _body;
    int _port = 0;
};

/// A loopback port that is bound but not listening: connections are refused.
class RefusingPort {
public:
    // The address leaves the port at 0, so the system picks one, which is then read back. Keeping
    // the socket open reserves the port, so no other program can start listening on it during the
    // test.
    RefusingPort() {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // An in-out argument: it passes in the buffer size and receives the length of the address.
        socklen_t length = sizeof address;
        ::getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length);
        // The port is stored in network byte order and has to be converted before it goes into a
        // URL.
        _port = ntohs(address.sin_port);
    }
    ~RefusingPort() { ::close(_fd); }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port); }

private:
    int _fd = -1;
    int _port = 0;
};

// Collects the outcome of one prediction. `value` starts at -1, so a delivered 0 can be told from
// no answer, and `calls` exposes a callback that runs twice.
struct Prediction {
    int calls = 0;
    bool success = false;
    int value = -1;
    // The callback captures this object by pointer, so it must stay alive and in place until the
    // answer has arrived.
    MachineLearning::PredictionCallback Callback() {
        return [this](bool ok, int prediction) {
            ++calls;
            success = ok;
            value = prediction;
        };
    }
};

class MachineLearningTest : public testsupport::AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        // A fixed draw of 0.5 takes the chance out of joining: in these tests a share of 1 gives
        // an active experiment and a share of 0 an inactive one.
        Quillora::ABTest::drawRandom = [] { return 0.5f; };
        prediction::PredictionSettings service;
        service.dataDir = dir.path() / "service";
        // Makes the service answer 0 for this experiment. Others, such as exp_a, get 1, so the two
        // answers can be told apart.
        service.experimentPredictions = {{"exp_zero", 0}};
        std::string error;
        server = prediction::PredictionServer::Start(service, &error);
        ASSERT_TRUE(server) << error;
        MachineLearning::serviceAddress = "http://127.0.0.1:" + std::to_string(server->Port()) + "/";
    }
    void TearDown() override {
        Quillora::ABTest::drawRandom = nullptr;
        // The base teardown destroys the world, and with it the sender of requests, before the
        // server is stopped.
        AdsFixture::TearDown();
        server.reset();
    }
    void StartWith(std::vector<ExperimentElement> experiments) {
        settings().ExperimentElements = std::move(experiments);
        MachineLearning::InitializeAfterLoad(*world);
    }
    /// A new process: the component and statics go, the stored preferences stay.
    void Restart(std::vector<ExperimentElement> experiments) {
        // The old component is removed before the statics are reset, so that the following start
        // creates a new one beside nothing left over.
        world->Destroy(world->Find("QuilloraML"));
        Frames(1);
        MachineLearning::ResetForTests();
        StartWith(std::move(experiments));
    }
    // Each round waits up to 0.05 s of real time for a request to finish and then runs a frame to
    // deliver it, so 400 rounds wait about 20 s at most. The condition is tested before each round
    // and once more after the last, so an answer in the final frame still counts.
    template <class Pred>
    bool PumpUntil(Pred done, int maxFrames = 400) {
        auto& requests = world->GetSystem<engine::WebRequestSystem>();
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            requests.WaitForCompletion(0.05f);
            world->RunFrame(kFrame);
        }
        return done();
    }
    /// The service's records, oldest first.
    std::vector<ordered_json> Received() const {
        std::vector<ordered_json> out;
        const std::string text = testsupport::ReadFile(server->ReceivedFile());
        std::size_t start = 0;
        // Only text that ends in a newline is parsed. A record the service is still writing is
        // left for the next read, because the whole file is read again on each call.
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            out.push_back(ordered_json::parse(text.substr(start, end - start)));
        return out;
    }
    // ordered_json keeps the keys in the order in which they were sent, which lets tests check the
    // order of fields.
    std::vector<std::string> KeysOf(const ordered_json& object) const {
        std::vector<std::string> keys;
        for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
        return keys;
    }

    std::unique_ptr<prediction::PredictionServer> server;
};

using Keys = std::vector<std::string>;

}  // namespace

TEST_F(MachineLearningTest, OnlyTheFirstStartJoinsExperimentsAndActiveOnesTagEveryRecord) {
    // With the draw at 0.5, exp_a becomes active and exp_off is joined but inactive. Both are
    // listed, yet only the active one adds a tag to records.
    StartWith({{"exp_a", 1.f}, {"exp_off", 0.f}});
    ASSERT_NE(world->Find("QuilloraML"), nullptr);
    ASSERT_EQ(MachineLearning::Experiments.size(), 2u);
    EXPECT_TRUE(MachineLearning::IsExperimentActive("exp_a"));
    EXPECT_FALSE(MachineLearning::IsExperimentActive("exp_off"));
    EXPECT_FALSE(MachineLearning::IsExperimentActive("unknown"));
    const Parameters tags = MachineLearning::GetExperimentParameters();
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_TRUE(tags.Contains("experiment_exp_a"));
    Analytics::LogEvent("probe");
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back()["experiment_exp_a"], true);
    EXPECT_FALSE(records.back().contains("experiment_exp_off"));
    // One subscription, present because at least one experiment is active. The last part of this
    // test shows that it is missing otherwise.
    EXPECT_EQ(net->callbacks.rewarded.onRevenuePaid.Count(), 1u);

    // The first start has stored its choice, so exp_new is ignored even with a share of 1, which
    // would have made it active in a first start.
    Restart({{"exp_a", 1.f}, {"exp_off", 0.f}, {"exp_new", 1.f}});
    std::vector<std::string> joined;
    for (auto& e : MachineLearning::Experiments) joined.push_back(e.experimentId);
    EXPECT_EQ(joined, (std::vector<std::string>{"exp_a", "exp_off"}))
        << "a new experiment is not joined later";

    // An experiment that is no longer in the settings disappears from the list although it was
    // joined before. What remains is inactive, so payments are not reported.
    Restart({{"exp_off", 0.f}});
    EXPECT_EQ(MachineLearning::Experiments.size(), 1u);
    EXPECT_EQ(net->callbacks.rewarded.onRevenuePaid.Count(), 0u)
        << "no active experiment, no revenue reports";
}

TEST_F(MachineLearningTest, RevenuePaymentsGoToTheServiceAsAFormFieldWithTheCommonFieldsFirst) {
    StartWith({{"exp_a", 1.f}});
    AdManager& ads = StartLoaded();
    ads.ShowRewardedAd("extra_money");
    ASSERT_TRUE(PumpUntil([&] { return Received().size() == 1; }));
    const ordered_json entry = Received()[0];
    EXPECT_EQ(entry["path"], "/ml_revenue");
    EXPECT_EQ(entry["accepted"], true);
    const ordered_json& data = entry["data"];
    EXPECT_EQ(KeysOf(data), (Keys{"udid", "app_id", "version", "sid", "time", "os", "ad_type", "revenue"}));
    EXPECT_EQ(data["udid"], "dev42");
    EXPECT_EQ(data["app_id"], "com.quillora.primalshot");
    EXPECT_EQ(data["version"], "0.1.0");
    EXPECT_EQ(data["sid"], Analytics::SESSION_ID);
    // The time passes through a float, which has 24 significant bits. Near 1.8e12 ms neighbouring
    // floats are 131072 ms apart, so the expected value is rounded the same way before comparing.
    EXPECT_EQ(data["time"].get<double>(), static_cast<double>(static_cast<float>(1798020000000.0)));
    EXPECT_EQ(data["os"], "android");
    EXPECT_EQ(data["ad_type"], "rewarded");
    // Compared with the double 0.025. A float merely widened to double would be about 0.0250000004
    // and fail.
    EXPECT_EQ(data["revenue"], 0.025);
}

TEST_F(MachineLearningTest, PaymentsQueuedFromOtherThreadsAreAllSentWithTheNextFrame) {
    StartWith({{"exp_a", 1.f}});
    // Four threads with five payments each make 20 reports. Two of the threads use the rewarded
    // type, which gives the 10 counted below.
    std::vector<std::thread> threads;
    for (const char* type : {"interstitial", "rewarded", "banner", "rewarded"})
        threads.emplace_back([type] {
            for (int i = 0; i < 5; ++i) MachineLearning::OnAdRevenue(type, 0.01f);
        });
    // Joined before any frame runs, so the whole batch is already queued when the component first
    // gets to send it.
    for (auto& t : threads) t.join();
    ASSERT_TRUE(PumpUntil([&] { return Received().size() == 20; }));
    int rewarded = 0;
    for (auto& e : Received()) rewarded += e["data"]["ad_type"] == "rewarded" ? 1 : 0;
    EXPECT_EQ(rewarded, 10);
    // One more simulated second gives a payment left in the queue the chance to be sent again.
    Frames(4);
    EXPECT_EQ(Received().size(), 20u) << "each payment once";
}

TEST_F(MachineLearningTest, APredictionSendsTheFeaturesAndGetsTheServicesAnswer) {
    StartWith({{"exp_a", 1.f}, {"exp_zero", 0.f}});
    Prediction yes, zero;
    // Covers the value types a feature can have. The list and the empty value have no place in the
    // flat record and are dropped without failing the request.
    const Parameters features{
        {"level", std::int32_t(3)}, {"country", std::string("de")}, {"vip", true}, {"spent", 1.5},
        {"tags", ListValue{{"a"}}}, {"nothing", std::monostate{}}};
    MachineLearning::PredictBooleanWithExperiment("exp_a", features, yes.Callback());
    MachineLearning::PredictBooleanWithExperiment("exp_zero", {},
                                                  zero.Callback());  // joined, inactive: still asked
    EXPECT_EQ(yes.calls, 0) << "the answer comes in a later frame";
    ASSERT_TRUE(PumpUntil([&] { return yes.calls == 1 && zero.calls == 1; }));
    EXPECT_TRUE(yes.success);
    EXPECT_EQ(yes.value, 1);
    EXPECT_TRUE(zero.success);
    EXPECT_EQ(zero.value, 0);

    auto received = Received();
    ASSERT_EQ(received.size(), 2u);
    // The two requests travel side by side; either may arrive first.
    if (received[0]["data"]["experiment_id"] != "exp_a") std::swap(received[0], received[1]);
    EXPECT_EQ(received[0]["path"], "/ml_features");
    EXPECT_EQ(received[1]["data"]["experiment_id"], "exp_zero");
    const ordered_json& data = received[0]["data"];
    // Common fields come first, then the features in the order given, and the experiment id last.
    EXPECT_EQ(KeysOf(data), (Keys{"udid", "app_id", "version", "sid", "time", "os", "level", "country", "vip",
                                  "spent", "experiment_id"}))
        << "values a record cannot hold are left out";
    EXPECT_EQ(data["level"], 3);
    EXPECT_EQ(data["vip"], true);
    EXPECT_EQ(data["experiment_id"], "exp_a");
}

TEST_F(MachineLearningTest, AnUnknownExperimentFailsAtOnceWithoutARequest) {
    testsupport::LogCapture log;
    StartWith({{"exp_a", 1.f}});
    Prediction p;
    MachineLearning::PredictBooleanWithExperiment("exp_b", {}, p.Callback());
    // No frame has run, so the callback was called before PredictBooleanWithExperiment returned.
    // It delivers 0, which replaces the initial -1.
    EXPECT_EQ(p.calls, 1);
    EXPECT_FALSE(p.success);
    EXPECT_EQ(p.value, 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Experiment not found"));
    // Gives a request that was sent by mistake time to reach the service before the file is
    // checked.
    Frames(4);
    EXPECT_TRUE(Received().empty());
}

// One scripted answer and its expected result. `errorLine` is separate from `success` because a
// refusal by the service itself fails the prediction without being logged as an error.
struct AnswerCase {
    const char* name;
    int status;
    const char* body;
    bool success;
    int prediction;
    bool errorLine;
};
void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.name;
}

class PredictionAnswerTest : public MachineLearningTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(PredictionAnswerTest, EveryAnswerEndsInOneCallbackAndBadOnesInAnErrorLine) {
    const AnswerCase& c = GetParam();
    testsupport::LogCapture log;
    // Takes the place of the fixture's service for this test, since that one gives only
    // well-formed answers. Its address has no trailing slash, unlike the fixture's.
    ScriptedServer scripted;
    scripted.Answer(c.status, c.body);
    MachineLearning::serviceAddress = scripted.Url();
    StartWith({{"exp_a", 1.f}});
    Prediction p;
    MachineLearning::PredictBooleanWithExperiment("exp_a", {}, p.Callback());
    ASSERT_TRUE(PumpUntil([&] { return p.calls > 0; }));
    // The wait ends with the first callback, so two more frames are run to reveal a second one.
    Frames(2);
    EXPECT_EQ(p.calls, 1);
    EXPECT_EQ(p.success, c.success);
    EXPECT_EQ(p.value, c.prediction);
    EXPECT_EQ(log.Contains(engine::LogLevel::Error, "MachineLearning: prediction for experiment 'exp_a'"),
              c.errorLine);
}

// Whole numbers are accepted as text or as a number, and 7 shows that the value is not reduced to
// 0 or 1. 1.5 is not whole and 99999999999 exceeds the 32-bit limit of 2147483647, so both fail
// with an error line. Status 500 fails although its body holds a usable prediction.
INSTANTIATE_TEST_SUITE_P(
    Answers, PredictionAnswerTest,
    ::testing::Values(
        AnswerCase{"PredictionAsText", 200, R"({"err": false, "prediction": "1"})", true, 1, false},
        AnswerCase{"PredictionAsNumber", 200, R"({"prediction": 7})", true, 7, false},
        AnswerCase{"ErrorFlag", 200, R"({"err": true})", false, 0, false},
        AnswerCase{"NotAnInteger", 200, R"({"err": false, "prediction": "1.5"})", false, 0, true},
        AnswerCase{"TooLarge", 200, R"({"prediction": "99999999999"})", false, 0, true},
        AnswerCase{"NoPrediction", 200, R"({"err": false})", false, 0, true},
        AnswerCase{"NotJson", 200, "<html>gateway</html>", false, 0, true},
        AnswerCase{"NotAnObject", 200, "[1]", false, 0, true},
        AnswerCase{"ServerError", 500, R"({"prediction": 1})", false, 0, true}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST_F(MachineLearningTest, AnUnreachableOrUnsafeServiceFailsThePredictionAndDropsReports) {
    testsupport::LogCapture log;
    RefusingPort refusing;
    MachineLearning::serviceAddress = refusing.Url();
    StartWith({{"exp_a", 1.f}});
    Prediction p;
    MachineLearning::PredictBooleanWithExperiment("exp_a", {}, p.Callback());
    MachineLearning::OnAdRevenue("banner", 0.001f);
    // The prediction and the revenue report fail independently and in either order, so the wait
    // covers both.
    ASSERT_TRUE(PumpUntil(
        [&] { return p.calls > 0 && log.Contains(engine::LogLevel::Error, "revenue report dropped"); }));
    EXPECT_FALSE(p.success);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "failed:"));

    // Plain http to a host that is not loopback is rejected, while the loopback addresses used
    // elsewhere are accepted. The caller still gets its failure callback.
    MachineLearning::serviceAddress = "http://prediction.example.com";
    Prediction remote;
    MachineLearning::PredictBooleanWithExperiment("exp_a", {}, remote.Callback());
    ASSERT_TRUE(PumpUntil([&] { return remote.calls > 0; }));
    EXPECT_FALSE(remote.success);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "is not https"));
    // Failed requests must be released as well; none may remain in the system after its callback.
    EXPECT_EQ(world->GetSystem<engine::WebRequestSystem>().inFlightCount(), 0u);
}

// Needs no fixture, because the endpoints are built from the address alone. The trailing slash of
// the address must not be doubled in the result.
TEST(MachineLearningEndpointTest, ThePathsAreFixedOnTheConfiguredAddress) {
    MachineLearning::serviceAddress = "https://ml.example.com/";
    EXPECT_EQ(MachineLearning::FeatureEndpoint(), "https://ml.example.com/ml_features");
    EXPECT_EQ(MachineLearning::RevenueEndpoint(), "https://ml.example.com/ml_revenue");
    // No TearDown runs here, so the changed static address has to be reset by hand.
    MachineLearning::ResetForTests();
}
