#pragma once
// A throwaway content root for tests of libraries that load scenes and prefabs (link engine_serial).
#include <filesystem>
#include <string>

#include "engine/serial/Assets.h"
#include "tests/support/TestSupport.h"

namespace testsupport {

/// Points Assets at a fresh temp folder (strict) and back at the project's content when it goes away.
class ContentRoot {
public:
    ContentRoot() { engine::Assets::SetContentRoot(_dir.path()); }
    ~ContentRoot() { engine::Assets::SetContentRoot(ContentDir()); }
    ContentRoot(const ContentRoot&) = delete;
    ContentRoot& operator=(const ContentRoot&) = delete;

    /// Writes `text` to a file below the root ("scenes/menu.json"), folders included.
    void Write(const std::string& relative, const std::string& text) const {
        const auto path = _dir.path() / relative;
        std::filesystem::create_directories(path.parent_path());
        WriteFile(path, text);
    }

private:
    TempDir _dir;
};

}  // namespace testsupport
