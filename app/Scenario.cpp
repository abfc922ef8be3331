/*
 * Turns scenario JSON into a flat list of actions, checking it strictly before anything is played.
 * Load reads the file into a string and hands it to Parse, which checks the outer object and
 * passes each entry of "steps" to ParseStep. That function validates one step and appends one to
 * three actions, so a step and an action are not the same thing. Below Parse, problems travel as
 * exceptions; Parse catches them and returns false with an Error that names the file and the step.
 */
#include "app/Scenario.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "app/ScenarioInput.h"

namespace primal {
namespace {

using nlohmann::json;

// Carries only the reason; Parse adds the step index when it catches it, so the helpers need not
// know which step they are reading.
struct StepError {
    std::string reason;
};

// Being noreturn, it lets callers use a value right after their check without an else branch.
[[noreturn]] void Fail(std::string reason) {
    throw StepError{std::move(reason)};
}

const json& Field(const json& step, const char* key) {
    if (!step.contains(key)) Fail(std::string("missing \"") + key + "\"");
    return step[key];
}

// Zero passes; callers that need more than zero check for it themselves, as "timeout" does.
double NonNegative(const json& step, const char* key) {
    const json& v = Field(step, key);
    if (!v.is_number()) Fail(std::string("\"") + key + "\" must be a number");
    const double d = v.get<double>();
    if (d < 0) Fail(std::string("\"") + key + "\" must not be negative");
    return d;
}

std::string Text(const json& step, const char* key) {
    const json& v = Field(step, key);
    // The type test must come first, because get<std::string>() throws on a value that is not a
    // string.
    if (!v.is_string() || v.get<std::string>().empty())
        Fail(std::string("\"") + key + "\" must be a non-empty string");
    return v.get<std::string>();
}

// At most one of the two is filled. Both stay empty when a step may omit its place and does.
struct Where {
    std::optional<glm::vec2> point;
    std::string target;
};

Where ReadWhere(const json& step, bool required) {
    Where where;
    const bool hasPoint = step.contains("point"), hasTarget = step.contains("target");
    if (hasPoint && hasTarget) Fail("give either \"point\" or \"target\", not both");
    if (hasPoint) {
        const json& p = step["point"];
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
            Fail("\"point\" must be [x, y] with numbers");
        // Both edges count as inside: [0, 1] is accepted, [0.5, 1.01] is refused.
        const glm::vec2 v{p[0].get<float>(), p[1].get<float>()};
        if (v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1)
            Fail("\"point\" must be a normalised screen point within 0..1");
        where.point = v;
    } else if (hasTarget) {
        where.target = Text(step, "target");
    } else if (required) {
        Fail("needs \"point\" [x, y] or \"target\" (a UI element path)");
    }
    return where;
}

// Rejects misspelt fields instead of ignoring them. The timing fields and "do" are accepted for
// every verb, so callers list only what is special to theirs.
void CheckKeys(const json& step, std::initializer_list<const char*> allowed) {
    std::set<std::string> ok{"do", "at", "after"};
    for (const char* k : allowed) ok.insert(k);
    for (auto it = step.begin(); it != step.end(); ++it)
        if (!ok.count(it.key())) Fail("unknown field \"" + it.key() + "\"");
}

int Finger(const json& step) {
    if (!step.contains("finger")) return 0;
    const json& f = step["finger"];
    // A number written as 1.0 is refused too, since JSON parsing stores it as a float and not as
    // an integer.
    if (!f.is_number_integer() || f.get<int>() < 0 || f.get<int>() > 9)
        Fail("\"finger\" must be an integer 0..9");
    return f.get<int>();
}

// Appends to `out` as it goes and may throw after a first action has been added, so the caller has
// to discard the list on failure.
void ParseStep(const json& step, int index, std::vector<Scenario::Action>& out) {
    if (!step.is_object()) Fail("a step must be an object");
    if (!step.contains("do") || !step["do"].is_string()) Fail("missing \"do\" (what the step does)");
    const std::string verb = step["do"].get<std::string>();

    // Holds what the step's first action needs, including its timing. It must be complete before
    // `pointer` is called, which copies it.
    Scenario::Action base;
    base.step = index;
    base.verb = verb;
    if (step.contains("at") && step.contains("after")) Fail("give either \"at\" or \"after\", not both");
    if (step.contains("at")) base.at = NonNegative(step, "at");
    if (step.contains("after")) base.after = NonNegative(step, "after");

    auto pointer = [&](Scenario::ActionType type, const Where& where) {
        Scenario::Action a = base;
        a.type = type;
        a.point = where.point;
        a.target = where.target;
        a.finger = Finger(step);
        return a;
    };
    // Builds the follow-up actions of a step. They leave out "at" and "after", which belong to the
    // first action alone; copying `base` here would apply the step's delay again.
    auto plain = [&](Scenario::ActionType type) {
        Scenario::Action a;
        a.step = index;
        a.verb = verb;
        a.type = type;
        return a;
    };
    using T = Scenario::ActionType;

    if (verb == "press" || verb == "move") {
        CheckKeys(step, {"point", "target", "finger"});
        out.push_back(pointer(verb == "press" ? T::PointerDown : T::PointerMove, ReadWhere(step, true)));
    } else if (verb == "release") {
        CheckKeys(step, {"point", "target", "finger"});
        // The place is optional here: without one the action has neither point nor target, just
        // like the release that ends a tap.
        out.push_back(pointer(T::PointerUp, ReadWhere(step, false)));
    } else if (verb == "tap" || verb == "hold") {
        CheckKeys(step, verb == "hold"
                            ? std::initializer_list<const char*>{"point", "target", "finger", "seconds"}
                            : std::initializer_list<const char*>{"point", "target", "finger"});
        const Where where = ReadWhere(step, true);
        // A tap becomes down, up. A hold with "seconds": 0.5 becomes down, wait 0.5, up, and only
        // the down carries the step's "at" or "after".
        out.push_back(pointer(T::PointerDown, where));
        if (verb == "hold") {
            if (!step.contains("seconds")) Fail("\"hold\" needs \"seconds\"");
            Scenario::Action wait = plain(T::WaitSeconds);
            wait.seconds = NonNegative(step, "seconds");
            out.push_back(wait);
        }
        Scenario::Action up = plain(T::PointerUp);
        // The release has to name the same finger as the press, or the pressed one would stay
        // down.
        up.finger = Finger(step);
        out.push_back(up);
    } else if (verb == "key") {
        CheckKeys(step, {"key", "down"});
        Scenario::Action a = base;
        a.type = T::Key;
        a.key = Text(step, "key");
        if (!IsKnownKeyName(a.key)) Fail("unknown key \"" + a.key + "\"");
        // An explicit "down" gives a single action, so a key can be kept down across other steps
        // and let go by a later one with false.
        if (step.contains("down")) {
            if (!step["down"].is_boolean()) Fail("\"down\" must be true or false");
            a.down = step["down"].get<bool>();
            out.push_back(a);
        } else {
            out.push_back(a);  // a press: down, then up on the next frame
            Scenario::Action up = plain(T::Key);
            up.key = a.key;
            up.down = false;
            out.push_back(up);
        }
    } else if (verb == "wait") {
        CheckKeys(step, {"seconds", "frames", "trace", "name", "contains", "panel", "timeout"});
        // Counts the conditions present: "seconds" together with "frames" gives 2 and a bare wait
        // gives 0, and both are refused.
        const int conditions = int(step.contains("seconds")) + int(step.contains("frames")) +
                               int(step.contains("trace")) + int(step.contains("panel"));
        if (conditions != 1)
            Fail("\"wait\" needs exactly one of \"seconds\", \"frames\", \"trace\", \"panel\"");
        Scenario::Action a = base;
        if (step.contains("seconds")) {
            a.type = T::WaitSeconds;
            a.seconds = NonNegative(step, "seconds");
        } else if (step.contains("frames")) {
            a.type = T::WaitFrames;
            if (!step["frames"].is_number_integer() || step["frames"].get<long>() < 0)
                Fail("\"frames\" must be a non-negative integer");
            a.frames = step["frames"].get<long>();
        } else if (step.contains("trace")) {
            a.type = T::WaitTrace;
            a.kind = Text(step, "trace");
            if (step.contains("name")) a.name = Text(step, "name");
            if (step.contains("contains")) a.contains = Text(step, "contains");
        } else {
            a.type = T::WaitPanel;
            a.name = Text(step, "panel");
        }
        // CheckKeys admits the fields of all four kinds of wait, so combinations that make no
        // sense for the chosen kind are refused here and just below.
        if (a.type == T::WaitSeconds || a.type == T::WaitFrames) {
            if (step.contains("timeout")) Fail("\"timeout\" applies to trace and panel waits only");
            if (step.contains("name") || step.contains("contains"))
                Fail("\"name\" and \"contains\" belong to trace waits");
        }
        if (a.type == T::WaitPanel && (step.contains("name") || step.contains("contains")))
            Fail("a panel wait takes the panel name in \"panel\"");
        // Without this field the action keeps the default timeout of Scenario::Action.
        if (step.contains("timeout")) {
            a.timeout = NonNegative(step, "timeout");
            if (a.timeout == 0) Fail("\"timeout\" must be more than 0");
        }
        out.push_back(a);
    } else if (verb == "screenshot") {
        CheckKeys(step, {"file"});
        Scenario::Action a = base;
        a.type = T::Screenshot;
        a.file = Text(step, "file");
        out.push_back(a);
    } else if (verb == "quit") {
        CheckKeys(step, {});
        Scenario::Action a = base;
        a.type = T::Quit;
        out.push_back(a);
    } else {
        Fail("unknown \"do\": \"" + verb +
             "\" (press, move, release, tap, hold, key, wait, screenshot, quit)");
    }
}

}  // namespace

// A negative step marks an error of the whole file. Step numbers count from 0, so the second entry
// of "steps" is reported as "step 1".
std::string Scenario::Error::ToString() const {
    if (step < 0) return file + ": " + reason;
    return file + ": step " + std::to_string(step) + ": " + reason;
}

bool Scenario::Parse(std::string_view text, std::string file, Scenario& out, Error& error) {
    // Resets both results first, so nothing from an earlier parse survives a failure, and step -1
    // stands until a particular step is at fault.
    out = Scenario{};
    out.file = file;
    error = Error{file, -1, {}};
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        error.reason = std::string("not valid JSON: ") + e.what();
        return false;
    }
    if (!doc.is_object()) {
        error.reason = "the scenario must be a JSON object with a \"steps\" array";
        return false;
    }
    // "name" and "description" are accepted but not read or stored.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() != "steps" && it.key() != "name" && it.key() != "description") {
            error.reason = "unknown field \"" + it.key() + "\"";
            return false;
        }
    }
    if (!doc.contains("steps") || !doc["steps"].is_array()) {
        error.reason = "missing \"steps\" array";
        return false;
    }
    const json& steps = doc["steps"];
    for (std::size_t i = 0; i < steps.size(); ++i) {
        try {
            ParseStep(steps[i], int(i), out.actions);
        } catch (const StepError& e) {
            error.step = int(i);
            error.reason = e.reason;
            // Drops the actions of the earlier, valid steps as well, so a failed parse never
            // leaves a partly filled list to run.
            out.actions.clear();
            return false;
        } catch (const json::exception& e) {
            error.step = int(i);
            error.reason = e.what();
            out.actions.clear();
            return false;
        }
    }
    // Counts entries of "steps", not actions: a single tap gives a stepCount of 1 with two
    // actions. It is set only on success.
    out.stepCount = int(steps.size());
    return true;
}

bool Scenario::Load(const std::filesystem::path& path, Scenario& out, Error& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // Returns before Parse runs, so `out` keeps its previous content when the file cannot be
        // opened.
        error = Error{path.string(), -1, "cannot be read"};
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path.string(), out, error);
}

}  // namespace primal
