/*
 * Holds integer, float and string settings in one in-memory map and mirrors it to a JSON file with
 * one object per value type. Load replaces the map from disk, and the getters read only the map.
 * Each setter, DeleteAll and a deletion that finds its key go through Changed, which rewrites the
 * whole file unless a batch is open; the outermost EndBatch then does the one postponed write.
 * Everything shares a single Store without a lock, so callers on several threads must serialise
 * their calls.
 */
#include "engine/storage/PlayerPrefs.h"

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/storage/Application.h"
#include "engine/storage/AtomicFile.h"

namespace engine {

// Built on first use, so a call made while other statics are being initialised still finds a
// constructed store.
PlayerPrefs::Store& PlayerPrefs::GetStore() {
    static Store store;
    return store;
}

void PlayerPrefs::Load(const std::filesystem::path& folder) {
    Store& s = GetStore();
    // Cleared before reading, so a missing or malformed file leaves no keys from an earlier Load.
    // Changes still waiting in an open batch are dropped too.
    s.values.clear();
    s.dirty = false;
    s.file = (folder.empty() ? Application::persistentDataPath() : folder) / fileName;
    AtomicFile::ReadResult read = AtomicFile::Read(s.file);
    if (read.status == AtomicFile::Status::Missing) return;
    if (read.status == AtomicFile::Status::Unreadable) {
        AtomicFile::SetAside(s.file, "PlayerPrefs", read.error);
        return;
    }
    // The false argument turns parse exceptions off; bad text gives a discarded value, which the
    // next check catches.
    nlohmann::json doc = nlohmann::json::parse(read.content, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        AtomicFile::SetAside(s.file, "PlayerPrefs", doc.is_discarded() ? "not valid JSON" : "not a JSON object");
        return;
    }
    // An absent section is normal and silent. A section or entry of the wrong type is skipped with
    // a warning while the rest still loads.
    auto section = [&](const char* name, auto accept) {
        auto it = doc.find(name);
        if (it == doc.end()) return;
        if (!it->is_object()) {
            Debug::LogWarning(std::string("PlayerPrefs: section \"") + name + "\" of " + s.file.string() + " is not an object; ignored");
            return;
        }
        for (auto& [key, value] : it->items()) {
            if (!accept(key, value))
                Debug::LogWarning("PlayerPrefs: key \"" + key + "\" of " + s.file.string() + " has the wrong type; ignored");
        }
    };
    // The three sections fill one map in this order, so a key found in two of them keeps the later
    // value.
    section("int", [&](const std::string& key, const nlohmann::json& v) {
        if (!v.is_number_integer()) return false;
        const auto n = v.get<std::int64_t>();
        // Reading 64 bits first lets the range be tested before narrowing: 2147483648 is refused
        // instead of wrapping.
        if (n < INT32_MIN || n > INT32_MAX) return false;
        s.values[key] = static_cast<int>(n);
        return true;
    });
    section("float", [&](const std::string& key, const nlohmann::json& v) {
        // Whole numbers pass as well, so a hand-written 2 loads as 2.0f.
        if (!v.is_number()) return false;
        s.values[key] = v.get<float>();
        return true;
    });
    section("string", [&](const std::string& key, const nlohmann::json& v) {
        if (!v.is_string()) return false;
        s.values[key] = v.get<std::string>();
        return true;
    });
}

void PlayerPrefs::Changed() {
    Store& s = GetStore();
    s.dirty = true;
    if (s.batch == 0) Save();
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    // Replaces the old value whatever its type: after SetInt("a", 1) and SetString("a", "x"),
    // GetInt("a") returns its default.
    GetStore().values.insert_or_assign(std::string(key), value);
    Changed();
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    GetStore().values.insert_or_assign(std::string(key), value);
    Changed();
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    GetStore().values.insert_or_assign(std::string(key), std::string(value));
    Changed();
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    auto& v = GetStore().values;
    auto it = v.find(key);
    if (it == v.end()) return defaultValue;
    // No conversion takes place, so a key stored as a float also yields the default here.
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return defaultValue;
}
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    auto& v = GetStore().values;
    auto it = v.find(key);
    if (it == v.end()) return defaultValue;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    return defaultValue;
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    auto& v = GetStore().values;
    auto it = v.find(key);
    if (it == v.end()) return std::string(defaultValue);
    if (auto* str = std::get_if<std::string>(&it->second)) return *str;
    return std::string(defaultValue);
}
bool PlayerPrefs::HasKey(std::string_view key) {
    auto& v = GetStore().values;
    return v.find(key) != v.end();
}
void PlayerPrefs::DeleteKey(std::string_view key) {
    auto& v = GetStore().values;
    auto it = v.find(key);
    // Deleting an absent key returns before Changed and causes no write.
    if (it == v.end()) return;
    v.erase(it);
    Changed();
}
void PlayerPrefs::DeleteAll() {
    GetStore().values.clear();
    Changed();
}

void PlayerPrefs::Save() {
    Store& s = GetStore();
    if (s.file.empty()) s.file = Application::persistentDataPath() / fileName;
    // Each inner pair starts with a string, so the list becomes a JSON object and not an array.
    nlohmann::json doc = {{"int", nlohmann::json::object()}, {"float", nlohmann::json::object()}, {"string", nlohmann::json::object()}};
    for (auto& [key, value] : s.values) {
        if (auto* i = std::get_if<int>(&value)) doc["int"][key] = *i;
        else if (auto* f = std::get_if<float>(&value)) doc["float"][key] = *f;
        else doc["string"][key] = std::get<std::string>(value);
    }
    std::string error;
    if (!AtomicFile::Write(s.file, doc.dump(1), &error)) {
        Debug::LogError("PlayerPrefs: cannot save: " + error);
        // dirty stays set after a failure, so a later change or closing batch tries again.
        return;
    }
    s.dirty = false;
}

void PlayerPrefs::BeginBatch() { ++GetStore().batch; }
void PlayerPrefs::EndBatch() {
    Store& s = GetStore();
    // The count makes an unmatched EndBatch harmless. Two nested batches go 2, 1, 0, and only the
    // last step writes, if anything changed.
    if (s.batch > 0 && --s.batch == 0 && s.dirty) Save();
}

}  // namespace engine
