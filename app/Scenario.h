#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace primal {

/// A parsed scenario: the steps of a JSON script expanded into single actions ("hold" becomes press,
/// wait, release; "tap" becomes press, release), each remembering the step it came from.
struct Scenario {
    enum class ActionType {
        PointerDown,
        PointerMove,
        PointerUp,
        Key,
        WaitSeconds,
        WaitFrames,
        WaitTrace,
        WaitPanel,
        Screenshot,
        Quit
    };

    struct Action {
        ActionType type = ActionType::Quit;
        /// Index of the step in the file's "steps" array (counted from 0) and its "do" word.
        int step = 0;
        std::string verb;
        /// Starts no earlier than this many seconds after the scenario began (unscaled time).
        std::optional<double> at;
        /// Starts this many seconds after the previous action finished.
        double after = 0;
        /// Normalised screen point (0–1, origin bottom-left), or a UI element path to resolve.
        std::optional<glm::vec2> point;
        std::string target;
        int finger = 0;
        std::string key;
        bool down = true;
        double seconds = 0;
        long frames = 0;
        /// WaitTrace: kind, optional "name" field and optional text the line must contain.
        std::string kind;
        std::string name;
        std::string contains;
        /// Waits on trace lines or panels fail after this many seconds (unscaled time).
        double timeout = 10;
        std::string file;
    };

    struct Error {
        std::string file;
        /// The step at fault, or -1 when the document as a whole is bad.
        int step = -1;
        std::string reason;
        /// "FILE: step N: reason" (or "FILE: reason").
        std::string ToString() const;
    };

    std::string file;
    std::vector<Action> actions;
    int stepCount = 0;

    /// Parses a script; `file` names it in errors.
    static bool Parse(std::string_view text, std::string file, Scenario& out, Error& error);
    static bool Load(const std::filesystem::path& path, Scenario& out, Error& error);
};

}  // namespace primal
