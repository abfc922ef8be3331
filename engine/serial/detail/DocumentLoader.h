#pragma once
#include <memory>
#include <string_view>

#include "engine/serial/ReadContext.h"
#include "engine/serial/detail/Document.h"

namespace engine::detail {

/// What the document parser asks of the asset cache.
class DocumentLinker : public ContentLinker {
public:
    /// A prefab to expand in place (an instance); null with an error on ctx when it is missing,
    /// broken, or would contain itself.
    virtual std::shared_ptr<const Prefab> NestPrefab(std::string_view path, ReadContext& ctx) = 0;
    /// A prefab named by a "prefab:" reference; it may still be loading when prefabs name each other.
    virtual std::shared_ptr<const Prefab> LinkTemplate(std::string_view path, ReadContext& ctx) = 0;
};

/// Deepest object nesting a document may have.
inline constexpr int kMaxObjectDepth = 64;
/// Most objects one document may expand to (prefab instances included).
inline constexpr std::size_t kMaxObjects = 1'000'000;

/// Fills `doc` from `root` (which must be *doc.json): objects, components (prototypes), prefab
/// instances with their overrides; then checks every reference of the document. Every problem is
/// recorded on ctx; the document is only usable when ctx has no errors.
void ParseDocument(Document& doc, const Json& root, ReadContext& ctx, DocumentLinker& linker);

}  // namespace engine::detail
