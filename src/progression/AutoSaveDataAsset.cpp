#include "src/progression/AutoSaveDataAsset.h"

#include <ctime>

#include "engine/core/Debug.h"
#include "engine/serial/JsonText.h"
#include "engine/storage/Application.h"
#include "engine/storage/AtomicFile.h"

namespace Data {
namespace {

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// Keeps the bytes of a file the load had to repair, next to it, before anything overwrites it.
std::filesystem::path KeepCopy(const std::filesystem::path& path, const std::string& content,
                               std::string& error) {
    const std::string base = path.string() + ".before-repair-" + UtcStamp();
    std::filesystem::path copy = base;
    std::error_code ec;
    for (int i = 1; std::filesystem::exists(copy, ec); ++i) copy = base + "-" + std::to_string(i);
    if (!engine::AtomicFile::Write(copy, content, &error)) return {};
    return copy;
}

}  // namespace

std::filesystem::path AutoSaveDataAsset::fullSavePath() const {
    return engine::Application::persistentDataPath() / _savePath;
}

bool AutoSaveDataAsset::Save() const {
    std::string error;
    if (engine::SaveDataFile(fullSavePath(), WritePersisted(), &error)) return true;
    engine::Debug::LogError(typeName() + ": cannot save: " + error);
    return false;
}

const engine::Json& AutoSaveDataAsset::Authored() const {
    if (_authored == nullptr) {
        // Made in code, never loaded from content: the type's defaults are what was authored.
        const_cast<AutoSaveDataAsset*>(this)->_authored =
            std::make_shared<const engine::Json>(TypeDefaults());
    }
    return *_authored;
}

void AutoSaveDataAsset::CaptureAuthoredValues() {
    _authored = std::make_shared<const engine::Json>(WritePersisted());
}

void AutoSaveDataAsset::RestoreAuthoredValues() {
    ReadPersisted(Authored(), typeName() + " (authored values)");
}

AutoSaveDataAsset::LoadStatus AutoSaveDataAsset::Load() {
    const std::filesystem::path path = fullSavePath();
    const std::string file = path.string();
    RestoreAuthoredValues();

    const engine::AtomicFile::ReadResult read = engine::AtomicFile::Read(path);
    if (read.status == engine::AtomicFile::Status::Missing) return LoadStatus::Missing;
    if (read.status == engine::AtomicFile::Status::Unreadable) {
        engine::AtomicFile::SetAside(path, typeName(), read.error);
        return LoadStatus::SetAside;
    }

    engine::Json json;
    engine::ContentErrors errors;
    engine::ContentErrors warnings;
    // Duplicate keys are warnings (the last one wins) and count as a repair below.
    if (!engine::ParseContentJson(read.content, file, false, json, errors, warnings) || !json.is_object()) {
        std::string reason =
            errors.empty() ? "not a JSON object (" + engine::DescribeJson(json) + ")" : errors.front().reason;
        if (read.content.empty()) reason = "the file is empty";
        engine::AtomicFile::SetAside(path, typeName(), reason);
        return LoadStatus::SetAside;
    }

    engine::ReadReport report = ReadPersisted(json, file);
    warnings.insert(warnings.end(), report.warnings.begin(), report.warnings.end());
    CheckConsistency(report.errors, file);
    if (report.errors.empty() && warnings.empty()) return LoadStatus::Loaded;

    for (const auto& e : report.errors)
        engine::Debug::LogError(typeName() + ": " + e.Text() + "; using the authored value");
    for (const auto& w : warnings) engine::Debug::LogWarning(typeName() + ": " + w.Text());
    std::string error;
    const std::filesystem::path copy = KeepCopy(path, read.content, error);
    if (copy.empty()) {
        // Without a copy, rewriting would lose the original: leave the file as it is.
        engine::Debug::LogError(typeName() + ": " + file + " needed repairs but no copy could be kept (" +
                                error + "); the file is left as it is");
        return LoadStatus::Repaired;
    }
    const std::string repaired =
        typeName() + ": " + file + " was repaired; the original is kept as " + copy.filename().string();
    // Unknown entries alone (another version's save) are worth a warning, not an error.
    if (report.errors.empty()) {
        engine::Debug::LogWarning(repaired);
    } else {
        engine::Debug::LogError(repaired);
    }
    // The repaired state replaces the file at once, so the next load does not repair (and copy) again.
    Save();
    return LoadStatus::Repaired;
}

}  // namespace Data
