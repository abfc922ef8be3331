#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

/// The names of an enumeration's values, read and written by content files.
/// Declare one next to the enumeration, in its namespace:
///     PRIMAL_ENUM_NAMES(WeaponKey, NONE, DESERT_EAGLE, SHOTGUN)
/// Flag enumerations (values combined with |) use PRIMAL_FLAG_NAMES and read a name or a list of names.
class EnumNameTable {
public:
    struct Entry {
        std::string name;
        std::int64_t value;
    };

    /// `names` is the stringified list of enumerators ("NONE, DESERT_EAGLE"), `values` the same list.
    template <class E>
    EnumNameTable(const char* typeName, const char* names, std::initializer_list<E> values, bool flags)
        : _typeName(typeName), _flags(flags) {
        std::vector<std::int64_t> numbers;
        for (E v : values) numbers.push_back(static_cast<std::int64_t>(v));
        Fill(names, numbers);
    }

    const std::string& typeName() const { return _typeName; }
    bool flags() const { return _flags; }
    const std::vector<Entry>& entries() const { return _entries; }
    /// The value of a name, or false when no enumerator has it.
    bool Find(std::string_view name, std::int64_t& value) const;
    /// The name of a value, or null when no single enumerator has it.
    const std::string* NameOf(std::int64_t value) const;
    bool HasValue(std::int64_t value) const { return NameOf(value) != nullptr; }
    /// "NONE, DESERT_EAGLE, ..." for error messages.
    std::string NameList() const;

private:
    void Fill(std::string_view names, const std::vector<std::int64_t>& values);

    std::string _typeName;
    bool _flags;
    std::vector<Entry> _entries;
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { PrimalEnumNames(e) } -> std::same_as<const EnumNameTable&>;
};

/// The table declared for E (found by argument-dependent lookup).
template <NamedEnum E>
const EnumNameTable& EnumNamesOf() {
    return PrimalEnumNames(E{});
}

}  // namespace engine

#define PRIMAL_DETAIL_ENUM_TABLE(Enum, flags, ...)                                             \
    inline const ::engine::EnumNameTable& PrimalEnumNames(Enum) {                              \
        using enum Enum;                                                                       \
        static const ::engine::EnumNameTable table(#Enum, #__VA_ARGS__, {__VA_ARGS__}, flags); \
        return table;                                                                          \
    }

/// Names every value of an enumeration for content files (use at namespace scope, next to the enum).
#define PRIMAL_ENUM_NAMES(Enum, ...) PRIMAL_DETAIL_ENUM_TABLE(Enum, false, __VA_ARGS__)
/// The same for a flag enumeration: a value is a name or a list of names whose bits are combined.
#define PRIMAL_FLAG_NAMES(Enum, ...) PRIMAL_DETAIL_ENUM_TABLE(Enum, true, __VA_ARGS__)
