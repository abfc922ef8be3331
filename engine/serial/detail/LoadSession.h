#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/serial/detail/ContentCache.h"
#include "engine/serial/detail/DocumentLoader.h"

namespace engine {
class Prefab;
class SceneDocument;
}  // namespace engine

namespace engine::detail {

/// One request to Assets: reads the files documents name into the cache and collects the problems of
/// every file met on the way (nested prefabs, assets, templates).
class LoadSession final : public DocumentLinker {
public:
    /// Problems of every file read or found broken during the request, in the order met.
    ContentErrors errors;
    ContentErrors warnings;

    std::shared_ptr<const Prefab> NestPrefab(std::string_view path, ReadContext& ctx) override;
    std::shared_ptr<const Prefab> LinkTemplate(std::string_view path, ReadContext& ctx) override;
    bool LinkPrefab(std::string_view path, PrefabRef& out, ReadContext& ctx) override;
    bool LinkAsset(std::string_view path, const TypeInfo& type, std::shared_ptr<void>& out,
                   ReadContext& ctx) override;

    /// The cache entry of a prefab, read now if needed; null (error on ctx) when there is no such file.
    ContentCache::PrefabEntry* FindPrefab(const std::string& path, ReadContext& ctx);
    /// Reads a prefab file into a new cache entry.
    ContentCache::PrefabEntry& LoadPrefabFile(const std::string& path);
    /// The cache entry of a config asset (the file exists), read now if needed.
    ContentCache::AssetEntry& Asset(const std::string& path);

    void ParsePrefab(Prefab& prefab, std::string_view text, const std::string& file, ContentErrors& outErrors,
                     ContentErrors& outWarnings);
    void ParseScene(SceneDocument& scene, std::string_view text, const std::string& file,
                    ContentErrors& outErrors, ContentErrors& outWarnings);

private:
    void KeepWithRelated(ContentErrors& entryErrors, const ContentErrors& own, std::size_t mark);
    void ReadAsset(ContentCache::AssetEntry& entry, const Json& json, const std::string& file);
    std::shared_ptr<const Prefab> Broken(const std::string& path, ContentCache::PrefabEntry& entry,
                                         ReadContext& ctx);
};

}  // namespace engine::detail
