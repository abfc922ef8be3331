#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/serial/ContentError.h"
#include "engine/serial/RefWriter.h"

namespace engine {

/// State of one write: where in the output (JSON pointer) and the problems met.
class WriteContext {
public:
    const std::string& pointer() const { return _pointer; }
    void Push(std::string_view key);
    void Push(std::size_t index);
    void Pop();
    void Fail(std::string reason, std::string_view file = {});
    ContentErrors& errors() { return _errors; }

    /// Null: object references are written as null with an error.
    RefWriter* refs = nullptr;

private:
    std::string _pointer;
    std::vector<std::size_t> _marks;
    ContentErrors _errors;
};

}  // namespace engine
