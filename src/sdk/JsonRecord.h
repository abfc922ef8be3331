#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "src/sdk/AnalyticsValue.h"

namespace Quillora {

/// A compact JSON object built key by key: keys keep the order they were first added, and adding an
/// existing key replaces its value in place. Buffers are kept between records, so building the same
/// shape of record again allocates nothing.
class JsonRecord {
public:
    void Clear();
    void SetNumber(std::string_view key, double value);
    void SetInteger(std::string_view key, std::int64_t value);
    void SetString(std::string_view key, std::string_view value);
    void SetBool(std::string_view key, bool value);
    /// A ready JSON text inserted as is.
    void SetRaw(std::string_view key, std::string_view json);
    /// Converts an analytics value; false (and nothing set) for values a record cannot hold.
    bool SetValue(std::string_view key, const AnalyticsValue& value, bool acceptJsonNodes);

    /// The record as one line of compact JSON.
    const std::string& Text();
    std::size_t size() const { return _count; }

private:
    struct Entry {
        std::string key;
        std::string quotedKey;  // "key": as it is written
        std::string value;      // JSON text of the value
    };
    std::string& Slot(std::string_view key);

    std::vector<Entry> _entries;
    std::size_t _count = 0;
    std::string _text;
};

/// Appends a JSON string literal (quoted, escaped).
void AppendJsonString(std::string& out, std::string_view text);
/// Appends a number the way records carry them: the shortest text that reads back as the same double.
void AppendJsonNumber(std::string& out, double value);

}  // namespace Quillora
