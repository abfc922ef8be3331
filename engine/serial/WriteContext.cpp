/*
 * Keeps a JSON pointer in step with nested writes: each Push stores the old length before
 * appending a token, Pop cuts back to it, and Fail stamps an error with the current pointer.
 */
#include "engine/serial/WriteContext.h"

namespace engine {

void WriteContext::Push(std::string_view key) {
    _marks.push_back(_pointer.size());
    _pointer += '/';
    _pointer += EscapePointerToken(key);
}

void WriteContext::Push(std::size_t index) {
    _marks.push_back(_pointer.size());
    _pointer += '/';
    _pointer += std::to_string(index);
}

void WriteContext::Pop() {
    if (_marks.empty()) return;
    _pointer.resize(_marks.back());
    _marks.pop_back();
}

void WriteContext::Fail(std::string reason, std::string_view file) {
    _errors.push_back({std::string(file), _pointer, std::move(reason)});
}

}  // namespace engine
