/*
 * Collects form fields in the order they were added, duplicates included, and joins them into one
 * encoded string.
 */
#include "engine/net/WebForm.h"

namespace engine {

WebForm& WebForm::AddField(std::string_view name, std::string_view value) {
    _fields.emplace_back(std::string(name), std::string(value));
    return *this;
}

std::string WebForm::PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // A plain char may be signed, and a negative value would index outside kHex below.
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            // High four bits first: a space (0x20) becomes %20, and the two UTF-8 bytes of é
            // become %C3%A9.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string WebForm::Encode() const {
    std::string out;
    for (auto& [name, value] : _fields) {
        // Even a field with an empty name has written its '=', so a non-empty string means a field
        // came before.
        if (!out.empty()) out += '&';
        out += PercentEncode(name);
        out += '=';
        out += PercentEncode(value);
    }
    return out;
}

}  // namespace engine
