/*
 * Sends events through the BigQuery and Snowflake endpoints into a FixedEnvironment and inspects
 * the JSON text each one hands to the bridge. Identity, clock and event ids are predictable, so
 * the first test can compare whole records as text; the others mostly parse the record and look at
 * single fields. Together they cover which endpoint takes which event, how values convert, which
 * ones are dropped with an error, and where a key ends up when the caller repeats a common one.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "src/sdk/BigqueryEndpoint.h"
#include "src/sdk/SnowflakeEndpoint.h"
#include "tests/src/sdk/FixedEnvironment.h"
#include "tests/support/LogCapture.h"

using namespace Quillora;

TEST(Endpoints, LevelStartRecordsMatchTheirExactTextInEachFlavour) {
    testsupport::FixedEnvironment env;
    // The two flavours treat this differently: the group appears in the BigQuery record only,
    // while the experiment below appears in both.
    env.abGroups = {{"ab_difficulty", 2}};
    env.experiments = {"rev1"};
    // Both endpoints share one environment and therefore one event counter. BigQuery logs first
    // and gets the id ending in 1, Snowflake the one ending in 2, so swapping the calls would
    // break both expected texts.
    BigqueryEndpoint bigquery(env);
    SnowflakeEndpoint snowflake(env);
    const Parameters p{{"level_id", std::int32_t(5003)}, {"replay", false}};
    bigquery.LogStandardEvent(StandardEventType::LevelStarted, p);
    snowflake.LogStandardEvent(StandardEventType::LevelStarted, p);
    ASSERT_EQ(env.calls.size(), 2u);
    EXPECT_EQ(env.calls[0].first, "AddEvent");
    // Compared as text and not parsed, so the order of the keys and the form of the numbers are
    // checked too.
    EXPECT_EQ(env.calls[0].second,
              R"({"api":9,"event_id":"00000000-0000-4000-8000-000000000001","time":1766448000123,)"
              R"("sid":"0123456789abcdef0123456789abcdef","app_id":"com.quillora.primalshot","version":"0.1.0",)"
              R"("os":"android","os_version":33,"udid":"device-1","ab_difficulty":2,"experiment_rev1":true,)"
              R"("level_id":5003,"replay":false,"type":"level_start"})");
    EXPECT_EQ(env.calls[1].first, "addSnowflakeEvent");
    // Unlike the first record, this one has api 11, an install id and the last interaction, and no
    // test group.
    EXPECT_EQ(env.calls[1].second,
              R"({"api":11,"event_id":"00000000-0000-4000-8000-000000000002","time":1766448000123,)"
              R"("sid":"0123456789abcdef0123456789abcdef","iid":"fedcba9876543210fedcba9876543210",)"
              R"("app_id":"com.quillora.primalshot","version":"0.1.0","last_interaction":4,"os":"android",)"
              R"("os_version":33,"udid":"device-1","experiment_rev1":true,"level_id":5003,"replay":false,)"
              R"("type":"level_start"})");
}

TEST(Endpoints, MappingDecidesWhoGetsARecord) {
    struct Case {
        StandardEventType type;
        bool bigquery;
        bool snowflake;
        const char* name;
    };
    const Case cases[] = {
        {StandardEventType::Install, true, true, "install"},
        {StandardEventType::AdCompleted, true, true, "ad_displayed"},
        {StandardEventType::Attribution, true, true, "attribution_adjust"},
        {StandardEventType::HardwareInfo, false, false, nullptr},
        {StandardEventType::ABTestStart, false, true, "ab_start"},
        {StandardEventType::ABTestEnd, false, true, "ab_end"},
    };
    // A new environment for each case keeps the count of calls from carrying over. HardwareInfo
    // goes to neither endpoint, so its null name is never compared.
    for (const Case& c : cases) {
        testsupport::FixedEnvironment env;
        BigqueryEndpoint b(env);
        SnowflakeEndpoint s(env);
        b.LogStandardEvent(c.type, {});
        s.LogStandardEvent(c.type, {});
        std::size_t expected = (c.bigquery ? 1 : 0) + (c.snowflake ? 1 : 0);
        ASSERT_EQ(env.calls.size(), expected) << int(c.type);
        for (auto& [method, text] : env.calls) {
            // The count alone would also fit if the wrong endpoint had logged, so each call is
            // checked against its own column.
            EXPECT_EQ(method == "AddEvent" ? c.bigquery : c.snowflake, true);
            EXPECT_EQ(nlohmann::json::parse(text)["type"], c.name);
        }
    }
}

TEST(Endpoints, CustomEventsOverwriteKeysInPlaceAndValuesConvert) {
    testsupport::FixedEnvironment env;
    SnowflakeEndpoint s(env);
    auto node = std::make_shared<const nlohmann::json>(nlohmann::json{{"a", 1}});
    s.LogCustomEvent("shop_open", Parameters{{"type", std::string("mine")},
                                             {"sid", std::string("caller")},
                                             {"ratio", 0.1f},
                                             {"big", std::int64_t(1) << 40},
                                             {"kind", EnumName{"REWARDED"}},
                                             {"nested", node}});
    const std::string& text = env.calls.at(0).second;
    // The ordered type keeps the keys as they stand in the text; the plain one would sort them and
    // make the position checks below meaningless.
    auto j = nlohmann::ordered_json::parse(text);
    EXPECT_EQ(j["type"], "shop_open");   // the event name wins over the caller's "type"
    EXPECT_EQ(j["sid"], "caller");       // custom events are not filtered
    // Looked up in the raw text because it is the written form that counts: a float widened to
    // double would print as 0.10000000149011612.
    EXPECT_NE(text.find("\"ratio\":0.1,"), std::string::npos) << text;
    // 1 shifted left by 40 bits.
    EXPECT_EQ(j["big"], 1099511627776.0);
    EXPECT_EQ(j["kind"], "REWARDED");
    EXPECT_EQ(j["nested"]["a"], 1);
    // Replaced keys keep their first place: "sid" among the common fields, "type" where the caller put it.
    auto it = j.begin();
    // api, event_id and time come first, so sid has index 3. Eight further places lead past iid,
    // app_id, version, last_interaction, os, os_version and udid to index 11, the caller's first
    // key that is not a common one.
    std::advance(it, 3);
    EXPECT_EQ(it.key(), "sid");
    std::advance(it, 8);
    EXPECT_EQ(it.key(), "type");
    EXPECT_EQ(std::prev(j.end()).key(), "nested");
}

TEST(Endpoints, UnsupportedValuesAreDroppedWithTheErrorLine) {
    testsupport::LogCapture logs;
    testsupport::FixedEnvironment env;
    BigqueryEndpoint b(env);
    auto node = std::make_shared<const nlohmann::json>(nlohmann::json::object());
    // One value of each dropped kind next to a plain integer, which shows that a bad property does
    // not take the good ones with it.
    b.LogCustomEvent("e", Parameters{{"list", ListValue{{"x"}}}, {"node", node}, {"none", std::monostate{}}, {"ok", 1}});
    auto j = nlohmann::json::parse(env.calls.at(0).second);
    EXPECT_FALSE(j.contains("list"));
    EXPECT_FALSE(j.contains("node")) << "only the other endpoint takes JSON nodes";
    EXPECT_FALSE(j.contains("none"));
    EXPECT_EQ(j["ok"], 1);
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "Analytics property : list has invalid type of: List"));
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "Analytics property : none has invalid type of: null"));

    // Above ERROR the console stays quiet, and the record still goes out.
    testsupport::LogCapture quiet;
    // The level is asked for while logging, so raising it after the endpoint was built still takes
    // effect.
    env.level = LogLevel::FATAL;
    b.LogCustomEvent("e", Parameters{{"list", ListValue{}}});
    EXPECT_EQ(quiet.lines.size(), 0u);
    // One record per LogCustomEvent call: losing its only property does not cancel the second one.
    EXPECT_EQ(env.calls.size(), 2u);
}

TEST(Endpoints, TwoRecordsInOneMillisecondDifferInEventId) {
    testsupport::FixedEnvironment env;
    BigqueryEndpoint b(env);
    // The environment's clock stands still, so both records carry the same time and differ only if
    // a new event id is requested for each.
    b.LogStandardEvent(StandardEventType::Screen, {});
    b.LogStandardEvent(StandardEventType::Screen, {});
    EXPECT_NE(nlohmann::json::parse(env.calls[0].second)["event_id"], nlohmann::json::parse(env.calls[1].second)["event_id"]);
}
