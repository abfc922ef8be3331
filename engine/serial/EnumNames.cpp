/*
 * Splits the stringified enumerator list at its commas and pairs each name with the value at the
 * same position, then answers lookups in both directions by scanning the entries in declaration
 * order. The table is filled once, by its constructor, and only read afterwards.
 */
#include "engine/serial/EnumNames.h"

#include "engine/core/Debug.h"

namespace engine {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n')) s.remove_suffix(1);
    return s;
}

}  // namespace

void EnumNameTable::Fill(std::string_view names, const std::vector<std::int64_t>& values) {
    std::size_t index = 0;
    std::size_t start = 0;
    while (start <= names.size()) {
        const std::size_t comma = std::min(names.find(',', start), names.size());
        const std::string_view name = Trim(names.substr(start, comma - start));
        // An empty piece, as after a trailing comma, is skipped without using up a value, so later
        // pairs stay aligned.
        if (!name.empty()) {
            if (index >= values.size()) break;
            _entries.push_back({std::string(name), values[index]});
            ++index;
        }
        start = comma + 1;
    }
    if (_entries.size() != values.size())
        Debug::LogError("EnumNameTable: the names of " + _typeName + " do not match its values");
}

// Matches the exact, case-sensitive name; `value` is left alone when nothing matches.
bool EnumNameTable::Find(std::string_view name, std::int64_t& value) const {
    for (const auto& e : _entries) {
        if (e.name == name) {
            value = e.value;
            return true;
        }
    }
    return false;
}

// When two enumerators share a value, the one listed first wins. The pointer refers into the
// table's own entries.
const std::string* EnumNameTable::NameOf(std::int64_t value) const {
    for (const auto& e : _entries)
        if (e.value == value) return &e.name;
    return nullptr;
}

std::string EnumNameTable::NameList() const {
    std::string out;
    for (const auto& e : _entries) {
        if (!out.empty()) out += ", ";
        out += e.name;
    }
    return out;
}

}  // namespace engine
