#include "engine/serial/Assets.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/World.h"
#include "engine/serial/ContentPath.h"
#include "engine/serial/JsonText.h"
#include "engine/serial/Prefab.h"
#include "engine/serial/SceneDocument.h"
#include "engine/serial/detail/DocumentLoader.h"

namespace engine {
namespace {

struct AssetEntry {
    enum class State { Loading, Loaded, Failed };
    State state = State::Loading;
    const TypeInfo* type = nullptr;
    std::shared_ptr<void> object;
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

struct State {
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
};

State& GetState() {
    // Never destroyed: prototypes inside are Objects, and the Object registry may be gone at exit.
    static State* state = [] {
        auto* s = new State();
        if (const char* dir = std::getenv("PRIMAL_CONTENT_DIR"); dir != nullptr && *dir != '\0') {
            s->root = dir;
        } else {
            s->root = "content";
        }
        return s;
    }();
    return *state;
}

bool ReadTextFile(const std::filesystem::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream out;
    out << in.rdbuf();
    text = out.str();
    return !in.bad();
}

void Append(ContentErrors& to, const ContentErrors& from) {
    to.insert(to.end(), from.begin(), from.end());
}

/// One request: loads what documents name, collects the problems of every file met on the way.
class Session final : public detail::DocumentLinker {
public:
    ContentErrors errors;
    ContentErrors warnings;

    std::shared_ptr<const Prefab> NestPrefab(std::string_view path, ReadContext& ctx) override {
        std::string normalized;
        if (!Normalize(path, "prefabs", normalized, ctx)) return nullptr;
        State& s = GetState();
        for (std::size_t i = 0; i < s.reading.size(); ++i) {
            if (s.reading[i] != normalized) continue;
            std::string chain;
            for (std::size_t k = i; k < s.reading.size(); ++k) chain += s.reading[k] + " -> ";
            ctx.Fail("prefab cycle: " + chain + normalized);
            return nullptr;
        }
        PrefabEntry* entry = FindPrefab(normalized, ctx);
        if (entry == nullptr) return nullptr;
        if (entry->prefab->state() == Prefab::State::Loading) {
            // Still being read because of a reference chain, so an instance of it contains itself.
            ctx.Fail("prefab cycle: '" + normalized + "' is still loading where it is used as an instance");
            return nullptr;
        }
        if (!entry->prefab->loaded()) return Broken(normalized, *entry, ctx);
        return entry->prefab;
    }

    std::shared_ptr<const Prefab> LinkTemplate(std::string_view path, ReadContext& ctx) override {
        std::string normalized;
        if (!Normalize(path, "prefabs", normalized, ctx)) return nullptr;
        PrefabEntry* entry = FindPrefab(normalized, ctx);
        if (entry == nullptr) return nullptr;
        if (entry->prefab->state() == Prefab::State::Failed) return Broken(normalized, *entry, ctx);
        return entry->prefab;
    }

    bool LinkPrefab(std::string_view path, PrefabRef& out, ReadContext& ctx) override {
        auto prefab = LinkTemplate(path, ctx);
        if (prefab == nullptr) return false;
        out = PrefabRef(std::move(prefab));
        return true;
    }

    bool LinkAsset(std::string_view path, const TypeInfo& type, std::shared_ptr<void>& out,
                   ReadContext& ctx) override {
        std::string normalized;
        if (!Normalize(path, "config", normalized, ctx)) return false;
        if (!std::filesystem::is_regular_file(AssetFile(normalized)))
            return ctx.Fail("config asset '" + normalized + "' not found (no file config/" + normalized +
                            ".json)");
        AssetEntry& entry = Asset(normalized);
        if (entry.state == AssetEntry::State::Failed) {
            Append(errors, entry.errors);
            return ctx.Fail("config asset '" + normalized + "' has errors");
        }
        if (entry.type != &type) {
            return ctx.Fail(
                "config/" + normalized + ".json holds a " +
                (entry.type != nullptr ? "'" + entry.type->name + "'" : "value of no known type") +
                ", not a '" + type.name + "'");
        }
        out = entry.object;
        return true;
    }

    /// The cache entry of a prefab file, read now if needed; null (error on ctx) when there is no file.
    PrefabEntry* FindPrefab(const std::string& path, ReadContext& ctx) {
        State& s = GetState();
        if (auto it = s.prefabs.find(path); it != s.prefabs.end()) return &it->second;
        if (!std::filesystem::is_regular_file(PrefabFile(path))) {
            ctx.Fail("prefab '" + path + "' not found (no file prefabs/" + path + ".json)");
            return nullptr;
        }
        return &LoadPrefabFile(path);
    }

    PrefabEntry& LoadPrefabFile(const std::string& path) {
        State& s = GetState();
        PrefabEntry& entry = s.prefabs[path];
        entry.prefab = std::make_shared<engine::Prefab>(path);
        const std::string file = "prefabs/" + path + ".json";
        entry.prefab->document().file = file;
        std::string text;
        const std::size_t mark = errors.size();
        ContentErrors own;
        if (!ReadTextFile(PrefabFile(path), text)) {
            own.push_back({file, "", "cannot be read"});
        } else {
            s.reading.push_back(path);
            ParseInto(*entry.prefab, text, file, own, entry.warnings);
            s.reading.pop_back();
        }
        entry.prefab->SetState(own.empty() ? Prefab::State::Loaded : Prefab::State::Failed);
        KeepWithRelated(entry.errors, own, mark);
        Append(warnings, entry.warnings);
        return entry;
    }

    void ParseInto(engine::Prefab& prefab, std::string_view text, const std::string& file,
                   ContentErrors& outErrors, ContentErrors& outWarnings) {
        auto json = std::make_shared<Json>();
        if (!ParseContentJson(text, file, GetState().strict, *json, outErrors, outWarnings)) return;
        detail::Document& doc = prefab.document();
        doc.json = json;
        ReadContext ctx(file, GetState().strict);
        detail::ParseDocument(doc, *doc.json, ctx, *this);
        Append(outErrors, ctx.errors());
        Append(outWarnings, ctx.warnings());
    }

    void ParseSceneInto(SceneDocument& scene, std::string_view text, const std::string& file,
                        ContentErrors& outErrors, ContentErrors& outWarnings) {
        auto json = std::make_shared<Json>();
        if (!ParseContentJson(text, file, GetState().strict, *json, outErrors, outWarnings)) return;
        detail::Document& doc = scene.document();
        doc.file = file;
        doc.json = json;
        ReadContext ctx(file, GetState().strict);
        detail::ParseDocument(doc, *doc.json, ctx, *this);
        Append(outErrors, ctx.errors());
        Append(outWarnings, ctx.warnings());
    }

    AssetEntry& Asset(const std::string& path) {
        State& s = GetState();
        if (auto it = s.assets.find(path); it != s.assets.end()) return it->second;
        AssetEntry& entry = s.assets[path];
        const std::string file = "config/" + path + ".json";
        std::string text;
        Json json;
        const std::size_t mark = errors.size();
        if (!ReadTextFile(AssetFile(path), text)) {
            entry.errors.push_back({file, "", "cannot be read"});
        } else if (ParseContentJson(text, file, GetState().strict, json, entry.errors, entry.warnings)) {
            ReadAsset(entry, json, file);
        }
        entry.state = entry.errors.empty() ? AssetEntry::State::Loaded : AssetEntry::State::Failed;
        ContentErrors own = std::move(entry.errors);
        entry.errors.clear();
        KeepWithRelated(entry.errors, own, mark);
        Append(warnings, entry.warnings);
        return entry;
    }

private:
    /// A cache entry keeps the problems of the files it pulled in (recorded since `mark`) before its
    /// own, so asking for it again later reports the whole story.
    void KeepWithRelated(ContentErrors& entryErrors, const ContentErrors& own, std::size_t mark) {
        entryErrors.assign(errors.begin() + static_cast<std::ptrdiff_t>(mark), errors.end());
        Append(entryErrors, own);
        RemoveDuplicateErrors(entryErrors);
        Append(errors, own);
    }

    void ReadAsset(AssetEntry& entry, const Json& json, const std::string& file) {
        ReadContext ctx(file, GetState().strict);
        if (!json.is_object()) {
            ctx.Expected("an object with a \"type\"", json);
        } else if (auto type = json.find("type"); type == json.end()) {
            ctx.Fail("a config asset needs a \"type\"");
        } else if (!type->is_string()) {
            PointerScope scope(ctx, "type");
            ctx.Expected("a type name", *type);
        } else if (const TypeInfo* info = TypeRegistry::Global().Find(type->get_ref<const std::string&>());
                   info == nullptr || info->isComponent || info->createPlain == nullptr) {
            PointerScope scope(ctx, "type");
            const std::string name = type->get<std::string>();
            if (info == nullptr) {
                ctx.Fail("unknown config asset type '" + name + "'");
            } else if (info->isComponent) {
                ctx.Fail("'" + name + "' is a component, not a config asset type");
            } else {
                ctx.Fail("'" + name + "' is abstract; name one of its concrete types");
            }
        } else {
            entry.type = info;
            entry.object = info->createPlain();
            // Visible to assets that name this one back while its fields are read.
            ctx.linker = this;
            info->fields->ReadObject(entry.object.get(), json, ctx, {"type"});
            if (info->afterLoad != nullptr) info->afterLoad(entry.object.get());
        }
        Append(entry.errors, ctx.errors());
        Append(entry.warnings, ctx.warnings());
    }

    std::shared_ptr<const engine::Prefab> Broken(const std::string& path, PrefabEntry& entry,
                                                 ReadContext& ctx) {
        Append(errors, entry.errors);
        ctx.Fail("prefab '" + path + "' has errors");
        return nullptr;
    }

    static bool Normalize(std::string_view path, std::string_view folder, std::string& out,
                          ReadContext& ctx) {
        std::string reason;
        if (NormalizeContentPath(path, folder, out, reason)) return true;
        return ctx.Fail("bad path '" + std::string(path) + "': " + reason);
    }

public:
    static std::filesystem::path PrefabFile(const std::string& path) {
        return GetState().root / "prefabs" / (path + ".json");
    }
    static std::filesystem::path AssetFile(const std::string& path) {
        return GetState().root / "config" / (path + ".json");
    }
    static std::filesystem::path SceneFile(const std::string& name) {
        return GetState().root / "scenes" / (name + ".json");
    }
};

/// The files met along the way come first: their problems are usually the cause of the caller's.
template <class T>
void Finish(LoadResult<T>& result, Session& session) {
    result.errors.insert(result.errors.begin(), session.errors.begin(), session.errors.end());
    result.warnings.insert(result.warnings.begin(), session.warnings.begin(), session.warnings.end());
    RemoveDuplicateErrors(result.errors);
    RemoveDuplicateErrors(result.warnings);
}

void Report(const ContentErrors& errors, const ContentErrors& warnings) {
    State& s = GetState();
    for (const auto& e : errors)
        if (s.reported.insert(e.Text()).second) Debug::LogError(e.Text());
    for (const auto& w : warnings)
        if (s.reported.insert(w.Text()).second) Debug::LogWarning(w.Text());
}

}  // namespace

void Assets::SetContentRoot(std::filesystem::path root) {
    Clear();
    GetState().root = std::move(root);
}

const std::filesystem::path& Assets::ContentRoot() {
    return GetState().root;
}

void Assets::SetStrict(bool strict) {
    if (GetState().strict == strict) return;
    Clear();
    GetState().strict = strict;
}

bool Assets::Strict() {
    return GetState().strict;
}

void Assets::Clear() {
    State& s = GetState();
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
    if (!std::filesystem::is_regular_file(Session::AssetFile(load.path))) {
        load.errors.push_back({file, "", "not found"});
        return load;
    }
    Session session;
    AssetEntry& entry = session.Asset(load.path);
    Append(load.errors, entry.errors);
    Append(load.warnings, entry.warnings);
    Append(load.errors, session.errors);
    RemoveDuplicateErrors(load.errors);
    RemoveDuplicateErrors(load.warnings);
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
    Report(load.errors, load.warnings);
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
    State& s = GetState();
    if (auto it = s.prefabs.find(normalized); it != s.prefabs.end()) {
        result.errors = it->second.errors;
        result.warnings = it->second.warnings;
        if (result.ok()) result.value = PrefabRef(it->second.prefab);
        return result;
    }
    if (!std::filesystem::is_regular_file(Session::PrefabFile(normalized))) {
        result.errors.push_back({file, "", "not found"});
        return result;
    }
    Session session;
    PrefabEntry& entry = session.LoadPrefabFile(normalized);
    Finish(result, session);
    if (result.ok()) result.value = PrefabRef(entry.prefab);
    return result;
}

PrefabRef Assets::GetPrefab(std::string_view path) {
    LoadResult<PrefabRef> result = LoadPrefab(path);
    Report(result.errors, result.warnings);
    return result.ok() ? result.value : PrefabRef();
}

LoadResult<PrefabRef> Assets::LoadPrefabText(std::string_view text, std::string label) {
    LoadResult<PrefabRef> result;
    auto prefab = std::make_shared<Prefab>(std::string());
    prefab->document().file = label;
    Session session;
    session.ParseInto(*prefab, text, label, result.errors, result.warnings);
    prefab->SetState(result.errors.empty() ? Prefab::State::Loaded : Prefab::State::Failed);
    Finish(result, session);
    if (result.ok()) result.value = PrefabRef(prefab);
    return result;
}

bool Assets::SceneExists(std::string_view name) {
    std::string normalized;
    std::string reason;
    if (!NormalizeContentPath(name, "scenes", normalized, reason)) return false;
    return std::filesystem::is_regular_file(Session::SceneFile(normalized));
}

LoadResult<std::shared_ptr<const SceneDocument>> Assets::LoadScene(std::string_view name) {
    LoadResult<std::shared_ptr<const SceneDocument>> result;
    std::string normalized;
    std::string reason;
    if (!NormalizeContentPath(name, "scenes", normalized, reason)) {
        result.errors.push_back({std::string(name), "", "bad scene name: " + reason});
        return result;
    }
    State& s = GetState();
    if (auto it = s.scenes.find(normalized); it != s.scenes.end()) {
        result.errors = it->second.errors;
        result.warnings = it->second.warnings;
        if (result.ok()) result.value = it->second.scene;
        return result;
    }
    const std::string file = "scenes/" + normalized + ".json";
    std::string text;
    if (!ReadTextFile(Session::SceneFile(normalized), text)) {
        result.errors.push_back(
            {file, "",
             std::filesystem::exists(Session::SceneFile(normalized)) ? "cannot be read" : "not found"});
        return result;
    }
    Session session;
    auto scene = std::make_shared<SceneDocument>(normalized);
    session.ParseSceneInto(*scene, text, file, result.errors, result.warnings);
    Finish(result, session);
    SceneEntry& entry = s.scenes[normalized];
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
    Session session;
    session.ParseSceneInto(*scene, text, label, result.errors, result.warnings);
    Finish(result, session);
    if (result.ok()) result.value = scene;
    return result;
}

ContentErrors Assets::BuildScene(std::string_view name, Scene& scene) {
    auto result = LoadScene(name);
    Report({}, result.warnings);
    if (!result.ok()) return result.errors;
    result.value->Build(scene);
    return {};
}

void Assets::InstallSceneSource(World& world) {
    SceneSource source;
    source.exists = [](std::string_view name) { return SceneExists(name); };
    source.build = [](std::string_view name, Scene& scene, std::string& error) {
        ContentErrors errors = BuildScene(name, scene);
        if (errors.empty()) return true;
        error = JoinErrors(errors);
        return false;
    };
    world.sceneManager().SetSceneSource(std::move(source));
}

}  // namespace engine

namespace engine::detail {

void ReadPlainFields(const FieldList& fields, void* object, const Json& json, ReadContext& ctx) {
    Session session;
    ctx.linker = &session;
    fields.ReadObject(object, json, ctx);
    ctx.linker = nullptr;
    // Problems of assets and prefabs met on the way belong to those files; they are on the log.
    Report(session.errors, session.warnings);
}

}  // namespace engine::detail
