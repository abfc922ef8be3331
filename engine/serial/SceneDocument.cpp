/*
 * Builds a scene's objects without a parent, then picks out the roots by their indices into the
 * built list; the document stays unchanged, so this can be repeated.
 */
#include "engine/serial/SceneDocument.h"

#include "engine/core/World.h"
#include "engine/serial/detail/DocumentBuilder.h"

namespace engine {

std::vector<GameObject*> SceneDocument::Build(Scene& scene) const {
    const detail::BuiltDocument built = detail::BuildDocument(_document, scene.world(), scene, nullptr);
    std::vector<GameObject*> roots;
    roots.reserve(_document.roots.size());
    for (int r : _document.roots) roots.push_back(built.objects[static_cast<std::size_t>(r)]);
    return roots;
}

}  // namespace engine
