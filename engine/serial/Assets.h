#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/serial/AssetRef.h"
#include "engine/serial/ContentError.h"
#include "engine/serial/PrefabRef.h"

namespace engine {

class Scene;
class SceneDocument;
class TypeInfo;
class World;

/// The outcome of a load: the value (empty on failure) and every problem met, with file and pointer.
template <class T>
struct LoadResult {
    T value{};
    ContentErrors errors;
    /// Unknown fields in play mode.
    ContentErrors warnings;
    bool ok() const { return errors.empty(); }
};

struct AssetLoad {
    std::shared_ptr<void> object;
    const TypeInfo* type = nullptr;
    /// Under content/config, without ".json".
    std::string path;
    ContentErrors errors;
    ContentErrors warnings;
    bool ok() const { return errors.empty(); }
};

/// The content of the run, under one root folder:
///   config/<path>.json   config assets ({"type": "WeaponConfig", fields...}), loaded once, shared
///   prefabs/<path>.json  object templates
///   scenes/<name>.json   scenes, found by SceneManager::LoadScene once InstallSceneSource ran
/// Everything is loaded on first request and kept for the run. Process-wide, like the files.
class Assets {
public:
    /// Defaults to $PRIMAL_CONTENT_DIR, else "content" in the working folder. Changing it forgets
    /// everything loaded.
    static void SetContentRoot(std::filesystem::path root);
    static const std::filesystem::path& ContentRoot();
    /// Strict (the default; tests and content-check): unknown fields are errors. Play mode: warnings.
    static void SetStrict(bool strict);
    static bool Strict();
    /// Forgets every loaded asset, prefab and scene document.
    static void Clear();

    /// A config asset by path ("config/weapons" or "weapons"), typed; an empty reference (and the
    /// problems on the log, once) when it is missing, broken or of another type.
    template <class T>
    static AssetRef<T> Get(std::string_view path) {
        const TypeInfo& type = TypeRegistry::Global().Add<T>();
        AssetLoad load = LoadAsset(path, &type);
        ReportOnce(load);
        if (!load.ok()) return {};
        return AssetRef<T>(std::static_pointer_cast<T>(load.object), load.path);
    }
    /// A config asset of whatever type its file declares (`expected` set: it must be that type).
    static AssetLoad LoadAsset(std::string_view path, const TypeInfo* expected = nullptr);

    /// A prefab by path under content/prefabs ("enemies/raptor"); empty on failure (logged once).
    static PrefabRef GetPrefab(std::string_view path);
    static LoadResult<PrefabRef> LoadPrefab(std::string_view path);
    /// A prefab from text, not cached (tests, tools, the fuzzer). `label` names it in messages.
    static LoadResult<PrefabRef> LoadPrefabText(std::string_view text, std::string label);

    static bool SceneExists(std::string_view name);
    static LoadResult<std::shared_ptr<const SceneDocument>> LoadScene(std::string_view name);
    static LoadResult<std::shared_ptr<const SceneDocument>> LoadSceneText(std::string_view text,
                                                                          std::string label);
    /// Builds the named scene's objects into `scene`; the problems when it cannot be loaded.
    static ContentErrors BuildScene(std::string_view name, Scene& scene);
    /// Lets world.sceneManager().LoadScene("name") find content/scenes/name.json.
    static void InstallSceneSource(World& world);

private:
    static void ReportOnce(const AssetLoad& load);
};

}  // namespace engine
