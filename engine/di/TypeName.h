#pragma once
#include <string>
#include <typeinfo>

namespace engine::di {

/// Readable name of a type for error lines ("Level::GameSpeed" rather than a mangled symbol).
std::string TypeName(const std::type_info& type);

template <class T>
std::string TypeName() {
    return TypeName(typeid(T));
}

}  // namespace engine::di
