#pragma once
// What Assets has loaded this run, by path. Internal to the serial module.
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/serial/ContentError.h"

namespace engine {
class Prefab;
class SceneDocument;
class TypeInfo;
}  // namespace engine

namespace engine::detail {

struct ContentCache {
    struct AssetEntry {
        enum class State { Loading, Loaded, Failed };
        State state = State::Loading;
        const TypeInfo* type = nullptr;
        std::shared_ptr<void> object;
        /// The problems of the files it pulled in, then its own.
        ContentErrors errors;
        ContentErrors warnings;
    };
    struct PrefabEntry {
        std::shared_ptr<Prefab> prefab;
        ContentErrors errors;
        ContentErrors warnings;
    };
    struct SceneEntry {
        std::shared_ptr<SceneDocument> scene;
        ContentErrors errors;
        ContentErrors warnings;
    };

    std::filesystem::path root;
    bool strict = true;
    std::map<std::string, AssetEntry, std::less<>> assets;
    std::map<std::string, PrefabEntry, std::less<>> prefabs;
    std::map<std::string, SceneEntry, std::less<>> scenes;
    /// Prefabs being read right now, outermost first (instances of these would contain themselves).
    std::vector<std::string> reading;
    /// Lines already on the log (a broken asset asked for every frame is reported once).
    std::set<std::string> reported;
    /// What Clear() forgot. Prefabs and assets may hold each other in circles, and documents or
    /// components loaded earlier may still use them, so they are kept for the run instead of freed.
    std::vector<std::shared_ptr<const void>> retired;

    std::filesystem::path PrefabFile(const std::string& path) const {
        return root / "prefabs" / (path + ".json");
    }
    std::filesystem::path AssetFile(const std::string& path) const {
        return root / "config" / (path + ".json");
    }
    std::filesystem::path SceneFile(const std::string& name) const {
        return root / "scenes" / (name + ".json");
    }
};

/// The one cache of the process (content is process-wide, like the files).
ContentCache& Cache();

bool ReadTextFile(const std::filesystem::path& path, std::string& text);
void AppendErrors(ContentErrors& to, const ContentErrors& from);
/// Logs the lines not logged before.
void ReportOnce(const ContentErrors& errors, const ContentErrors& warnings);

}  // namespace engine::detail
