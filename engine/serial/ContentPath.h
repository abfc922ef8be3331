#pragma once
#include <string>
#include <string_view>

namespace engine {

/// Content paths come from content files, so they are checked before they touch the file system:
/// relative, '/'-separated segments of letters, digits, '_', '-' and '.', no "." or ".." segment.
/// A trailing ".json" and a leading `folder` + "/" (e.g. "prefabs/") are dropped.
/// Returns false with the reason when the path is not acceptable.
bool NormalizeContentPath(std::string_view path, std::string_view folder, std::string& normalized,
                          std::string& reason);

}  // namespace engine
