#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

/// Integer, float and string preferences in one file of the data folder ("playerprefs.json").
/// Every change is written at once through the atomic write. Process-wide, as on a phone.
class PlayerPrefs {
public:
    static constexpr const char* fileName = "playerprefs.json";

    /// Reads the preference file of `folder` (the data folder when empty). A missing file gives no
    /// keys; an unreadable one is set aside with an error line.
    static void Load(const std::filesystem::path& folder = {});

    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    /// The stored value, or the default when the key is absent or holds another type.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    /// Writes the file now (changes are already written; kept for callers that save explicitly).
    static void Save();
    /// Batches writes until the matching EndBatch (many keys changed in one step).
    static void BeginBatch();
    static void EndBatch();

private:
    using Value = std::variant<int, float, std::string>;
    struct Store {
        std::filesystem::path file;
        std::map<std::string, Value, std::less<>> values;
        int batch = 0;
        bool dirty = false;
    };
    static Store& GetStore();
    static void Changed();
};

}  // namespace engine
