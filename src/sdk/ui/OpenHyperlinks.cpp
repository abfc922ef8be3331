/*
 * Turns a tap into an opened web address: OnPointerClick passes the component's url to Open, which
 * checks it and then hands it to the shared opener or, with none set, logs it. A true result means
 * that the address passed the check, not that a browser appeared.
 */
#include "src/sdk/ui/OpenHyperlinks.h"

#include <cctype>

#include "engine/core/Debug.h"

namespace Quillora {
namespace {

// Only `text` is lowered, so `prefix` must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

bool IsWebAddress(std::string_view url) {
    const std::size_t schemeLength = StartsWithNoCase(url, "https://")  ? 8
                                     : StartsWithNoCase(url, "http://") ? 7
                                                                        : 0;
    if (schemeLength == 0 || url.size() == schemeLength) return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    return true;
}

// Replaces control characters with '?', so that a refused address cannot break up the log line.
std::string Shown(std::string_view text) {
    std::string shown;
    for (char c : text) shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    return shown;
}

}  // namespace

std::function<void(const std::string& url)> OpenHyperlinks::opener;

void OpenHyperlinks::OnPointerClick(const engine::PointerEventData&) {
    Open(url);
}

bool OpenHyperlinks::Open(std::string_view url) {
    if (!IsWebAddress(url)) {
        engine::Debug::LogError("OpenHyperlinks: refused to open '" + Shown(url) +
                                "': not an http(s) address");
        return false;
    }
    const std::string address(url);
    if (opener) {
        opener(address);
    } else {
        engine::Debug::Log("OpenHyperlinks: '" + address +
                           "' would open in the browser (none on this platform)");
    }
    return true;
}

}  // namespace Quillora
