#pragma once
#include <memory>
#include <string_view>

namespace engine {

class PrefabRef;
class ReadContext;
class TypeInfo;

/// Loads what "prefab:" and "asset:" values name.
class ContentLinker {
public:
    virtual ~ContentLinker() = default;
    virtual bool LinkPrefab(std::string_view path, PrefabRef& out, ReadContext& ctx) = 0;
    /// `out` holds an object of `type` (a registered plain type) on success.
    virtual bool LinkAsset(std::string_view path, const TypeInfo& type, std::shared_ptr<void>& out,
                           ReadContext& ctx) = 0;
};

}  // namespace engine
