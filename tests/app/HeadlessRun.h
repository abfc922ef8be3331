#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameRunner.h"
#include "engine/core/World.h"
#include "tests/app/SdkTestSettings.h"
#include "tests/engine/net/LocalHttpServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestSupport.h"

namespace apptest {

/// One headless run of the program's runner in this process, in a fresh temp folder: data folder,
/// trace file and SDK settings with uploads off (tests that upload point them elsewhere); the
/// connectivity probe goes to a port of this machine that refuses it (the game then counts as offline).
struct HeadlessRun {
    testsupport::TempDir dir;
    testsupport::RefusingPort offline;
    testsupport::LogCapture log;
    primal::AppOptions options;

    HeadlessRun() {
        ResetSdkProcessState();
        options.headless = true;
        options.dataDir = (dir.path() / "data").string();
        options.traceFile = (dir.path() / "trace.jsonl").string();
        options.sdkSettingsFile = WriteSdkSettings(dir.path() / "sdk.json").string();
        options.probeUrl = "http://127.0.0.1:" + std::to_string(offline.port()) + "/";
    }
    void Script(const std::string& text) {
        testsupport::WriteFile(dir.path() / "scenario.json", text);
        options.scenarioFile = (dir.path() / "scenario.json").string();
    }
    int Run(const std::function<void(engine::World&)>& setup = {}) {
        primal::GameRunner runner(options, nullptr);
        runner.onWorldCreated = setup;
        const int code = runner.Run();
        frames = runner.framesRun();
        return code;
    }
    std::vector<nlohmann::json> Lines() const {
        std::vector<nlohmann::json> out;
        std::istringstream in(testsupport::ReadFile(options.traceFile));
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    long frames = 0;
};

}  // namespace apptest
