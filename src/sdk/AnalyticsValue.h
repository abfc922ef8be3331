#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Quillora {

/// A member name of an enumeration, written into records as a string (e.g. AdType "REWARDED").
struct EnumName {
    std::string name;
};

/// A list value: records cannot hold lists, so endpoints drop it with an error (kept so callers can
/// pass one and see that happen).
struct ListValue {
    std::vector<std::string> items;
};

/// One parameter value of an analytics call.
using AnalyticsValue = std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string,
                                    EnumName, std::shared_ptr<const nlohmann::json>, ListValue>;

/// The parameters of one call, in insertion order; setting an existing key replaces its value in place.
class Parameters {
public:
    Parameters() = default;
    Parameters(std::initializer_list<std::pair<std::string, AnalyticsValue>> entries) {
        for (auto& [k, v] : entries) Set(k, v);
    }

    void Set(const std::string& key, AnalyticsValue value) {
        for (auto& e : _entries)
            if (e.first == key) {
                e.second = std::move(value);
                return;
            }
        _entries.emplace_back(key, std::move(value));
    }
    const AnalyticsValue* Find(const std::string& key) const {
        for (auto& e : _entries)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    bool Contains(const std::string& key) const { return Find(key) != nullptr; }
    std::size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }
    void Clear() { _entries.clear(); }

private:
    std::vector<std::pair<std::string, AnalyticsValue>> _entries;
};

/// The type name used in the invalid-type error ("null" for a missing value).
const char* ValueTypeName(const AnalyticsValue& value);

}  // namespace Quillora
