/*
 * Validates event records and builds the upload body from them. ScanRecord streams a record's text
 * through ScanHandler, which keeps only the kind and text of a few top-level members, while
 * CheckRecord applies the same rules to a document that is already parsed. The two need the same
 * checks in the same order to give the same reasons. EncodeBatch joins ids and texts by plain
 * concatenation, so it depends on both having been checked before they reach it.
 */
#include "engine/platform/eventstore/WireFormat.h"

namespace engine::eventstore::wire {

namespace {

// Follows only the top-level members that matter; the lexer still checks the whole text.
class ScanHandler final : public nlohmann::json_sax<nlohmann::json> {
public:
    // None means the member did not appear. A JSON null is Other, so "time":null is rejected while
    // a missing "time" is accepted.
    enum class Kind { None, String, Number, Other };

    bool null() override { return Value(Kind::Other); }
    bool boolean(bool) override { return Value(Kind::Other); }
    bool number_integer(number_integer_t) override { return Value(Kind::Number); }
    bool number_unsigned(number_unsigned_t) override { return Value(Kind::Number); }
    bool number_float(number_float_t, const string_t&) override { return Value(Kind::Number); }
    bool string(string_t& value) override { return Value(Kind::String, &value); }
    bool binary(binary_t&) override { return Value(Kind::Other); }
    bool start_object(std::size_t) override {
        if (_depth == 0) topIsObject = true;
        // Recorded before the depth rises, so {"type":{}} leaves type as Other and the keys
        // inside, at depth 2, are ignored.
        Value(Kind::Other);
        ++_depth;
        return true;
    }
    bool end_object() override {
        --_depth;
        return true;
    }
    bool start_array(std::size_t) override {
        Value(Kind::Other);
        ++_depth;
        return true;
    }
    bool end_array() override {
        --_depth;
        return true;
    }
    bool key(string_t& name) override {
        // Arrays have no keys, so a key at depth 1 belongs to the top-level object.
        if (_depth == 1) {
            _member = name == "type"       ? Member::Type
                      : name == "time"     ? Member::Time
                      : name == "event_id" ? Member::EventId
                                           : Member::Other;
        }
        return true;
    }
    // Also reached for a number too large for a double; returning false ends the parse.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        failed = true;
        return false;
    }

    bool failed = false;
    bool topIsObject = false;
    Kind type = Kind::None;
    Kind time = Kind::None;
    std::string typeText;
    std::string eventId;

private:
    enum class Member { Other, Type, Time, EventId };

    // Stores a value that sits directly in the top-level object. text is null for anything but a
    // string, which clears what an earlier duplicate left: {"type":"a","type":5} ends as Number
    // with an empty typeText.
    bool Value(Kind kind, string_t* text = nullptr) {
        if (_depth != 1) return true;
        // A repeated member counts with its last value, as in a parsed document.
        switch (_member) {
            case Member::Type:
                type = kind;
                typeText = text ? *text : std::string();
                break;
            case Member::Time:
                time = kind;
                break;
            case Member::EventId:
                eventId = text ? *text : std::string();
                break;
            case Member::Other:
                break;
        }
        _member = Member::Other;
        return true;
    }

    int _depth = 0;
    Member _member = Member::Other;
};

}  // namespace

bool IsValidRecordId(std::string_view id) {
    if (id.empty() || id.size() > kMaxIdLength) return false;
    // EncodeBatch writes ids unescaped, so a quote, backslash or control character must not be
    // added to this set.
    for (char c : id) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                  c == '_';
        if (!ok) return false;
    }
    return true;
}

std::string CheckRecord(const nlohmann::ordered_json& record) {
    if (!record.is_object()) return "record is not a JSON object";
    auto type = record.find("type");
    if (type == record.end()) return "record has no \"type\"";
    if (!type->is_string()) return "record \"type\" is not a string";
    const auto& typeText = type->get_ref<const std::string&>();
    if (typeText.empty()) return "record \"type\" is empty";
    if (typeText.size() > kMaxTypeLength) return "record \"type\" is longer than 128 characters";
    auto time = record.find("time");
    if (time != record.end() && !time->is_number()) return "record \"time\" is not a number";
    return {};
}

RecordScan ScanRecord(std::string_view text) {
    RecordScan scan;
    ScanHandler handler;
    // Anything but whitespace after the first value also fails the parse, so a text holding two
    // objects is rejected. EncodeBatch relies on each text being exactly one value.
    bool parsed = nlohmann::json::sax_parse(text, &handler) && !handler.failed;
    if (!parsed) {
        scan.error = "not valid JSON";
    } else if (!handler.topIsObject) {
        scan.error = "record is not a JSON object";
    } else if (handler.type == ScanHandler::Kind::None) {
        scan.error = "record has no \"type\"";
    } else if (handler.type != ScanHandler::Kind::String) {
        scan.error = "record \"type\" is not a string";
    } else if (handler.typeText.empty()) {
        scan.error = "record \"type\" is empty";
    } else if (handler.typeText.size() > kMaxTypeLength) {
        scan.error = "record \"type\" is longer than 128 characters";
    } else if (handler.time != ScanHandler::Kind::None && handler.time != ScanHandler::Kind::Number) {
        scan.error = "record \"time\" is not a number";
    }
    // Nothing but the error is filled for a rejected record. An empty eventId can mean that the
    // member was missing, was not a string or was an empty string.
    if (scan.error.empty()) {
        scan.type = std::move(handler.typeText);
        scan.eventId = std::move(handler.eventId);
    }
    return scan;
}

std::string EncodeBatch(Endpoint endpoint, const std::vector<StoredRecord>& records) {
    // Only a size estimate to avoid regrowth. The fixed text around a record takes 20 bytes with
    // its comma, within the 24 allowed, and the outer wrapper takes 28 of the 64, leaving 36 for
    // the endpoint name.
    std::size_t size = 64;
    for (const auto& record : records) size += record.id.size() + record.text.size() + 24;
    std::string body;
    body.reserve(size);
    body += "{\"endpoint\":\"";
    body += EndpointName(endpoint);
    body += "\",\"records\":[";
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i) body += ',';
        // Ids are restricted to characters that need no escaping.
        body += "{\"id\":\"";
        body += records[i].id;
        body += "\",\"record\":";
        body += records[i].text;
        body += '}';
    }
    body += "]}";
    return body;
}

}  // namespace engine::eventstore::wire
