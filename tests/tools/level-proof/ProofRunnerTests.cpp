#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"
#include "tools/level-proof/ProofRunner.h"

namespace {

TEST(ProofRunner, SelectsTheCataloguesPlayableScenesByBlockOrIndex) {
    LevelProof::ProofRunner runner({});
    std::vector<LevelProof::CatalogueEntry> catalogue;
    std::string error;
    ASSERT_TRUE(runner.ReadCatalogue(catalogue, error)) << error;
    ASSERT_FALSE(catalogue.empty());
    EXPECT_EQ(catalogue[0].scene, "Level_01");

    // A catalogue of its own: the second block, and an entry still to come.
    const std::vector<LevelProof::CatalogueEntry> entries = {
        {0, "A", false}, {1, "B", true}, {6, "C", false}, {7, "D", false}, {8, "E", false}};
    auto names = [](const std::vector<LevelProof::CatalogueEntry>& picked) {
        std::string out;
        for (const auto& e : picked) out += e.scene;
        return out;
    };
    EXPECT_EQ(names(LevelProof::ProofRunner({}).Select(entries)), "ACDE");
    LevelProof::ProofOptions first;
    first.firstBlock = true;
    EXPECT_EQ(names(LevelProof::ProofRunner(first).Select(entries)), "AC");
    LevelProof::ProofOptions one;
    one.scene = 7;
    EXPECT_EQ(names(LevelProof::ProofRunner(one).Select(entries)), "D");
    one.scene = 1;
    EXPECT_EQ(names(LevelProof::ProofRunner(one).Select(entries)), "") << "coming later is never run";
}

// The whole path on the real first scene, with a short limit: the loader must open the scene the save
// names and the bot starts it. Whether it can be won depends on the content; the run reports either way.
TEST(ProofRunner, PlaysTheSavedSceneHeadlessAndReportsFromItsTrace) {
    testsupport::LogCapture log;
    LevelProof::ProofOptions options;
    options.secondsLimit = 4;
    LevelProof::ProofRunner runner(options);
    const LevelProof::SceneResult result = runner.RunScene({0, "Level_01", false});
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.scene, "Level_01");
    ASSERT_TRUE(result.healthLeft.has_value()) << "the level scene's player was there to read";
    EXPECT_GT(*result.healthLeft, 0);
    if (result.outcome == LevelProof::Outcome::TimedOut) EXPECT_NEAR(result.seconds, options.secondsLimit, 0.1);
    else EXPECT_LE(result.seconds, options.secondsLimit);
}

}  // namespace
