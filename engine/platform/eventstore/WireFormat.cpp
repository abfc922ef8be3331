#include "engine/platform/eventstore/WireFormat.h"

namespace engine::eventstore::wire {

bool IsValidRecordId(std::string_view id) {
    if (id.empty() || id.size() > kMaxIdLength) return false;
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

std::string EncodeBatch(Endpoint endpoint, const std::vector<StoredRecord>& records) {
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
