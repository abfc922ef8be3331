#pragma once
#include "engine/platform/StorePage.h"

namespace engine {

/// There is no app store on the desktop: the request becomes a log line.
class DesktopStorePage final : public StorePage {
public:
    void OpenStorePage(std::string_view appId) override;
};

}  // namespace engine
