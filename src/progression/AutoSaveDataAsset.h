#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/serial/DataAsset.h"

namespace Data {

/// Base of the data assets: a config asset (its authored values come from content/config) whose
/// described fields are also written to, and read back from, one JSON file in the data folder.
///
/// The described fields are exactly the persisted ones; everything else is process memory. The file
/// is a flat object from field name to value in description order. The file only ever supplies
/// values of those fields, each checked against its type and range: it never names a type, a path or
/// any other field. The save file name is fixed per type in code.
class AutoSaveDataAsset {
public:
    enum class LoadStatus {
        /// Every field came from the file.
        Loaded,
        /// No file yet: the authored values.
        Missing,
        /// Some values were bad or unknown: those fields have their authored values, the others the
        /// file's; a copy of the file was kept next to it.
        Repaired,
        /// Not a readable JSON object: set aside, the authored values in use.
        SetAside,
    };

    virtual ~AutoSaveDataAsset() = default;

    /// The save file's name in the data folder (the type's full name, e.g. "Data.GameData").
    const std::string& savePath() const { return _savePath; }
    /// The data folder, then the file name.
    std::filesystem::path fullSavePath() const;

    /// Replaces the file with the persisted fields (atomic write). On failure an error line names the
    /// file and the reason, the old file stays and false is returned; memory is unchanged either way.
    bool Save() const;
    /// Puts the authored values back into the persisted fields, then reads the file over them.
    /// A missing file leaves the authored values; a broken one is set aside with an error line; a bad
    /// or unknown entry is reported and its field keeps its authored value while the others load.
    LoadStatus Load();

    /// The persisted fields return to their authored values.
    void RestoreAuthoredValues();
    /// Remembers the current persisted values as the authored ones (done once the config asset has
    /// loaded; an asset made in code has its type's defaults as authored values).
    void CaptureAuthoredValues();
    /// Run by the content loader once the authored values are in.
    void OnAfterLoad() { CaptureAuthoredValues(); }

protected:
    explicit AutoSaveDataAsset(std::string savePath) : _savePath(std::move(savePath)) {}
    AutoSaveDataAsset(const AutoSaveDataAsset&) = default;
    AutoSaveDataAsset& operator=(const AutoSaveDataAsset&) = default;

    virtual engine::Json WritePersisted() const = 0;
    virtual engine::ReadReport ReadPersisted(const engine::Json& json, const std::string& file) = 0;
    /// The persisted values of a default-constructed asset of the same type.
    virtual engine::Json TypeDefaults() const = 0;
    /// After a read: repairs values that are individually valid but wrong together (adds a problem
    /// line per repair). Default: nothing to check.
    virtual void CheckConsistency(engine::ContentErrors& problems, const std::string& file) {
        (void)problems;
        (void)file;
    }
    /// The content type name, for messages.
    virtual const std::string& typeName() const = 0;

private:
    const engine::Json& Authored() const;

    std::string _savePath;
    // Shared between copies: the authored values never change after load.
    std::shared_ptr<const engine::Json> _authored;
};

/// Implements the persistence of a data asset type from its Describe:
///     class GameData : public AutoSaveData<GameData> { ... static void Describe(engine::Fields&); };
template <class Self>
class AutoSaveData : public AutoSaveDataAsset {
protected:
    explicit AutoSaveData(std::string savePath) : AutoSaveDataAsset(std::move(savePath)) {}
    AutoSaveData(const AutoSaveData&) = default;
    AutoSaveData& operator=(const AutoSaveData&) = default;

    engine::Json WritePersisted() const override {
        return engine::WriteData(static_cast<const Self&>(*this));
    }
    engine::ReadReport ReadPersisted(const engine::Json& json, const std::string& file) override {
        // Unknown keys are warnings: another version's fields must not stop this one's from loading.
        return engine::ReadData(json, static_cast<Self&>(*this), file, false);
    }
    engine::Json TypeDefaults() const override { return engine::WriteData(Self{}); }
    const std::string& typeName() const override { return engine::FieldsOf<Self>().typeName(); }
};

}  // namespace Data
