#pragma once
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

/// Stands in for calls into Android-side classes: static methods addressed by class name and method
/// name, taking text arguments and maybe returning text. Whoever provides the Android-side
/// behaviour registers a handler under the same names. Calling something unregistered is an error
/// line naming the class and the method, never a crash. Main thread only.
class AndroidBridge {
public:
    using Handler = std::function<std::string(std::span<const std::string> args)>;

    /// Registers (or replaces) the handler of `className.method`. A handler returning void is fine.
    template <class F>
    void Register(std::string className, std::string method, F handler) {
        if constexpr (std::is_void_v<std::invoke_result_t<F&, std::span<const std::string>>>) {
            RegisterHandler(std::move(className), std::move(method),
                            [h = std::move(handler)](std::span<const std::string> args) mutable {
                                h(args);
                                return std::string();
                            });
        } else {
            RegisterHandler(std::move(className), std::move(method), Handler(std::move(handler)));
        }
    }
    void Unregister(std::string_view className, std::string_view method);
    bool Has(std::string_view className, std::string_view method) const;

    /// Calls a static method whose result is not needed; false (with an error line) when it is not
    /// registered or its handler failed.
    template <class... Args>
    bool CallStatic(std::string_view className, std::string_view method, const Args&... args) {
        return Call(className, method, Pack(args...)).has_value();
    }
    /// Calls a static method returning text; nothing (with an error line) when it is not registered
    /// or its handler failed.
    template <class... Args>
    std::optional<std::string> CallStaticString(std::string_view className, std::string_view method,
                                                const Args&... args) {
        return Call(className, method, Pack(args...));
    }

private:
    template <class... Args>
    static std::array<std::string, sizeof...(Args)> Pack(const Args&... args) {
        static_assert((std::is_convertible_v<const Args&, std::string_view> && ...),
                      "bridge arguments are text; format numbers before the call");
        return {std::string(std::string_view(args))...};
    }
    void RegisterHandler(std::string className, std::string method, Handler handler);
    std::optional<std::string> Call(std::string_view className, std::string_view method,
                                    std::span<const std::string> args);

    std::map<std::string, std::map<std::string, std::shared_ptr<Handler>, std::less<>>, std::less<>> _classes;
};

}  // namespace engine
