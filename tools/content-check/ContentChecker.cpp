/*
 * Checks a content folder by loading its JSON files through the engine's own loaders and gathering
 * their errors. CheckContent lists and sorts the files, maps each one's top folder to a loader,
 * and turns the rest of its path into a content path. The content root and strict flag belong to
 * engine::Assets, so they are switched for the check and put back afterwards.
 */
#include "tools/content-check/ContentChecker.h"

#include <algorithm>
#include <set>

#include "engine/serial/Assets.h"
#include "engine/serial/ContentPath.h"

namespace contentcheck {
namespace {

engine::ContentErrors Load(const std::string& folder, const std::string& path) {
    if (folder == "scenes") return engine::Assets::LoadScene(path).errors;
    if (folder == "prefabs") return engine::Assets::LoadPrefab(path).errors;
    return engine::Assets::LoadAsset(path).errors;
}

}  // namespace

CheckReport CheckContent(const std::filesystem::path& root) {
    CheckReport report;
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) {
        report.problems.push_back(root.string() + ": no content folder here");
        return report;
    }
    const auto previousRoot = engine::Assets::ContentRoot();
    const bool previousStrict = engine::Assets::Strict();
    engine::Assets::SetContentRoot(root);
    engine::Assets::SetStrict(true);

    std::vector<std::filesystem::path> files;
    // The error_code forms report a listing failure through ec instead of throwing. The loop then
    // ends, and files found before the failure are still checked.
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
    }
    if (ec) report.problems.push_back(root.string() + ": cannot be listed: " + ec.message());
    // Directory order is unspecified; sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end());

    std::set<std::string> seen;
    // Different files can yield the same error text, so only its first appearance is kept.
    auto add = [&](const std::string& line) {
        if (seen.insert(line).second) report.problems.push_back(line);
    };
    for (const auto& file : files) {
        ++report.files;
        const std::string relative = std::filesystem::relative(file, root).generic_string();
        const auto slash = relative.find('/');
        // For "scenes/test/a.json" the folder is "scenes" and the part after the slash,
        // "test/a.json", is normalized below. A file directly under the root has no slash and is
        // reported as misplaced.
        const std::string folder = slash == std::string::npos ? "" : relative.substr(0, slash);
        if (folder != "scenes" && folder != "prefabs" && folder != "config") {
            add(relative + ": not under scenes/, prefabs/ or config/, so nothing loads it");
            continue;
        }
        std::string path;
        std::string reason;
        if (!engine::NormalizeContentPath(relative.substr(slash + 1), folder, path, reason)) {
            add(relative + ": the file name cannot be used as a content path: " + reason);
            continue;
        }
        for (const auto& error : Load(folder, path)) add(error.Text());
    }

    engine::Assets::SetStrict(previousStrict);
    engine::Assets::SetContentRoot(previousRoot);
    return report;
}

}  // namespace contentcheck
