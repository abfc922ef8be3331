/*
 * Builds the surroundings that SDK UI tests share and tears them down again. SetUp redirects
 * storage to a temporary folder, replaces the platform hooks with fixed answers, creates the world
 * and then starts analytics on it. Tests act through Tap and Frame and read the outcome from
 * records, which the bridge hook fills. Much of the SDK state is static, so SetUp resets it before
 * use and TearDown resets it again for the next test.
 */
#pragma once
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/storage/Application.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "src/sdk/ABTest.h"
#include "src/sdk/Analytics.h"
#include "src/sdk/DevicePrefs.h"
#include "src/sdk/QuilloraSettings.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestSupport.h"

namespace sdkuitest {

/// A fresh device (preferences and data folder in a temporary folder), the SDK's analytics started with
/// test settings and its records collected, and a headless world whose UI is driven by presses injected
/// at the centres of elements.
class SdkUIFixture : public ::testing::Test {
protected:
    static constexpr const char* kSettings = R"({
        "LogLevel": "ERROR",
        "GameLogo": "quillora_logo",
        "GDPRBannerPosY": 40,
        "GDPRBannerAnchorY": 0.1,
        "ABTestElements": [{"Percent": 0.5, "Name": "difficulty", "GroupCount": 2},
                           {"Percent": 1, "Name": "shop", "GroupCount": 3}]
    })";

    void SetUp() override {
        // The data path is global to the process, so the old one is kept for TearDown to put back.
        _oldDataPath = engine::Application::persistentDataPath();
        ASSERT_TRUE(engine::Application::SetPersistentDataPath(dataDir()));
        engine::PlayerPrefs::Load(dataDir());
        const auto settingsFile = dir.path() / "QuilloraSettings.json";
        testsupport::WriteFile(settingsFile, kSettings);
        Quillora::QuilloraSettings::SetResourcePath(settingsFile);
        Quillora::QuilloraSettings::ResetForTests();
        Quillora::DevicePrefs::ResetForTests();
        Quillora::DevicePrefs::SetDeviceIdentifierSource([] { return std::string("dev42"); });
        Quillora::Analytics::ResetForTests();
        auto& p = Quillora::Analytics::platform;
        // Starting from a default platform drops hooks left by an earlier test before the fixed
        // ones go in.
        p = Quillora::AnalyticsPlatform{};
        p.deviceUniqueIdentifier = [] { return std::string("dev42"); };
        p.deviceModel = [] { return std::string("Desktop"); };
        p.operatingSystem = [] { return std::string("Linux"); };
        p.graphicsMemoryMb = [] { return 2048; };
        p.cpuFrequencyMhz = [] { return 3000; };
        p.batteryLevel = [] { return 0.5f; };
        p.apiLevel = [] { return 33; };
        // Bridge calls with another method name are ignored. The text must be valid JSON, or parse
        // throws.
        p.bridgeCall = [this](std::string_view method, const std::string& text) {
            if (method == "addSnowflakeEvent") records.push_back(nlohmann::json::parse(text));
        };
        p.advertisingIdentifier = [] { return std::string("ad-id-1"); };
        // The clock stands still at one fixed moment, so times derived from it are the same on
        // every run.
        p.unixTime = [] { return 1798020000.0; };
        p.utcOffsetSeconds = [] { return 0; };
        p.anyInput = [] { return false; };
        p.realtimeSinceStartup = [] { return 0.0; };
        p.random64 = [this] { return rng(); };
        // A constant draw makes the choice of test groups repeatable.
        Quillora::ABTest::drawRandom = [] { return 0.3f; };
        world = std::make_unique<engine::World>();
        input = &world->GetSystem<engine::Input>();
        ui = &world->GetSystem<engine::UISystem>();
        // Init comes after the hooks and the world it uses. Whatever it records while starting is
        // cleared next, so a test begins with an empty list.
        Quillora::Analytics::Init(*world);
        records.clear();
    }

    void TearDown() override {
        // The world goes first, while the hooks its objects might still call are in place. The
        // platform is replaced after that, because its lambdas capture this fixture.
        world.reset();
        Quillora::Analytics::ResetForTests();
        Quillora::Analytics::platform = Quillora::AnalyticsPlatform{};
        Quillora::QuilloraSettings::ResetForTests();
        Quillora::DevicePrefs::ResetForTests();
        Quillora::ABTest::drawRandom = nullptr;
        engine::Application::SetPersistentDataPath(_oldDataPath);
    }

    std::filesystem::path dataDir() const { return dir.path() / "data"; }

    void Frame() { world->RunFrame(1.f / 60); }

    /// The centre of an element on the screen, from its laid-out rect.
    glm::vec2 Centre(const engine::GameObject& go) {
        // An element created or moved since the last frame has no current rect until the layout is
        // brought up to date.
        ui->UpdateLayout();
        const engine::RectTransform* rt = engine::RectTransform::Of(go);
        EXPECT_NE(rt, nullptr) << go.name << " has no RectTransform";
        // EXPECT does not stop the function, so this avoids using the null pointer and returns a
        // point outside the screen.
        if (rt == nullptr) return {-1, -1};
        glm::vec3 c[4];
        rt->GetWorldCorners(c);
        // Corners 0 and 2 lie diagonally opposite, so their average is the centre: (10, 20) and
        // (30, 60) give (20, 40).
        return (glm::vec2(c[0]) + glm::vec2(c[2])) * 0.5f;
    }
    /// A finger goes down and up at the element's centre, one frame each.
    void Tap(const engine::GameObject& go) {
        // The point is computed once, so the release lands where the press did even if the element
        // moves in between.
        const glm::vec2 at = Centre(go);
        input->InjectPointerDown(1, at);
        Frame();
        input->InjectPointerUp(1, at);
        Frame();
    }
    template <class T>
    void Tap(const engine::Ref<T>& element) {
        // A fatal failure leaves just this helper; the calling test carries on.
        ASSERT_TRUE(element) << "no such element";
        Tap(element->gameObject());
    }

    /// The custom and standard event names recorded since the last clear.
    std::vector<std::string> EventNames() const {
        std::vector<std::string> out;
        // Each record must have a string under "type", since a lookup on a const object cannot add
        // a missing key.
        for (auto& r : records) out.push_back(r["type"]);
        return out;
    }
    // Searches from the newest record back and returns null if none matches. The pointer leads
    // into records, so it is invalid once that list grows or is cleared.
    const nlohmann::json* LastRecord(const std::string& type) const {
        for (auto it = records.rbegin(); it != records.rend(); ++it)
            if ((*it)["type"] == type) return &*it;
        return nullptr;
    }

    testsupport::TempDir dir;
    testsupport::LogCapture logs;
    std::unique_ptr<engine::World> world;
    engine::Input* input = nullptr;
    engine::UISystem* ui = nullptr;
    std::vector<nlohmann::json> records;
    // The fixed seed gives every test the same sequence, as the fixture is built anew for each
    // one.
    std::mt19937_64 rng{7};

private:
    std::filesystem::path _oldDataPath;
};

}  // namespace sdkuitest
