/*
 * Holds process-wide settings and the data folder path, which starts as "data" under the working
 * directory. Changing the path creates the folder first and keeps the old path if that fails.
 */
#include "engine/storage/Application.h"

#include <system_error>

#include "engine/core/Debug.h"

namespace engine {
namespace {
// A function-local static is built on first call, so it is ready even during static initialization
// elsewhere.
std::filesystem::path& DataPath() {
    static std::filesystem::path path = std::filesystem::current_path() / "data";
    return path;
}
}  // namespace

int Application::targetFrameRate = -1;
int Application::displayRefreshRate = 0;
bool Application::quitRequested = false;

const std::filesystem::path& Application::persistentDataPath() { return DataPath(); }

bool Application::SetPersistentDataPath(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) {
        Debug::LogError("Application: cannot create the data folder " + path.string() + ": " + ec.message());
        return false;
    }
    DataPath() = path;
    return true;
}

}  // namespace engine
