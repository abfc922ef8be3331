/*
 * Feeds hand-written trace lines to the tally that judges a level run, and finished results to the
 * table that prints them. Bus and Exit build the lines and OnTrace takes them one by one. The
 * first win or failure settles outcome, time and counts; if there is none, the exit line gives the
 * time of the time-out. The callbacks are set before the first line, as the verdict calls them.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/level-proof/ProofTable.h"
#include "tools/level-proof/ProofTally.h"

namespace {

using LevelProof::Outcome;

// A recorded trace line of the bus, as the game writes it.
struct Line {
    std::string kind;
    std::string text;
};
// std::to_string writes six decimals, 42.5 as 42.500000, which reads back as the same number.
Line Bus(const char* name, double real) {
    return {"bus", "{\"frame\":1,\"time\":0.0,\"real\":" + std::to_string(real) +
                       ",\"kind\":\"bus\",\"bus\":\"game\",\"name\":\"" + name + "\"}"};
}
Line Exit(double real) {
    return {"exit", "{\"frame\":9,\"time\":0.0,\"real\":" + std::to_string(real) +
                        ",\"kind\":\"exit\",\"code\":0,\"frames\":9}"};
}

// decisions is how often onDecided must be called: 1 with a verdict, 0 on a time-out.
struct TallyCase {
    const char* what;
    std::vector<Line> lines;
    Outcome outcome;
    double seconds;
    int shots;
    int kills;
    int decisions;
};

TEST(ProofTally, DecidesFromTheFirstWinOrFailureAndCountsOnlyUntilThen) {
    // In the first case the shots at 2, 3 and 4 and the kills at 3.5 and 4.5 count; those at 50
    // and 51 come after the win at 42.5 and do not. The last case names a win under the kind
    // "panel", so it decides nothing.
    const std::vector<TallyCase> cases = {
        {"won",
         {Bus("OnPlayerTapPlay", 1), Bus("OnPlayerWeaponFired", 2), Bus("OnPlayerWeaponFired", 3),
          Bus("OnEnemyDied", 3.5), Bus("OnPlayerWeaponFired", 4), Bus("OnEnemyDied", 4.5),
          Bus("OnLevelSucceed", 42.5), Bus("OnPlayerWeaponFired", 50), Bus("OnEnemyDied", 51), Exit(60)},
         Outcome::Won, 42.5, 3, 2, 1},
        {"a failed stage",
         {Bus("OnPlayerWeaponFired", 2), Bus("OnPlayerTakeDamage", 5), Bus("OnStageFailed", 12), Exit(13)},
         Outcome::Failed, 12, 1, 0, 1},
        {"a failure is not undone by a later win (after try again)",
         {Bus("OnLevelFailed", 7), Bus("OnLevelSucceed", 30), Exit(31)}, Outcome::Failed, 7, 0, 0, 1},
        {"neither before the limit", {Bus("OnPlayerTapPlay", 1), Bus("OnEnemyDied", 2), Exit(300)},
         Outcome::TimedOut, 300, 0, 1, 0},
        {"a game bus line that only looks like one",
         {{"panel", "{\"real\":3,\"kind\":\"panel\",\"name\":\"OnLevelSucceed\"}"}, Exit(9)},
         Outcome::TimedOut, 9, 0, 0, 0},
    };
    for (const TallyCase& c : cases) {
        SCOPED_TRACE(c.what);
        LevelProof::ProofTally tally;
        int decisions = 0, probes = 0;
        tally.onDecided = [&decisions] { ++decisions; };
        // Gives 10, then 9, so a second reading would show in healthLeft if it replaced the first.
        tally.healthProbe = [&probes]() -> std::optional<int> { return 10 - probes++; };
        for (const Line& l : c.lines) tally.OnTrace(l.kind, l.text);
        EXPECT_EQ(tally.outcome(), c.outcome);
        EXPECT_DOUBLE_EQ(tally.seconds(), c.seconds);
        EXPECT_EQ(tally.shots(), c.shots);
        EXPECT_EQ(tally.kills(), c.kills);
        EXPECT_EQ(decisions, c.decisions);
        // Health is read once: at the verdict, or at the run's last line.
        EXPECT_EQ(probes, 1);
        EXPECT_EQ(tally.healthLeft(), 10);
    }
}

TEST(ProofTally, AnUnreadableLineIsCountedNotTakenForAVerdict) {
    LevelProof::ProofTally tally;
    // The closing brace is missing, but the name of a win is there, so a plain text search would
    // be fooled.
    tally.OnTrace("bus", "{\"name\":\"OnLevelSucceed\"");
    EXPECT_FALSE(tally.decided());
    EXPECT_EQ(tally.unreadableLines(), 1);
}

TEST(ProofTable, PrintsOneRowPerSceneAndTheCountWon) {
    std::vector<LevelProof::SceneResult> rows(3);
    // 61.25 is printed as 61.2: the tie goes to the even digit.
    rows[0] = {0, "Level_01", Outcome::Won, 61.25, 40, 12, 7, ""};
    rows[1] = {1, "Level_02", Outcome::Failed, 33.04, 25, 5, 0, ""};
    // The outcome says Won, but the error text outweighs it in won(), in the Result column and in
    // the count. Missing health prints as "-", unlike the 0 of the row above.
    rows[2] = {2, "Level_03", Outcome::Won, 0, 0, 0, std::nullopt, "the save file cannot be written"};
    EXPECT_FALSE(rows[2].won()) << "a scene that could not run is not won";
    EXPECT_EQ(LevelProof::ProofTable::Markdown(rows),
              "| # | Scene | Result | Simulated s | Shots | Kills | Health left |\n"
              "|---|---|---|---|---|---|---|\n"
              "| 0 | Level_01 | won | 61.2 | 40 | 12 | 7 |\n"
              "| 1 | Level_02 | failed | 33.0 | 25 | 5 | 0 |\n"
              "| 2 | Level_03 | not run: the save file cannot be written | 0.0 | 0 | 0 | - |\n"
              "\n1 of 3 scenes won.\n");
}

}  // namespace
