/*
 * Builds flat JSON objects as text, with no document tree in between. Each setter asks Slot for
 * the value buffer of its key and writes finished JSON into it, and Text joins the slots in order.
 * Only the first _count entries belong to the current record; those behind them are leftovers
 * whose strings are kept for reuse. The two Append functions do the escaping and number
 * formatting, and are also usable without a record.
 */
#include "src/sdk/JsonRecord.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

namespace Quillora {

// The case numbers are positions in the AnalyticsValue variant, as in SetValue, so reordering its
// alternatives means changing both switches.
const char* ValueTypeName(const AnalyticsValue& value) {
    switch (value.index()) {
        case 0: return "null";
        case 1: return "Boolean";
        case 2: return "Int32";
        case 3: return "Int64";
        case 4: return "Single";
        case 5: return "Double";
        case 6: return "String";
        case 7: return "Enum";
        case 8: return "JSONNode";
        default: return "List";
    }
}

void AppendJsonString(std::string& out, std::string_view text) {
    out.push_back('"');
    std::size_t run = 0;  // start of the pending run of characters that need no escape
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Read as unsigned, so UTF-8 bytes from 0x80 up count as large values and are copied
        // unescaped instead of looking like negative control characters.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text.data() + run, i - run);
        run = i + 1;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default: {
                static const char hex[] = "0123456789abcdef";
                const char escaped[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
                out.append(escaped, sizeof escaped);
            }
        }
    }
    // Writes what follows the last escape; for empty text this adds nothing and the result is just
    // two quotes.
    out.append(text.data() + run, text.size() - run);
    out.push_back('"');
}

void AppendJsonNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";  // JSON has no NaN or infinity
        return;
    }
    char buf[32];
    // Without a format argument to_chars picks the shorter of plain and exponent notation, so 0.5
    // stays 0.5 while 100000 becomes 1e+05, which is also valid JSON. 32 characters hold any
    // double in this form.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, end);
}

// Entries stay in the vector, so the next record finds their keys and buffers ready.
void JsonRecord::Clear() { _count = 0; }

// Returns an emptied value buffer for the key. Use the reference before the next Slot call, since
// adding an entry may move the vector's storage.
std::string& JsonRecord::Slot(std::string_view key) {
    for (std::size_t i = 0; i < _count; ++i)
        if (_entries[i].key == key) {
            _entries[i].value.clear();
            return _entries[i].value;
        }
    if (_count == _entries.size()) _entries.emplace_back();
    Entry& e = _entries[_count++];
    // Records of one endpoint share their shape, so the slot usually holds this key already.
    if (e.key != key) {
        e.key.assign(key);
        e.quotedKey.clear();
        AppendJsonString(e.quotedKey, key);
        e.quotedKey.push_back(':');
    }
    e.value.clear();
    return e.value;
}

void JsonRecord::SetNumber(std::string_view key, double value) { AppendJsonNumber(Slot(key), value); }

void JsonRecord::SetInteger(std::string_view key, std::int64_t value) {
    std::string& s = Slot(key);
    // The longest 64-bit value has 19 digits and a sign, so it fits.
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    s.append(buf, end);
}

void JsonRecord::SetString(std::string_view key, std::string_view value) { AppendJsonString(Slot(key), value); }
void JsonRecord::SetBool(std::string_view key, bool value) { Slot(key) = value ? "true" : "false"; }
void JsonRecord::SetRaw(std::string_view key, std::string_view json) { Slot(key).assign(json); }

namespace {
// Numbers go through text and back, as the records' other producers do: a float becomes the double
// its shortest text spells (0.1f is written 0.1, not 0.100000001490116).
double ThroughText(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    double d = 0;
    std::from_chars(buf, end, d);
    return d;
}
}  // namespace

bool JsonRecord::SetValue(std::string_view key, const AnalyticsValue& value, bool acceptJsonNodes) {
    switch (value.index()) {
        case 1: SetBool(key, std::get<bool>(value)); return true;
        case 2: SetNumber(key, double(std::get<std::int32_t>(value))); return true;
        case 3: SetNumber(key, double(std::get<std::int64_t>(value))); return true;
        case 4: SetNumber(key, ThroughText(std::get<float>(value))); return true;
        case 5: SetNumber(key, std::get<double>(value)); return true;
        case 6: SetString(key, std::get<std::string>(value)); return true;
        case 7: SetString(key, std::get<EnumName>(value).name); return true;
        case 8: {
            const auto& node = std::get<std::shared_ptr<const nlohmann::json>>(value);
            // Refused before Slot is called, so a rejected node leaves no empty field behind.
            if (!acceptJsonNodes || !node) return false;
            SetRaw(key, node->dump());
            return true;
        }
        default: return false;
    }
}

// The returned reference is to a member that the next call rewrites; copy it to keep it longer.
const std::string& JsonRecord::Text() {
    _text.clear();
    _text.push_back('{');
    for (std::size_t i = 0; i < _count; ++i) {
        if (i > 0) _text.push_back(',');
        _text += _entries[i].quotedKey;
        _text += _entries[i].value;
    }
    _text.push_back('}');
    return _text;
}

}  // namespace Quillora
