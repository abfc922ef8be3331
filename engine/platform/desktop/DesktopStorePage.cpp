#include "engine/platform/desktop/DesktopStorePage.h"

#include <string>

#include "engine/core/Debug.h"

namespace engine {

void DesktopStorePage::OpenStorePage(std::string_view appId) {
    // The id is outside text: it only ever reaches the log, with control characters made visible.
    std::string shown;
    for (char c : appId) shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    Debug::Log("Store page: '" + shown + "' would open in the app store (none on the desktop)");
}

}  // namespace engine
