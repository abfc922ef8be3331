#pragma once
#include <string>
#include <vector>

#include "engine/platform/StorePage.h"

namespace engine {

/// Remembers which store pages were asked for.
class HeadlessStorePage final : public StorePage {
public:
    void OpenStorePage(std::string_view appId) override { opened.emplace_back(appId); }
    std::vector<std::string> opened;
};

}  // namespace engine
