/*
 * Resolves the prefab and config asset names met while a document is parsed, reading each named
 * file into the shared cache the first time it is asked for. The work is recursive: ParseDocument
 * calls back into the session, which may read and parse another file before the outer parse goes
 * on. Cache entries are inserted before their content is read, so a name that points back finds
 * the entry in progress instead of reading the file again. The session's error list grows as files
 * finish, and each entry keeps the stretch added during its own read, so a later request can
 * report it again.
 */
#include "engine/serial/detail/LoadSession.h"

#include "engine/serial/ContentPath.h"
#include "engine/serial/JsonText.h"
#include "engine/serial/Prefab.h"
#include "engine/serial/PrefabRef.h"
#include "engine/serial/SceneDocument.h"
#include "engine/serial/TypeRegistry.h"

namespace engine::detail {
namespace {

// The message quotes the path as the document spelled it; the normalized form is what the cache
// uses as its key.
bool Normalize(std::string_view path, std::string_view folder, std::string& out, ReadContext& ctx) {
    std::string reason;
    if (NormalizeContentPath(path, folder, out, reason)) return true;
    return ctx.Fail("bad path '" + std::string(path) + "': " + reason);
}

}  // namespace

std::shared_ptr<const Prefab> LoadSession::NestPrefab(std::string_view path, ReadContext& ctx) {
    std::string normalized;
    if (!Normalize(path, "prefabs", normalized, ctx)) return nullptr;
    ContentCache& cache = Cache();
    // `reading` holds the prefabs being parsed, outermost first. With [a, b, c] and c nesting b,
    // the match is at i = 1 and the message reads "b -> c -> b"; a is left out because it only
    // leads to the loop. The check runs before the cache lookup so that the message can show the
    // whole chain.
    for (std::size_t i = 0; i < cache.reading.size(); ++i) {
        if (cache.reading[i] != normalized) continue;
        std::string chain;
        for (std::size_t k = i; k < cache.reading.size(); ++k) chain += cache.reading[k] + " -> ";
        ctx.Fail("prefab cycle: " + chain + normalized);
        return nullptr;
    }
    ContentCache::PrefabEntry* entry = FindPrefab(normalized, ctx);
    if (entry == nullptr) return nullptr;
    if (entry->prefab->state() == Prefab::State::Loading) {
        // Still being read because of a reference chain, so an instance of it contains itself.
        ctx.Fail("prefab cycle: '" + normalized + "' is still loading where it is used as an instance");
        return nullptr;
    }
    // Loading was ruled out above, so a prefab that is not loaded here has failed.
    if (!entry->prefab->loaded()) return Broken(normalized, *entry, ctx);
    return entry->prefab;
}

std::shared_ptr<const Prefab> LoadSession::LinkTemplate(std::string_view path, ReadContext& ctx) {
    std::string normalized;
    if (!Normalize(path, "prefabs", normalized, ctx)) return nullptr;
    ContentCache::PrefabEntry* entry = FindPrefab(normalized, ctx);
    if (entry == nullptr) return nullptr;
    // Only a failed prefab is refused. One that is still loading is handed out as it is, which
    // lets a reference b -> a resolve while a is waiting for b; the holder shares the object that
    // the outer read goes on filling.
    if (entry->prefab->state() == Prefab::State::Failed) return Broken(normalized, *entry, ctx);
    return entry->prefab;
}

bool LoadSession::LinkPrefab(std::string_view path, PrefabRef& out, ReadContext& ctx) {
    auto prefab = LinkTemplate(path, ctx);
    if (prefab == nullptr) return false;
    out = PrefabRef(std::move(prefab));
    return true;
}

bool LoadSession::LinkAsset(std::string_view path, const TypeInfo& type, std::shared_ptr<void>& out,
                            ReadContext& ctx) {
    std::string normalized;
    if (!Normalize(path, "config", normalized, ctx)) return false;
    // Tested before Asset(), which would otherwise create a cache entry for a name without a file
    // and mark it as failed.
    if (!std::filesystem::is_regular_file(Cache().AssetFile(normalized)))
        return ctx.Fail("config asset '" + normalized + "' not found (no file config/" + normalized +
                        ".json)");
    ContentCache::AssetEntry& entry = Asset(normalized);
    // The entry may have been read by an earlier session, so its stored problems are copied into
    // this session's list. The failure on ctx then makes the file that named the asset count as
    // broken too.
    if (entry.state == ContentCache::AssetEntry::State::Failed) {
        AppendErrors(errors, entry.errors);
        return ctx.Fail("config asset '" + normalized + "' has errors");
    }
    // Compares TypeInfo addresses, so an asset of a derived type does not match its base. `out` is
    // a pointer to void and carries no type, which makes this the check that ties the object to
    // what the caller asked for.
    if (entry.type != &type) {
        return ctx.Fail("config/" + normalized + ".json holds a " +
                        (entry.type != nullptr ? "'" + entry.type->name + "'" : "value of no known type") +
                        ", not a '" + type.name + "'");
    }
    out = entry.object;
    return true;
}

// The entry comes back in whatever state it has, and callers decide which states they accept. A
// missing file leaves no entry behind, so it is looked for again on the next request.
ContentCache::PrefabEntry* LoadSession::FindPrefab(const std::string& path, ReadContext& ctx) {
    ContentCache& cache = Cache();
    if (auto it = cache.prefabs.find(path); it != cache.prefabs.end()) return &it->second;
    if (!std::filesystem::is_regular_file(cache.PrefabFile(path))) {
        ctx.Fail("prefab '" + path + "' not found (no file prefabs/" + path + ".json)");
        return nullptr;
    }
    return &LoadPrefabFile(path);
}

ContentCache::PrefabEntry& LoadSession::LoadPrefabFile(const std::string& path) {
    ContentCache& cache = Cache();
    // The reference is still used after nested reads have added entries of their own, so the
    // container must keep its elements in place when it grows.
    ContentCache::PrefabEntry& entry = cache.prefabs[path];
    entry.prefab = std::make_shared<Prefab>(path);
    const std::string file = "prefabs/" + path + ".json";
    entry.prefab->document().file = file;
    std::string text;
    // Problems from files read beneath this one land in `errors` from this index on;
    // KeepWithRelated picks them up from there.
    const std::size_t mark = errors.size();
    ContentErrors own;
    if (!ReadTextFile(cache.PrefabFile(path), text)) {
        own.push_back({file, "", "cannot be read"});
    } else {
        cache.reading.push_back(path);
        ParsePrefab(*entry.prefab, text, file, own, entry.warnings);
        cache.reading.pop_back();
    }
    // `own` is enough to decide the state: a broken file that this one depends on also leaves a
    // "has errors" line on this file's ctx.
    entry.prefab->SetState(own.empty() ? Prefab::State::Loaded : Prefab::State::Failed);
    KeepWithRelated(entry.errors, own, mark);
    // Warnings reach the session only when the file is read; finding the entry in the cache later
    // does not repeat them.
    AppendErrors(warnings, entry.warnings);
    return entry;
}

void LoadSession::ParsePrefab(Prefab& prefab, std::string_view text, const std::string& file,
                              ContentErrors& outErrors, ContentErrors& outWarnings) {
    auto json = std::make_shared<Json>();
    if (!ParseContentJson(text, file, Cache().strict, *json, outErrors, outWarnings)) return;
    Document& doc = prefab.document();
    // Set before parsing because ParseDocument needs its root to be the tree the document holds.
    // When the JSON text is bad, the function has already returned and the document gets no tree.
    doc.json = json;
    ReadContext ctx(file, Cache().strict);
    ParseDocument(doc, *doc.json, ctx, *this);
    AppendErrors(outErrors, ctx.errors());
    AppendErrors(outWarnings, ctx.warnings());
}

// Works like ParsePrefab but without a cache entry or a place on the `reading` stack. The scene's
// own problems go to the caller's lists, while those of the files it names collect in `errors`.
void LoadSession::ParseScene(SceneDocument& scene, std::string_view text, const std::string& file,
                             ContentErrors& outErrors, ContentErrors& outWarnings) {
    auto json = std::make_shared<Json>();
    if (!ParseContentJson(text, file, Cache().strict, *json, outErrors, outWarnings)) return;
    Document& doc = scene.document();
    doc.file = file;
    doc.json = json;
    ReadContext ctx(file, Cache().strict);
    ParseDocument(doc, *doc.json, ctx, *this);
    AppendErrors(outErrors, ctx.errors());
    AppendErrors(outWarnings, ctx.warnings());
}

ContentCache::AssetEntry& LoadSession::Asset(const std::string& path) {
    ContentCache& cache = Cache();
    if (auto it = cache.assets.find(path); it != cache.assets.end()) return it->second;
    // Inserted before the file is read, so two assets that name each other meet this entry instead
    // of recursing without end.
    ContentCache::AssetEntry& entry = cache.assets[path];
    const std::string file = "config/" + path + ".json";
    std::string text;
    Json json;
    const std::size_t mark = errors.size();
    if (!ReadTextFile(cache.AssetFile(path), text)) {
        entry.errors.push_back({file, "", "cannot be read"});
    } else if (ParseContentJson(text, file, cache.strict, json, entry.errors, entry.warnings)) {
        ReadAsset(entry, json, file);
    }
    entry.state = entry.errors.empty() ? ContentCache::AssetEntry::State::Loaded
                                       : ContentCache::AssetEntry::State::Failed;
    // The state has to be settled before this move empties the list. KeepWithRelated overwrites
    // entry.errors before it reads `own`, so the two must be separate lists.
    ContentErrors own = std::move(entry.errors);
    entry.errors.clear();
    KeepWithRelated(entry.errors, own, mark);
    AppendErrors(warnings, entry.warnings);
    return entry;
}

/// A cache entry keeps the problems of the files it pulled in (recorded since `mark`) before its own,
/// so asking for it again later reports the whole story.
void LoadSession::KeepWithRelated(ContentErrors& entryErrors, const ContentErrors& own, std::size_t mark) {
    // If `errors` had 3 items at the mark and nested files added 2, the entry takes those 2 and
    // then its own. With 1 of its own it holds 3, and `errors` ends with 6.
    entryErrors.assign(errors.begin() + static_cast<std::ptrdiff_t>(mark), errors.end());
    AppendErrors(entryErrors, own);
    // The same problem can be in the stretch twice, since each use of a broken file adds its
    // stored errors again.
    RemoveDuplicateErrors(entryErrors);
    // Comes after the copy above, or the entry would take its own problems from both lists. An
    // outer read has a lower mark and so picks these up as well.
    AppendErrors(errors, own);
}

void LoadSession::ReadAsset(ContentCache::AssetEntry& entry, const Json& json, const std::string& file) {
    ReadContext ctx(file, Cache().strict);
    if (!json.is_object()) {
        ctx.Expected("an object with a \"type\"", json);
    } else if (auto type = json.find("type"); type == json.end()) {
        ctx.Fail("a config asset needs a \"type\"");
    } else if (!type->is_string()) {
        PointerScope scope(ctx, "type");
        // get_ref needs a string, which the branch above has made sure of. The lookup and all
        // three refusals share one condition so that `info` stays in scope for the success branch.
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
        // Type and object are stored before the fields are read, because LinkAsset compares the
        // one and hands out the other if a field leads back to this asset.
        entry.type = info;
        entry.object = info->createPlain();
        // Visible to assets that name this one back while its fields are read.
        ctx.linker = this;
        info->fields->ReadObject(entry.object.get(), json, ctx, {"type"});
        // Runs even when reading the fields recorded errors, so a hook must cope with an object
        // that is only partly filled.
        if (info->afterLoad != nullptr) info->afterLoad(entry.object.get());
    }
    AppendErrors(entry.errors, ctx.errors());
    AppendErrors(entry.warnings, ctx.warnings());
}

// The details go to the session and a single line goes to ctx, which marks the document that named
// the prefab as failed. The result is null in every case, so callers can return it directly.
std::shared_ptr<const Prefab> LoadSession::Broken(const std::string& path, ContentCache::PrefabEntry& entry,
                                                  ReadContext& ctx) {
    AppendErrors(errors, entry.errors);
    ctx.Fail("prefab '" + path + "' has errors");
    return nullptr;
}

}  // namespace engine::detail
