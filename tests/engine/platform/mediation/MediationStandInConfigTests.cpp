#include "engine/platform/mediation/MediationStandInConfig.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/platform/mediation/MediationStandIn.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestSupport.h"

using namespace engine;

TEST(MediationStandInConfigTest, TheShippedFileReadsCleanlyAndSetsEveryGroup) {
    testsupport::LogCapture log;
    World world;
    MediationStandIn::SetConfigPath(testsupport::ContentDir() / "text" / "MediationStandIn.json");
    MediationStandIn& net = world.GetSystem<MediationStandIn>();
    MediationStandIn::SetConfigPath("");
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u);
    EXPECT_FLOAT_EQ(net.config.fillRate, 0.9f);
    EXPECT_EQ(net.config.rewarded.duration, 15.f);
    EXPECT_EQ(net.config.bannerHeight, 150.f);
    EXPECT_EQ(net.config.misbehaviour.rewardTiming, RewardTiming::BeforeHidden);
}

TEST(MediationStandInConfigTest, WrongFieldsAreNamedAndKeepTheirValues) {
    testsupport::LogCapture log;
    MediationStandInConfig base;
    // A value set by hand shows that the rejected "slow" leaves the base's 2 in place.
    base.loadLatency = 2;
    auto c = MediationStandInConfig::Parse(R"({
        "loadLatency": "slow", "fillRate": 3, "loadErrorCode": "TIMEOUT", "displayErrorCode": "NOPE",
        "rewarded": {"duration": -1, "revenue": 0.5}, "banner": 7,
        "misbehaviour": {"rewardTiming": "AfterHidden", "duplicateHidden": true, "displayFailure": "Sometimes"}
    })",
                                           "scenario.json", base);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->loadLatency, 2.f);
    EXPECT_EQ(c->fillRate, 1.f);
    EXPECT_EQ(c->loadErrorCode, MediationErrorCode::Timeout);
    EXPECT_EQ(c->displayErrorCode, MediationErrorCode::DisplayFailed);
    EXPECT_EQ(c->rewarded.duration, base.rewarded.duration);
    // Fields are judged one by one: the revenue is taken although the duration next to it is
    // refused.
    EXPECT_EQ(c->rewarded.revenue, 0.5);
    EXPECT_EQ(c->misbehaviour.rewardTiming, RewardTiming::AfterHidden);
    EXPECT_TRUE(c->misbehaviour.duplicateHidden);
    EXPECT_EQ(c->misbehaviour.displayFailure, DisplayFailure::None);
    // Nested fields are reported by their dotted path, and a number in place of a group by the
    // group's own name.
    for (const char* field : {"\"loadLatency\"", "\"fillRate\"", "\"displayErrorCode\"",
                              "\"rewarded.duration\"", "\"banner\"", "\"misbehaviour.displayFailure\""})
        EXPECT_TRUE(log.Contains(LogLevel::Warning, std::string("scenario.json: field ") + field)) << field;
}

TEST(MediationStandInConfigTest, AFileThatIsNotAnObjectChangesNothing) {
    testsupport::LogCapture log;
    testsupport::TempDir dir;
    World world;
    MediationStandIn::SetConfigPath("");
    MediationStandIn& net = world.GetSystem<MediationStandIn>();
    // 0.25 differs from the 0.5 in the cut-off text, so a partly applied file would show.
    net.config.fillRate = 0.25f;
    testsupport::WriteFile(dir.path() / "broken.json", "{\"fillRate\": 0.5,");
    EXPECT_FALSE(net.LoadConfigFile(dir.path() / "broken.json"));
    EXPECT_FALSE(net.LoadConfigFile(dir.path() / "missing.json"));
    EXPECT_EQ(net.config.fillRate, 0.25f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "broken.json is not a JSON object"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot read"));
}
