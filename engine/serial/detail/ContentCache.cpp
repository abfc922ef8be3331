/*
 * Holds the process-wide content cache, created on first use with its root taken from
 * PRIMAL_CONTENT_DIR or else "content", plus helpers that read files and gather or log problems.
 * Logging goes through that cache, so its reported set is shared by all callers.
 */
#include "engine/serial/detail/ContentCache.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Debug.h"

namespace engine::detail {

ContentCache& Cache() {
    // Never destroyed: prototypes inside are Objects, and the Object registry may be gone at exit.
    static ContentCache* cache = [] {
        auto* c = new ContentCache();
        if (const char* dir = std::getenv("PRIMAL_CONTENT_DIR"); dir != nullptr && *dir != '\0') {
            c->root = dir;
        } else {
            c->root = "content";
        }
        return c;
    }();
    return *cache;
}

// Binary mode keeps the bytes as they are on disk. When the file cannot be opened, text keeps its
// old value.
bool ReadTextFile(const std::filesystem::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream out;
    out << in.rdbuf();
    text = out.str();
    return !in.bad();
}

void AppendErrors(ContentErrors& to, const ContentErrors& from) {
    to.insert(to.end(), from.begin(), from.end());
}

void ReportOnce(const ContentErrors& errors, const ContentErrors& warnings) {
    ContentCache& cache = Cache();
    for (const auto& e : errors)
        if (cache.reported.insert(e.Text()).second) Debug::LogError(e.Text());
    for (const auto& w : warnings)
        if (cache.reported.insert(w.Text()).second) Debug::LogWarning(w.Text());
}

}  // namespace engine::detail
