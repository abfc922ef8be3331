/*
 * Keeps track of where in a JSON document a read is and files errors and warnings under that
 * place. Push notes the pointer's length before adding a step and Pop cuts back to it, so the two
 * must be paired, as PointerScope does.
 */
#include "engine/serial/ReadContext.h"

namespace engine {

ReadContext::ReadContext(std::string file, bool strict) : _file(std::move(file)), _strict(strict) {}

void ReadContext::SetPointer(std::string pointer) {
    _pointer = std::move(pointer);
    // The marks are lengths within the old pointer and mean nothing in the new one. Pop therefore
    // cannot go above the pointer set here.
    _marks.clear();
}

namespace {

// Escapes the two characters JSON Pointer reserves: the key "a/b~c" is appended as "/a~1b~0c".
void AppendToken(std::string& pointer, std::string_view key) {
    pointer += '/';
    for (char c : key) {
        if (c == '~') {
            pointer += "~0";
        } else if (c == '/') {
            pointer += "~1";
        } else {
            pointer += c;
        }
    }
}

}  // namespace

void ReadContext::Push(std::string_view key) {
    _marks.push_back(_pointer.size());
    AppendToken(_pointer, key);
}

void ReadContext::Push(std::size_t index) {
    _marks.push_back(_pointer.size());
    _pointer += '/';
    _pointer += std::to_string(index);
}

void ReadContext::Pop() {
    if (_marks.empty()) return;
    _pointer.resize(_marks.back());
    _marks.pop_back();
}

bool ReadContext::Fail(std::string reason) {
    _errors.push_back({_file, _pointer, std::move(reason)});
    return false;
}

bool ReadContext::Expected(std::string_view what, const Json& got) {
    return Fail("expected " + std::string(what) + ", got " + DescribeJson(got));
}

void ReadContext::Warn(std::string reason) {
    _warnings.push_back({_file, _pointer, std::move(reason)});
}

// Returning true after a warning lets the caller carry on as if the key were fine.
bool ReadContext::UnknownKey(std::string_view key, std::string_view owner) {
    std::string reason = "unknown field '" + std::string(key) + "'";
    if (!owner.empty()) reason += " of " + std::string(owner);
    if (_strict) return Fail(std::move(reason));
    Warn(std::move(reason));
    return true;
}

}  // namespace engine
