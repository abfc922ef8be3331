/*
 * Feeds script text to Scenario::Parse and checks both ways it can end. A malformed script returns
 * false with the file, step index and reason in the Error and leaves no actions behind. A good
 * script becomes one flat list of actions, in which a step may give several entries that all carry
 * its index. The last test goes through Scenario::Load, for a path where nothing can be read.
 */
#include <gtest/gtest.h>

#include "app/Scenario.h"
#include "tests/support/TestSupport.h"

using namespace primal;
using T = Scenario::ActionType;

namespace {

// One row of the table: the whole script, the zero-based step index expected in the error, and a
// fragment that the reason must contain. Only a fragment is compared, so wording around it may
// change freely.
struct BadCase {
    const char* text;
    int step;
    const char* reason;
};

// Each malformed script names its step (−1: the whole document) and says what is wrong.
const BadCase kBad[] = {
    {"{\"steps\": [", -1, "not valid JSON"},
    {"[1, 2]", -1, "must be a JSON object"},
    {"{\"name\": \"x\"}", -1, "missing \"steps\" array"},
    {"{\"steps\": {}}", -1, "missing \"steps\" array"},
    {"{\"steps\": [], \"stpes\": []}", -1, "unknown field \"stpes\""},
    {"{\"steps\": [42]}", 0, "a step must be an object"},
    {"{\"steps\": [{\"wait\": 1}]}", 0, "missing \"do\""},
    {"{\"steps\": [{\"do\": \"quit\"}, {\"do\": \"jump\"}]}", 1, "unknown \"do\": \"jump\""},
    {"{\"steps\": [{\"do\": \"press\"}]}", 0, "needs \"point\""},
    {"{\"steps\": [{\"do\": \"press\", \"point\": [0.5]}]}", 0, "\"point\" must be [x, y]"},
    {"{\"steps\": [{\"do\": \"press\", \"point\": [\"a\", 1]}]}", 0, "\"point\" must be [x, y]"},
    {"{\"steps\": [{\"do\": \"press\", \"point\": [1.5, 0.5]}]}", 0, "within 0..1"},
    {"{\"steps\": [{\"do\": \"press\", \"point\": [0.5, 0.5], \"target\": \"A/B\"}]}", 0, "not both"},
    {"{\"steps\": [{\"do\": \"press\", \"point\": [0.5, 0.5], \"pointt\": 1}]}", 0,
     "unknown field \"pointt\""},
    {"{\"steps\": [{\"do\": \"tap\", \"point\": [0.5, 0.5], \"finger\": 12}]}", 0,
     "\"finger\" must be an integer"},
    {"{\"steps\": [{\"do\": \"hold\", \"point\": [0.5, 0.5]}]}", 0, "\"hold\" needs \"seconds\""},
    {"{\"steps\": [{\"do\": \"press\", \"point\": [0, 0], \"at\": -1}]}", 0, "\"at\" must not be negative"},
    {"{\"steps\": [{\"do\": \"quit\", \"at\": 1, \"after\": 2}]}", 0, "either \"at\" or \"after\""},
    {"{\"steps\": [{\"do\": \"key\", \"key\": \"hyper\"}]}", 0, "unknown key \"hyper\""},
    {"{\"steps\": [{\"do\": \"key\"}]}", 0, "missing \"key\""},
    {"{\"steps\": [{\"do\": \"key\", \"key\": \"escape\", \"down\": 1}]}", 0,
     "\"down\" must be true or false"},
    {"{\"steps\": [{\"do\": \"wait\"}]}", 0, "exactly one of"},
    {"{\"steps\": [{\"do\": \"wait\", \"seconds\": 1, \"frames\": 2}]}", 0, "exactly one of"},
    {"{\"steps\": [{\"do\": \"wait\", \"frames\": 1.5}]}", 0, "\"frames\" must be a non-negative integer"},
    {"{\"steps\": [{\"do\": \"wait\", \"seconds\": 1, \"timeout\": 3}]}", 0, "trace and panel waits only"},
    {"{\"steps\": [{\"do\": \"wait\", \"trace\": \"scene\", \"timeout\": 0}]}", 0, "more than 0"},
    {"{\"steps\": [{\"do\": \"wait\", \"trace\": \"\"}]}", 0, "\"trace\" must be a non-empty string"},
    {"{\"steps\": [{\"do\": \"wait\", \"panel\": \"WIN\", \"name\": \"x\"}]}", 0, "panel name in \"panel\""},
    {"{\"steps\": [{\"do\": \"screenshot\"}]}", 0, "missing \"file\""},
    {"{\"steps\": [{\"do\": \"quit\", \"now\": true}]}", 0, "unknown field \"now\""},
};

TEST(Scenario, MalformedScriptsAreErrorsWithFileStepAndReason) {
    for (const BadCase& c : kBad) {
        // All rows share the assertions below, so the script text is attached to each failure to
        // tell which row broke.
        SCOPED_TRACE(c.text);
        // Both objects are new for each row; reused ones could satisfy the checks with values left
        // by the row before.
        Scenario scenario;
        Scenario::Error error;
        EXPECT_FALSE(Scenario::Parse(c.text, "bad.json", scenario, error));
        EXPECT_EQ(error.file, "bad.json");
        // The index is that of the faulty step, not of the first one: "quit" followed by "jump"
        // must report 1.
        EXPECT_EQ(error.step, c.step);
        EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.reason;
        const std::string line = error.ToString();
        // A search with rfind from position 0 can match only at the start, so this tests the
        // prefix: "bad.json: step 1: " for step 1, and plain "bad.json: " for −1.
        EXPECT_EQ(
            line.rfind(c.step < 0 ? "bad.json: " : "bad.json: step " + std::to_string(c.step) + ": ", 0), 0u)
            << line;
        // Holds even when good steps came before the bad one: the valid "quit" ahead of "jump"
        // must not remain as a half-built script.
        EXPECT_TRUE(scenario.actions.empty());
    }
}

// Ten steps give fourteen actions: a tap becomes down and up, a hold becomes down, wait and up, a
// key without "down" becomes press and release, and the other seven steps give one action each.
TEST(Scenario, StepsExpandIntoSingleActionsThatRememberTheirStep) {
    const char* text = R"({"name": "smoke", "steps": [
        {"do": "wait", "trace": "scene", "name": "Demo", "timeout": 3},
        {"do": "tap", "point": [0.5, 0.25], "at": 1.5},
        {"do": "hold", "target": "Canvas/Play", "seconds": 0.5, "finger": 2},
        {"do": "key", "key": "escape"},
        {"do": "key", "key": "f12", "down": true},
        {"do": "move", "point": [0, 1], "after": 0.25},
        {"do": "release"},
        {"do": "screenshot", "file": "a.png"},
        {"do": "wait", "panel": "WIN_PANEL"},
        {"do": "quit"}]})";
    Scenario s;
    Scenario::Error error;
    // Fatal on failure, because the checks below index into the actions.
    ASSERT_TRUE(Scenario::Parse(text, "ok.json", s, error)) << error.ToString();
    EXPECT_EQ(s.stepCount, 10);
    // Type and step index together prove both the order of the expansion and which step each
    // action came from. The indices used further down are positions in this list.
    std::vector<std::pair<T, int>> shape;
    for (auto& a : s.actions) shape.emplace_back(a.type, a.step);
    const std::vector<std::pair<T, int>> expected = {
        {T::WaitTrace, 0}, {T::PointerDown, 1}, {T::PointerUp, 1}, {T::PointerDown, 2}, {T::WaitSeconds, 2},
        {T::PointerUp, 2}, {T::Key, 3},         {T::Key, 3},       {T::Key, 4},         {T::PointerMove, 5},
        {T::PointerUp, 6}, {T::Screenshot, 7},  {T::WaitPanel, 8}, {T::Quit, 9}};
    EXPECT_EQ(shape, expected);
    EXPECT_EQ(s.actions[0].kind, "scene");
    EXPECT_EQ(s.actions[0].name, "Demo");
    EXPECT_EQ(s.actions[0].timeout, 3);
    EXPECT_EQ(s.actions[1].at, 1.5);
    // Exact comparison works here because 0.5 and 0.25 have exact binary forms.
    EXPECT_EQ(*s.actions[1].point, glm::vec2(0.5f, 0.25f));
    EXPECT_FALSE(s.actions[2].at) << "the release of a tap follows at once";
    EXPECT_EQ(s.actions[3].target, "Canvas/Play");
    EXPECT_EQ(s.actions[3].finger, 2);
    // Action 5 is the release that ends the hold. It must lift the same finger that action 3 put
    // down, or finger 2 would stay pressed.
    EXPECT_EQ(s.actions[5].finger, 2);
    EXPECT_EQ(s.actions[4].seconds, 0.5);
    // Actions 6 and 7 both come from the "escape" step, which names no direction: first the press,
    // then the release.
    EXPECT_TRUE(s.actions[6].down);
    EXPECT_FALSE(s.actions[7].down);
    EXPECT_EQ(s.actions[9].after, 0.25);
    EXPECT_FALSE(s.actions[10].point) << "a release without a point lets go where the finger is";
    // The panel wait gives no timeout of its own, unlike the trace wait at index 0, which asked
    // for 3.
    EXPECT_EQ(s.actions[12].timeout, 10) << "default timeout";
}

TEST(Scenario, UnreadableFileNamesTheFile) {
    testsupport::TempDir dir;
    Scenario s;
    Scenario::Error error;
    EXPECT_FALSE(Scenario::Load(dir.path() / "nope.json", s, error));
    // Searched for anywhere in the message, since the directory may stand in front of the file
    // name.
    EXPECT_NE(error.ToString().find("nope.json: cannot be read"), std::string::npos) << error.ToString();
}

}  // namespace
