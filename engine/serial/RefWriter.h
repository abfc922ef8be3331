#pragma once
#include "engine/serial/Json.h"

namespace engine {

class Object;
class WriteContext;

/// Writes reference values ("@A/B:Type") for objects of the tree being written.
class RefWriter {
public:
    virtual ~RefWriter() = default;
    /// The text for `target`, or a null value with an error recorded when it cannot be written.
    virtual Json Write(const Object& target, bool asGameObject, WriteContext& ctx) = 0;
};

}  // namespace engine
