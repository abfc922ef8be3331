/*
 * Maps class name and method name to a handler, and runs handlers by those names. The header's
 * templates adapt handlers and pack arguments before reaching RegisterHandler and Call. A failed
 * lookup or a throwing handler ends as an error line and an empty result.
 */
#include "engine/platform/AndroidBridge.h"

#include <exception>

#include "engine/core/Debug.h"

namespace engine {

void AndroidBridge::RegisterHandler(std::string className, std::string method, Handler handler) {
    // Replacing a handler swaps the shared pointer, so a call already running keeps the old one
    // alive.
    _classes[std::move(className)][std::move(method)] = std::make_shared<Handler>(std::move(handler));
}

void AndroidBridge::Unregister(std::string_view className, std::string_view method) {
    auto cls = _classes.find(className);
    if (cls == _classes.end()) return;
    auto m = cls->second.find(method);
    if (m != cls->second.end()) cls->second.erase(m);
    // Dropping a class with its last method lets Call report a missing class, not just a missing
    // method.
    if (cls->second.empty()) _classes.erase(cls);
}

bool AndroidBridge::Has(std::string_view className, std::string_view method) const {
    auto cls = _classes.find(className);
    return cls != _classes.end() && cls->second.find(method) != cls->second.end();
}

std::optional<std::string> AndroidBridge::Call(std::string_view className, std::string_view method,
                                               std::span<const std::string> args) {
    // Built before the handler runs, so the error lines below do not depend on the caller's text
    // still existing.
    const std::string name = std::string(className) + "." + std::string(method);
    auto cls = _classes.find(className);
    if (cls == _classes.end()) {
        Debug::LogError("AndroidBridge: no class '" + std::string(className) + "' for the static method '" +
                        std::string(method) + "'");
        return std::nullopt;
    }
    auto m = cls->second.find(method);
    if (m == cls->second.end()) {
        Debug::LogError("AndroidBridge: class '" + std::string(className) + "' has no static method '" +
                        std::string(method) + "'");
        return std::nullopt;
    }
    // Held while it runs: the handler may unregister itself.
    std::shared_ptr<Handler> handler = m->second;
    try {
        // An empty string still counts as success, which is how handlers returning void make
        // CallStatic return true.
        return (*handler)(args);
    } catch (const std::exception& e) {
        Debug::LogError("AndroidBridge: " + name + " failed: " + e.what());
    } catch (...) {
        Debug::LogError("AndroidBridge: " + name + " failed");
    }
    return std::nullopt;
}

}  // namespace engine
