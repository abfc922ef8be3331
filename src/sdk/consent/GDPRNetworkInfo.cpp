/*
 * Turns a JSON file of partners into a list of names and policy links. Load reads the file at the
 * shared path and hands its text to Parse, which drops bad entries one by one but gives up on a
 * document that is not an array. Failures are logged and shorten the list rather than throw.
 */
#include "src/sdk/consent/GDPRNetworkInfo.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"

namespace Quillora {
namespace {

std::filesystem::path& Path() {
    static std::filesystem::path path = "content/text/GDPRNetworkInfo.json";
    return path;
}

void Error(const std::string& origin, const std::string& reason) {
    engine::Debug::LogError("GDPRNetworkInfo: " + origin + ": " + reason);
}

bool IsWebAddress(const std::string& link) {
    return link.rfind("https://", 0) == 0 || link.rfind("http://", 0) == 0;
}

}  // namespace

void GDPRNetworkInfo::SetResourcePath(std::filesystem::path path) {
    Path() = std::move(path);
}

const std::filesystem::path& GDPRNetworkInfo::ResourcePath() {
    return Path();
}

std::vector<NetworkEntry> GDPRNetworkInfo::Load() {
    const std::string origin = Path().string();
    std::ifstream in(Path(), std::ios::binary);
    if (!in) {
        Error(origin, "cannot be read");
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), origin);
}

std::vector<NetworkEntry> GDPRNetworkInfo::Parse(const std::string& text, const std::string& origin) {
    // With exceptions turned off, a syntax error yields a discarded value; an empty file ends up
    // here too.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        Error(origin, "not valid JSON");
        return {};
    }
    if (!doc.is_array()) {
        Error(origin, "expected an array of {\"name\", \"link\"}");
        return {};
    }
    std::vector<NetworkEntry> entries;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const nlohmann::json& e = doc[i];
        const std::string where = "entry " + std::to_string(i);
        // The order matters: reading a missing key of a const object is undefined, so contains()
        // has to come before the type check.
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("link") ||
            !e["link"].is_string()) {
            Error(origin, where + " needs text fields \"name\" and \"link\"; skipped");
            continue;
        }
        NetworkEntry entry{e["name"].get<std::string>(), e["link"].get<std::string>()};
        if (!IsWebAddress(entry.link)) {
            Error(origin, where + " (" + entry.name + "): the link is not an http(s) address; skipped");
            continue;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace Quillora
