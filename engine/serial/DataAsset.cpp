#include "engine/serial/DataAsset.h"

#include "engine/core/Debug.h"
#include "engine/serial/JsonText.h"
#include "engine/storage/AtomicFile.h"

namespace engine {

bool SaveDataFile(const std::filesystem::path& path, const Json& data, std::string* error) {
    // A string the program filled with bytes that are not UTF-8 is written with replacement
    // characters instead of failing the whole save.
    return AtomicFile::Write(path, data.dump(2, ' ', false, Json::error_handler_t::replace) + "\n", error);
}

namespace detail {

DataFileLoad ReadDataFileJson(const std::filesystem::path& path, std::string_view owner, Json& json) {
    DataFileLoad load;
    AtomicFile::ReadResult read = AtomicFile::Read(path);
    if (read.status == AtomicFile::Status::Missing) return load;
    if (read.status == AtomicFile::Status::Unreadable) {
        load.status = DataFileLoad::Status::Unreadable;
        load.errors.push_back({path.string(), "", read.error});
        return load;
    }
    ContentErrors errors;
    if (!ParseContentJson(read.content, path.string(), false, json, errors, load.warnings) ||
        !json.is_object()) {
        load.status = DataFileLoad::Status::Unreadable;
        const std::string reason = errors.empty() ? "not a JSON object" : errors.front().reason;
        // Kept under another name for inspection; the next save writes a fresh file.
        AtomicFile::SetAside(path, owner, reason);
        return load;
    }
    load.status = DataFileLoad::Status::Loaded;
    return load;
}

void LogDataProblems(const DataFileLoad& load) {
    for (const auto& e : load.errors) Debug::LogError(e.Text());
    for (const auto& w : load.warnings) Debug::LogWarning(w.Text());
}

}  // namespace detail
}  // namespace engine
