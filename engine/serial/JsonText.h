#pragma once
#include <string>
#include <string_view>

#include "engine/serial/ContentError.h"
#include "engine/serial/Json.h"

namespace engine {

/// Parses the text of a content or data file. A syntax error is an error ("invalid JSON at line 3,
/// column 5: ..."). A key given twice in one object is an error when `strict` (the JSON reader would
/// silently keep only the last) and a warning otherwise. Never throws.
bool ParseContentJson(std::string_view text, const std::string& file, bool strict, Json& out,
                      ContentErrors& errors, ContentErrors& warnings);

}  // namespace engine
