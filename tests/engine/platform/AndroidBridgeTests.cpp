/*
 * Registers handlers under a class name and a method name, calls them by that pair and compares
 * what comes back. CallStatic answers with a bool and CallStaticString with an optional text, so a
 * failed call and an empty answer stay distinct. Each test builds its own bridge, and failures are
 * read from captured error lines.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform/AndroidBridge.h"
#include "tests/support/LogCapture.h"

using namespace engine;

TEST(AndroidBridge, RegisteredHandlerRoundTripsTextArguments) {
    AndroidBridge bridge;
    std::vector<std::string> received;
    bridge.Register("com.test.Analytics", "AddEvent",
                    [&](std::span<const std::string> args) { received.assign(args.begin(), args.end()); });
    // Called below without arguments, so the span is empty and the answer is "id-0".
    bridge.Register("com.test.Analytics", "getAdvertisingID",
                    [](std::span<const std::string> args) { return "id-" + std::to_string(args.size()); });
    const std::string record = R"({"type":"level_start","level":3})";
    // The JSON text holds quotes and a comma, yet must arrive unchanged as one argument, with
    // "second" as another.
    EXPECT_TRUE(bridge.CallStatic("com.test.Analytics", "AddEvent", record, "second"));
    EXPECT_EQ(received, (std::vector<std::string>{record, "second"}));
    EXPECT_EQ(bridge.CallStaticString("com.test.Analytics", "getAdvertisingID"), "id-0");
    EXPECT_EQ(bridge.CallStaticString("com.test.Analytics", "AddEvent", std::string("x")), "")
        << "a void handler answers empty text";
}

TEST(AndroidBridge, UnknownClassMethodOrFailingHandlerIsAnErrorLineNamingBoth) {
    AndroidBridge bridge;
    bridge.Register("com.test.Analytics", "AddEvent", [](std::span<const std::string>) {});
    // The return type is spelled out because the body only throws; deduced, it would be void.
    bridge.Register("com.test.Analytics", "Broken", [](std::span<const std::string>) -> std::string {
        throw std::runtime_error("disk full");
    });
    struct Case {
        const char* cls;
        const char* method;
        const char* fragment;
    };
    for (Case c : {Case{"com.test.Missing", "AddEvent",
                        "no class 'com.test.Missing' for the static method 'AddEvent'"},
                   Case{"com.test.Analytics", "addSnowflakeEvent",
                        "class 'com.test.Analytics' has no static method 'addSnowflakeEvent'"},
                   Case{"com.test.Analytics", "Broken", "com.test.Analytics.Broken failed: disk full"}}) {
        // A fresh capture per case keeps the count at two: one error from CallStatic, one from
        // CallStaticString.
        testsupport::LogCapture log;
        EXPECT_FALSE(bridge.CallStatic(c.cls, c.method, "{}")) << c.method;
        EXPECT_FALSE(bridge.CallStaticString(c.cls, c.method).has_value()) << c.method;
        EXPECT_EQ(log.Count(LogLevel::Error), 2u);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.fragment)) << c.fragment;
    }
    bridge.Unregister("com.test.Analytics", "AddEvent");
    EXPECT_FALSE(bridge.Has("com.test.Analytics", "AddEvent"));
}

TEST(AndroidBridge, HandlerMayUnregisterItselfWhileRunning) {
    AndroidBridge bridge;
    int calls = 0;
    // The handler removes its own entry and then still returns text, so the bridge must keep the
    // callable alive until it has finished.
    bridge.Register("c", "once", [&](std::span<const std::string>) {
        ++calls;
        bridge.Unregister("c", "once");
        return std::string("done");
    });
    EXPECT_EQ(bridge.CallStaticString("c", "once"), "done");
    testsupport::LogCapture log;
    EXPECT_FALSE(bridge.CallStatic("c", "once"));
    EXPECT_EQ(calls, 1);
}
