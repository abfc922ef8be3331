/*
 * Demangles a type's name through the GNU C++ ABI where available.
 */
#include "engine/di/TypeName.h"

#include <cstdlib>
#include <memory>
#if defined(__GNUG__)
#include <cxxabi.h>
#endif

namespace engine::di {

std::string TypeName(const std::type_info& type) {
#if defined(__GNUG__)
    int status = 0;
    // The demangler mallocs its result, so std::free must release it.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    if (status == 0 && demangled) return demangled.get();
#endif
    // Also reached when demangling fails.
    return type.name();
}

}  // namespace engine::di
