/*
 * Loads config assets, prefabs and scene documents by path and keeps them in one process-wide
 * cache. The file loaders normalise the path first, since the normalised form is the cache key,
 * and then read through a LoadSession, which collects the problems of other files met on the way.
 * A value is handed out only when the error list is empty. The two text loaders give their own
 * result no cache entry. BuildScene and the scene source sit on top of LoadScene.
 */
#include "engine/serial/Assets.h"

#include "engine/core/World.h"
#include "engine/serial/ContentPath.h"
#include "engine/serial/Prefab.h"
#include "engine/serial/SceneDocument.h"
#include "engine/serial/detail/LoadSession.h"

namespace engine {
namespace {

using detail::AppendErrors;
using detail::Cache;
using detail::ContentCache;
using detail::LoadSession;

/// The files met along the way come first: their problems are usually the cause of the caller's.
template <class T>
void Finish(LoadResult<T>& result, LoadSession& session) {
    result.errors.insert(result.errors.begin(), session.errors.begin(), session.errors.end());
    result.warnings.insert(result.warnings.begin(), session.warnings.begin(), session.warnings.end());
    // Runs after the merge, so a problem present in both the session's list and the caller's is
    // told once.
    RemoveDuplicateErrors(result.errors);
    RemoveDuplicateErrors(result.warnings);
}

}  // namespace

void Assets::SetContentRoot(std::filesystem::path root) {
    // Entries are keyed by path without the root, so those of the old root would be taken for
    // files of the new one.
    Clear();
    Cache().root = std::move(root);
}

const std::filesystem::path& Assets::ContentRoot() {
    // This refers to the cache's own field, so a reference kept by a caller shows the new root
    // after SetContentRoot.
    return Cache().root;
}

void Assets::SetStrict(bool strict) {
    // Setting the same mode again keeps the cache. A change empties it, because stored errors and
    // warnings were sorted under the old mode.
    if (Cache().strict == strict) return;
    Clear();
    Cache().strict = strict;
}

bool Assets::Strict() {
    return Cache().strict;
}

// Loaded prefabs and assets are also added to the retired list, which keeps a share of them after
// the maps are emptied. Scene documents get no such share and last only as long as a caller holds
// them. Clearing the record of reported problems lets them be logged again.
void Assets::Clear() {
    ContentCache& s = Cache();
    for (auto& [path, entry] : s.prefabs)
        if (entry.prefab) s.retired.push_back(entry.prefab);
    for (auto& [path, entry] : s.assets)
        if (entry.object) s.retired.push_back(entry.object);
    s.prefabs.clear();
    s.assets.clear();
    s.scenes.clear();
    s.reported.clear();
}

AssetLoad Assets::LoadAsset(std::string_view path, const TypeInfo* expected) {
    AssetLoad load;
    std::string reason;
    if (!NormalizeContentPath(path, "config", load.path, reason)) {
        load.errors.push_back({std::string(path), "", "bad path: " + reason});
        return load;
    }
    const std::string file = "config/" + load.path + ".json";
    // This test runs on each call, so an asset whose file has since gone is not found, whereas a
    // cached prefab or scene is returned without a look at the disk.
    if (!std::filesystem::is_regular_file(Cache().AssetFile(load.path))) {
        load.errors.push_back({file, "", "not found"});
        return load;
    }
    LoadSession session;
    ContentCache::AssetEntry& entry = session.Asset(load.path);
    // The entry holds the asset's own problems and the session those met during this call; both
    // count against the result.
    AppendErrors(load.errors, entry.errors);
    AppendErrors(load.warnings, entry.warnings);
    AppendErrors(load.errors, session.errors);
    RemoveDuplicateErrors(load.errors);
    RemoveDuplicateErrors(load.warnings);
    // Types are compared by address, so `expected` must be the registry's own TypeInfo, as Get
    // passes. The test waits for an error-free load because the message reads entry.type. A
    // mismatch is noted in this result and not in the entry, so a request for the right type still
    // succeeds.
    if (load.errors.empty() && expected != nullptr && entry.type != expected)
        load.errors.push_back(
            {file, "/type", "holds a '" + entry.type->name + "', not a '" + expected->name + "'"});
    if (load.errors.empty()) {
        load.object = entry.object;
        load.type = entry.type;
    }
    return load;
}

void Assets::ReportOnce(const AssetLoad& load) {
    detail::ReportOnce(load.errors, load.warnings);
}

LoadResult<PrefabRef> Assets::LoadPrefab(std::string_view path) {
    LoadResult<PrefabRef> result;
    std::string normalized;
    std::string reason;
    if (!NormalizeContentPath(path, "prefabs", normalized, reason)) {
        result.errors.push_back({std::string(path), "", "bad path: " + reason});
        return result;
    }
    const std::string file = "prefabs/" + normalized + ".json";
    ContentCache& s = Cache();
    // Failures are served from here too: a broken prefab gives the same errors until Clear, even
    // if its file has changed.
    if (auto it = s.prefabs.find(normalized); it != s.prefabs.end()) {
        result.errors = it->second.errors;
        result.warnings = it->second.warnings;
        if (result.ok()) result.value = PrefabRef(it->second.prefab);
        return result;
    }
    if (!std::filesystem::is_regular_file(Cache().PrefabFile(normalized))) {
        result.errors.push_back({file, "", "not found"});
        return result;
    }
    LoadSession session;
    ContentCache::PrefabEntry& entry = session.LoadPrefabFile(normalized);
    // On this first load the result takes its problems from the session; later calls copy them
    // from the entry above.
    Finish(result, session);
    if (result.ok()) result.value = PrefabRef(entry.prefab);
    return result;
}

PrefabRef Assets::GetPrefab(std::string_view path) {
    LoadResult<PrefabRef> result = LoadPrefab(path);
    // Logs the problems here because the caller gets just a reference and cannot see them.
    detail::ReportOnce(result.errors, result.warnings);
    return result.ok() ? result.value : PrefabRef();
}

LoadResult<PrefabRef> Assets::LoadPrefabText(std::string_view text, std::string label) {
    LoadResult<PrefabRef> result;
    // The path is empty because no file stands behind this prefab; the label takes the file's
    // place in messages.
    auto prefab = std::make_shared<Prefab>(std::string());
    prefab->document().file = label;
    LoadSession session;
    session.ParsePrefab(*prefab, text, label, result.errors, result.warnings);
    // The state is set before Finish, so it reflects the errors listed by the parse itself. Errors
    // that Finish adds from the session still keep the prefab from being handed out.
    prefab->SetState(result.errors.empty() ? Prefab::State::Loaded : Prefab::State::Failed);
    Finish(result, session);
    if (result.ok()) result.value = PrefabRef(prefab);
    return result;
}

bool Assets::SceneExists(std::string_view name) {
    std::string normalized;
    std::string reason;
    // A malformed name counts as a scene that does not exist. A true result says nothing about
    // whether the file parses.
    if (!NormalizeContentPath(name, "scenes", normalized, reason)) return false;
    return std::filesystem::is_regular_file(Cache().SceneFile(normalized));
}

LoadResult<std::shared_ptr<const SceneDocument>> Assets::LoadScene(std::string_view name) {
    LoadResult<std::shared_ptr<const SceneDocument>> result;
    std::string normalized;
    std::string reason;
    if (!NormalizeContentPath(name, "scenes", normalized, reason)) {
        result.errors.push_back({std::string(name), "", "bad scene name: " + reason});
        return result;
    }
    ContentCache& s = Cache();
    // A hit returns the stored failure as well as the stored success, so a scene is parsed once
    // until Clear.
    if (auto it = s.scenes.find(normalized); it != s.scenes.end()) {
        result.errors = it->second.errors;
        result.warnings = it->second.warnings;
        if (result.ok()) result.value = it->second.scene;
        return result;
    }
    const std::string file = "scenes/" + normalized + ".json";
    std::string text;
    // A file that cannot be read returns before an entry is made, so the next call tries the disk
    // again.
    if (!detail::ReadTextFile(Cache().SceneFile(normalized), text)) {
        result.errors.push_back(
            {file, "",
             std::filesystem::exists(Cache().SceneFile(normalized)) ? "cannot be read" : "not found"});
        return result;
    }
    LoadSession session;
    auto scene = std::make_shared<SceneDocument>(normalized);
    session.ParseScene(*scene, text, file, result.errors, result.warnings);
    Finish(result, session);
    // The entry is made after Finish and so includes the problems of files the scene uses. It gets
    // a document only on success.
    ContentCache::SceneEntry& entry = s.scenes[normalized];
    entry.errors = result.errors;
    entry.warnings = result.warnings;
    if (result.ok()) {
        entry.scene = scene;
        result.value = scene;
    }
    return result;
}

LoadResult<std::shared_ptr<const SceneDocument>> Assets::LoadSceneText(std::string_view text,
                                                                       std::string label) {
    LoadResult<std::shared_ptr<const SceneDocument>> result;
    auto scene = std::make_shared<SceneDocument>(label);
    LoadSession session;
    session.ParseScene(*scene, text, label, result.errors, result.warnings);
    Finish(result, session);
    if (result.ok()) result.value = scene;
    return result;
}

ContentErrors Assets::BuildScene(std::string_view name, Scene& scene) {
    auto result = LoadScene(name);
    // Warnings go to the log here, while errors are left to the caller. When loading fails,
    // `scene` is untouched.
    detail::ReportOnce({}, result.warnings);
    if (!result.ok()) return result.errors;
    result.value->Build(scene);
    return {};
}

void Assets::InstallSceneSource(World& world) {
    SceneSource source;
    // Neither function captures anything; both work on the process-wide cache, so the source can
    // outlive this call.
    source.exists = [](std::string_view name) { return SceneExists(name); };
    source.build = [](std::string_view name, Scene& scene, std::string& error) {
        ContentErrors errors = BuildScene(name, scene);
        if (errors.empty()) return true;
        // The scene source reports through a single string, so the list is joined; on success
        // `error` is left as it was.
        error = JoinErrors(errors);
        return false;
    };
    world.sceneManager().SetSceneSource(std::move(source));
}

}  // namespace engine

namespace engine::detail {

// Reads fields outside a file load, lending the context a session of its own so that asset
// references can be resolved.
void ReadPlainFields(const FieldList& fields, void* object, const Json& json, ReadContext& ctx) {
    LoadSession session;
    ctx.linker = &session;
    fields.ReadObject(object, json, ctx);
    // The session is local, so the pointer must be cleared before returning or it would dangle.
    // The context ends with no linker, even if it came with one.
    ctx.linker = nullptr;
    // Problems of assets and prefabs met on the way belong to those files; they are on the log.
    detail::ReportOnce(session.errors, session.warnings);
}

}  // namespace engine::detail
