#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace Quillora {

/// One advertising partner of the consent screen's list.
struct NetworkEntry {
    std::string name;
    /// Its privacy policy (an http or https address).
    std::string link;
};

/// The text resource "GDPRNetworkInfo": a JSON array of {"name", "link"}, one entry per partner.
class GDPRNetworkInfo {
public:
    /// The file the resource is read from (set by the program at start-up).
    static void SetResourcePath(std::filesystem::path path);
    static const std::filesystem::path& ResourcePath();

    /// Reads the resource. A missing or malformed file is an error line naming the file and the reason,
    /// and an empty list; a bad entry is an error line and is skipped.
    static std::vector<NetworkEntry> Load();
    /// Parses a document; `origin` names it in error lines.
    static std::vector<NetworkEntry> Parse(const std::string& text, const std::string& origin);
};

}  // namespace Quillora
