#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <random>

#include "src/progression/DataAssets.h"
#include "tests/src/progression/DataFolder.h"
#include "tests/src/progression/SampleStates.h"
#include "tests/support/LogCapture.h"

extern char** environ;

using Status = Data::AutoSaveDataAsset::LoadStatus;

namespace {

// Persisted values of every asset at one generation.
std::vector<engine::Json> Generation(int g, int bulk) {
    Data::DataAssets a = progressiontest::MakeAssets();
    if (g > 0) progressiontest::FillGeneration(a, g, bulk);
    return {engine::WriteData(*a.gameData), engine::WriteData(*a.charmUnlockData),
            engine::WriteData(*a.rewardedItemData), engine::WriteData(*a.missionData)};
}

}  // namespace

// A helper process saves all four assets in a loop and is killed at a random point of a round. Every
// file must then parse cleanly and hold either the generation before the interrupted round or the one
// it was writing: never a mix, never a torn file.
TEST(InterruptedSave, EveryFileHoldsTheOldOrTheNewStateAfterAKill) {
    constexpr int kBulk = 4000;  // big enough files that kills land inside writes
    std::mt19937 rng(20240501);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        progressiontest::DataFolder folder;
        int ticks[2];
        int go[2];
        ASSERT_EQ(::pipe(ticks), 0);
        ASSERT_EQ(::pipe(go), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, go[0], 0);
        posix_spawn_file_actions_adddup2(&actions, ticks[1], 1);
        posix_spawn_file_actions_addclose(&actions, go[1]);
        posix_spawn_file_actions_addclose(&actions, ticks[0]);
        const std::string dir = folder.path().string();
        const std::string bulk = std::to_string(kBulk);
        char* argv[] = {const_cast<char*>(PRIMAL_SAVE_WRITER), const_cast<char*>(dir.c_str()),
                        const_cast<char*>(bulk.c_str()), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, PRIMAL_SAVE_WRITER, &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(ticks[1]);
        ::close(go[0]);

        // The helper saves in lock step: a random number of whole rounds, then one more that the kill
        // interrupts after a random number of its files (while the next one is being written, or
        // shortly after).
        const int finished = 1 + static_cast<int>(rng() % 4);
        const int filesOfLastRound = static_cast<int>(rng() % 4);
        const char byte = 1;
        auto awaitFiles = [&](int count) {
            for (int i = 0; i < count; ++i) {
                char tick = 0;
                if (::read(ticks[0], &tick, 1) != 1) return false;
            }
            return true;
        };
        for (int i = 0; i < finished; ++i) {
            ASSERT_EQ(::write(go[1], &byte, 1), 1);
            ASSERT_TRUE(awaitFiles(4));
        }
        ASSERT_EQ(::write(go[1], &byte, 1), 1);
        ASSERT_TRUE(awaitFiles(filesOfLastRound));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(ticks[0]);
        ::close(go[1]);
        ASSERT_TRUE(WIFSIGNALED(status));

        // Rounds `finished` are complete; round finished + 1 may be partly on disk.
        const auto before = Generation(finished, kBulk);
        const auto after = Generation(finished + 1, kBulk);
        testsupport::LogCapture log;
        Data::DataAssets loaded = progressiontest::MakeAssets();
        Data::AutoSaveDataAsset* assets[] = {loaded.gameData.get(), loaded.charmUnlockData.get(),
                                             loaded.rewardedItemData.get(), loaded.missionData.get()};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(assets[i]->Load(), Status::Loaded) << i;
        const engine::Json now[] = {
            engine::WriteData(*loaded.gameData), engine::WriteData(*loaded.charmUnlockData),
            engine::WriteData(*loaded.rewardedItemData), engine::WriteData(*loaded.missionData)};
        for (int i = 0; i < 4; ++i) {
            const std::size_t k = static_cast<std::size_t>(i);
            // Files the helper reported done hold the new state; the others either state.
            if (i < filesOfLastRound) {
                EXPECT_EQ(now[i], after[k]) << "asset " << i;
            } else {
                EXPECT_TRUE(now[i] == before[k] || now[i] == after[k]) << "asset " << i;
            }
        }
        EXPECT_TRUE(log.lines.empty()) << log.lines.front().text;
    }
}
