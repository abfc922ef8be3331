#pragma once

namespace engine {
class TypeRegistry;
}

namespace Manager {

/// The ad gateway's scene components and the no-internet panel, for content.
void RegisterAdsTypes(engine::TypeRegistry& r);

}  // namespace Manager
