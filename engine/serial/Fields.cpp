/*
 * Checks and stores the fields that a type's Describe lists, and turns compiler type names into
 * readable ones. A description mistake is logged and ends the program.
 */
#include "engine/serial/Fields.h"

#include <cxxabi.h>
#include <cstdlib>

#include "engine/core/Debug.h"

namespace engine {

// The returned options live inside the heap-allocated field, so the reference stays valid for a
// chained Range even when the vector grows.
FieldOptions& Fields::Add(std::unique_ptr<FieldBase> field) {
    if (_list.Find(field->name()) != nullptr)
        detail::RegistrationError("field '" + field->name() + "' of " + _list.typeName() +
                                  " is described twice");
    static constexpr std::string_view kReservedNames[] = {"type", "enabled"};
    if (_forComponent)
        for (std::string_view r : kReservedNames)
            if (field->name() == r)
                detail::RegistrationError("component field '" + field->name() + "' of " + _list.typeName() +
                                          " uses a name the component entries reserve");
    _list._fields.push_back(std::move(field));
    return _list._fields.back()->options();
}

namespace detail {

void RegistrationError(const std::string& message) {
    Debug::LogError("Content registration: " + message);
    std::abort();
}

std::string Demangle(const char* name) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    // On failure the raw type name is returned as it came.
    if (status != 0 || demangled == nullptr) return name;
    std::string out = demangled;
    // __cxa_demangle allocates with malloc, hence the copy and then free.
    std::free(demangled);
    return out;
}

}  // namespace detail
}  // namespace engine
