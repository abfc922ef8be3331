#include <gtest/gtest.h>

#include "tests/app/ProgramRun.h"

using namespace apptest;

namespace {

class Program : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    ProgramResult Run(const std::string& arguments, const std::string& environment = "") {
        return RunCommand(environment + " " + apptest::Program() + " --data-dir '" +
                              (dir.path() / "data").string() + "' " + arguments,
                          dir.path() / "output.txt");
    }
};

TEST_F(Program, HeadlessRunOf120FramesExitsCleanly) {
    const auto result = Run("--headless --frames 120");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("ran 120 frames headless"), std::string::npos) << result.output;
}

TEST_F(Program, MalformedScenarioNamesFileStepAndReasonAndFails) {
    const auto file = dir.path() / "broken.json";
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
    for (const char* flag : {"--headless", "--frames", "--seconds", "--scenario", "--trace", "--autoplay",
                             "--seed", "--data-dir", "--screenshot", "--scene"})
        EXPECT_NE(result.output.find(flag), std::string::npos) << flag;
}

TEST_F(Program, WindowModeWithoutADisplaySaysHowToRunHeadless) {
    const auto result = Run("--frames 1", "env -u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("No display"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("--headless"), std::string::npos) << result.output;
}

}  // namespace
