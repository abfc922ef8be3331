/*
 * Parses content text into JSON and reports syntax errors and repeated keys with their place in
 * the document. The parser calls back into DuplicateKeys for each event, which keeps a stack of
 * open objects and arrays to build pointers. Repeated keys are gathered during the parse and
 * sorted into errors or warnings once it has succeeded.
 */
#include "engine/serial/JsonText.h"

#include <unordered_set>
#include <vector>

namespace engine {
namespace {

/// "invalid JSON at line 3, column 5: ..." from the reader's message.
std::string JsonErrorReason(const std::string& what) {
    const auto at = what.find("parse error ");
    if (at != std::string::npos) return "invalid JSON " + what.substr(at + 12);
    const auto bracket = what.find("] ");
    return "invalid JSON: " + (bracket != std::string::npos ? what.substr(bracket + 2) : what);
}

/// Follows the reader's events to know the JSON pointer of every key, and notes keys seen twice.
class DuplicateKeys {
public:
    // Must see the events in document order, because the pointers depend on the stack they build.
    // It returns true throughout so that the parser keeps every value.
    bool OnEvent(Json::parse_event_t event, const Json& parsed) {
        switch (event) {
            case Json::parse_event_t::object_start:
                Push(true);
                break;
            case Json::parse_event_t::array_start:
                Push(false);
                break;
            case Json::parse_event_t::key: {
                Frame& frame = _frames[_depth - 1];
                frame.key = parsed.get_ref<const std::string&>();
                // In {"a": [{"b": 1, "b": 2}]} the second b is recorded as "/a/0/b". A third b
                // would be recorded again.
                if (!frame.Insert(frame.key)) found.push_back({Pointer(), frame.key});
                break;
            }
            case Json::parse_event_t::object_end:
            case Json::parse_event_t::array_end:
                // Close the frame first, so that NextElement advances the array that holds the
                // finished value.
                --_depth;
                NextElement();
                break;
            case Json::parse_event_t::value:
                NextElement();
                break;
        }
        return true;
    }

    struct Duplicate {
        std::string pointer;
        std::string key;
    };
    std::vector<Duplicate> found;

private:
    struct Frame {
        bool object = false;
        std::string key;
        std::size_t index = 0;
        // Content objects have a handful of keys: a list is cheapest; a set takes over for big ones.
        std::vector<std::string> keys;
        std::unordered_set<std::string> many;

        bool Insert(const std::string& k) {
            // A non-empty set is the sign that it has taken over. The 33rd distinct key copies the
            // whole list into it, and the list stops growing.
            if (!many.empty()) return many.insert(k).second;
            for (const auto& existing : keys)
                if (existing == k) return false;
            keys.push_back(k);
            if (keys.size() > 32) many.insert(keys.begin(), keys.end());
            return true;
        }
    };

    // Frames are reused between objects of the same depth so their buffers are allocated once.
    void Push(bool object) {
        // Frames at or beyond _depth are spares, so one is added only when a new depth is reached.
        if (_frames.size() == _depth) _frames.emplace_back();
        Frame& f = _frames[_depth++];
        f.object = object;
        f.index = 0;
        f.keys.clear();
        f.many.clear();
    }

    void NextElement() {
        // Only arrays count elements; in an object the next key event moves the position.
        if (_depth > 0 && !_frames[_depth - 1].object) ++_frames[_depth - 1].index;
    }

    /// Pointer of the key just read.
    std::string Pointer() const {
        std::string pointer;
        for (std::size_t i = 0; i < _depth; ++i) {
            const Frame& f = _frames[i];
            pointer += '/';
            pointer += f.object ? EscapePointerToken(f.key) : std::to_string(f.index);
        }
        return pointer;
    }

    std::vector<Frame> _frames;
    std::size_t _depth = 0;
};

}  // namespace

bool ParseContentJson(std::string_view text, const std::string& file, bool strict, Json& out,
                      ContentErrors& errors, ContentErrors& warnings) {
    DuplicateKeys duplicates;
    try {
        out = Json::parse(text.begin(), text.end(), [&](int, Json::parse_event_t event, Json& parsed) {
            return duplicates.OnEvent(event, parsed);
        });
    } catch (const Json::exception& e) {
        errors.push_back({file, "", JsonErrorReason(e.what())});
        // A failed parse leaves JSON null and drops the duplicates found so far.
        out = nullptr;
        return false;
    }
    for (const auto& d : duplicates.found) {
        ContentError problem{file, d.pointer,
                             "the key '" + d.key + "' is given twice; only the last one would count"};
        (strict ? errors : warnings).push_back(std::move(problem));
    }
    // In strict mode duplicates make this false, yet out still holds the parsed document.
    return !strict || duplicates.found.empty();
}

}  // namespace engine
