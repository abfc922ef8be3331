/*
 * Wipes preferences and the data folder at once and again from an exit handler, so that data
 * written between the request and the handler is removed too.
 */
#include "src/sdk/Common.h"

#include <filesystem>

#include "engine/core/Debug.h"
#include "engine/storage/Application.h"
#include "engine/storage/PlayerPrefs.h"

namespace Quillora {

void Common::DeleteAllSave() {
    TryDeleteAllSave();
    static bool registered = false;
    // Repeated calls wipe again but register no second exit handler.
    if (!registered) {
        registered = true;
        std::atexit([] { TryDeleteAllSave(); });
    }
    engine::Application::Quit();
}

void Common::TryDeleteAllSave() {
    engine::Debug::LogWarning("TryDeleteAllSave");
    engine::PlayerPrefs::DeleteAll();
    engine::PlayerPrefs::Save();
    // Only the application's own data folder, never a path from outside input.
    std::error_code ec;
    const auto& folder = engine::Application::persistentDataPath();
    // This overload reports failure through ec; an exception leaving the exit handler would
    // terminate the program.
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    if (ec) engine::Debug::LogError("TryDeleteAllSave: cannot delete " + folder.string() + ": " + ec.message());
}

}  // namespace Quillora
