#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// Fields of an HTML form, sent as application/x-www-form-urlencoded. Names and values are
/// percent-encoded on the way out, so any text (spaces, '&', '=', UTF-8) arrives as written.
class WebForm {
public:
    static constexpr const char* contentType = "application/x-www-form-urlencoded";

    WebForm& AddField(std::string_view name, std::string_view value);
    const std::vector<std::pair<std::string, std::string>>& fields() const { return _fields; }

    /// "name=value&..." with every byte outside A-Z a-z 0-9 - . _ ~ written as %XX.
    std::string Encode() const;
    static std::string PercentEncode(std::string_view text);

private:
    std::vector<std::pair<std::string, std::string>> _fields;
};

}  // namespace engine
