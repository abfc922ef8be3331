#pragma once
#include <filesystem>

#include "engine/storage/Application.h"
#include "engine/storage/PlayerPrefs.h"
#include "tests/support/TestSupport.h"

namespace progressiontest {

/// A fresh, empty data folder (save files and preferences) for one test; the previous folder is put
/// back afterwards.
class DataFolder {
public:
    DataFolder() : _previous(engine::Application::persistentDataPath()) {
        engine::Application::SetPersistentDataPath(_dir.path());
        engine::PlayerPrefs::Load(_dir.path());
    }
    ~DataFolder() {
        engine::PlayerPrefs::DeleteAll();
        engine::Application::SetPersistentDataPath(_previous);
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    const std::filesystem::path& path() const { return _dir.path(); }
    std::filesystem::path operator/(const char* name) const { return _dir.path() / name; }

private:
    testsupport::TempDir _dir;
    std::filesystem::path _previous;
};

}  // namespace progressiontest
