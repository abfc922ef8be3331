#pragma once
#include <string_view>

namespace engine {

/// The platform's app store, opened on this app's page so the player can rate it.
class StorePage {
public:
    virtual ~StorePage() = default;
    /// Opens the store page of `appId` (a package identifier). Never starts a process with it.
    virtual void OpenStorePage(std::string_view appId) = 0;
};

}  // namespace engine
