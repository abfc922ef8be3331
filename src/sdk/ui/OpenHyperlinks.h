#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/ui/PointerHandlers.h"

namespace Quillora {

/// Put on a Text (a raycast target): a tap on it opens `url`.
class OpenHyperlinks : public engine::Component, public engine::IPointerClickHandler {
public:
    std::string url;

    void OnPointerClick(const engine::PointerEventData& data) override;

    /// Hands an http or https address to `opener`. Anything else (other schemes, spaces or control
    /// characters, which a launcher could read as arguments) is refused with an error line; false then.
    static bool Open(std::string_view url);
    /// What opens a checked address: the platform's browser. Unset (desktop, headless) the address only
    /// goes to the log. Never a shell or a process started with the text.
    static std::function<void(const std::string& url)> opener;
};

}  // namespace Quillora
