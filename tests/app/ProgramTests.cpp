/*
 * Starts the built program as a separate process and checks what a user of the command line would
 * see: exit code, printed text, trace file and data folder. The fixture's Run adds the flags that
 * keep a run's data in its temp folder and its probe on this machine, and the test's own flags go
 * last. In these tests exit code 1 stands for a run that can't start and 2 for a scenario that
 * fails while running.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/app/ProgramRun.h"
#include "tests/app/SdkTestSettings.h"
#include "tests/engine/net/LocalHttpServer.h"

using namespace apptest;

namespace {

class Program : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    // The connectivity probe stays on this machine.
    testsupport::RefusingPort offline;
    // The environment text goes in front of the program, so it can be a wrapper such as "env -u
    // DISPLAY". Paths are in single quotes for the shell, so callers must quote the paths they
    // pass in arguments as well. Standard output and standard error arrive together in the result.
    ProgramResult Run(const std::string& arguments, const std::string& environment = "") {
        const auto settings = WriteSdkSettings(dir.path() / "sdk.json");
        return RunCommand(environment + " " + apptest::Program() + " --data-dir '" +
                              (dir.path() / "data").string() + "' --sdk-settings '" + settings.string() +
                              "' --probe-url http://127.0.0.1:" + std::to_string(offline.port()) + "/ " +
                              arguments,
                          dir.path() / "output.txt");
    }
};

TEST_F(Program, HeadlessRunOf120FramesExitsCleanly) {
    const auto result = Run("--headless --frames 120");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("ran 120 frames headless"), std::string::npos) << result.output;
}

TEST_F(Program, HeadlessRunFromAFreshDataFolderTracesInstallThenSessionOfBothEndpoints) {
    const auto trace = dir.path() / "t.jsonl";
    const auto result = Run("--headless --frames 300 --trace '" + trace.string() + "'");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::vector<std::string> records;
    std::istringstream in(testsupport::ReadFile(trace));
    for (std::string line; std::getline(in, line);) {
        const auto l = nlohmann::json::parse(line);
        if (l["kind"] == "analytics")
            records.push_back(l["name"].get<std::string>() + " " + l["method"].get<std::string>());
    }
    // Also keeps begin() + 4 below within the vector.
    ASSERT_GE(records.size(), 4u) << result.output;
    EXPECT_EQ(std::vector<std::string>(records.begin(), records.begin() + 4),
              (std::vector<std::string>{"install AddEvent", "install addSnowflakeEvent",
                                        "session_start AddEvent", "session_start addSnowflakeEvent"}));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "data" / "analytics-events.sqlite"));
}

TEST_F(Program, MalformedScenarioNamesFileStepAndReasonAndFails) {
    const auto file = dir.path() / "broken.json";
    // Step 0 is valid and step 1 has x = 2, outside the range 0 to 1; the message counts steps
    // from zero.
    testsupport::WriteFile(file,
                           R"({"steps": [{"do": "wait", "seconds": 1}, {"do": "press", "point": [2, 0]}]})");
    const auto result = Run("--headless --scenario '" + file.string() + "'");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find(file.string() + ": step 1: \"point\" must be a normalised screen point"),
              std::string::npos)
        << result.output;
}

TEST_F(Program, NeverEndingWaitFailsAfterItsTimeoutWithNonZeroExit) {
    const auto file = dir.path() / "stuck.json";
    // The panel doesn't open in this run, so the step can end only by its timeout, kept short at
    // 0.25 s, about 15 frames at 60 Hz.
    testsupport::WriteFile(file, R"({"steps": [{"do": "wait", "panel": "WIN_PANEL", "timeout": 0.25}]})");
    const auto result = Run("--headless --scenario '" + file.string() + "'");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.output.find("step 0 (wait): timed out after 0.25 s waiting for panel \"WIN_PANEL\""),
              std::string::npos)
        << result.output;
}

TEST_F(Program, HelpListsEveryFlag) {
    const auto result = Run("--help");
    EXPECT_EQ(result.exitCode, 0);
    for (const char* flag :
         {"--headless", "--frames", "--seconds", "--scenario", "--trace", "--autoplay", "--seed",
          "--data-dir", "--screenshot", "--scene", "--content-dir", "--sdk-settings", "--probe-url"})
        EXPECT_NE(result.output.find(flag), std::string::npos) << flag;
}

TEST_F(Program, WindowModeWithoutADisplaySaysHowToRunHeadless) {
    // Removing both variables gives the child no X11 or Wayland display, even when the tests run
    // on a desktop.
    const auto result = Run("--frames 1", "env -u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("No display"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("--headless"), std::string::npos) << result.output;
}

}  // namespace
