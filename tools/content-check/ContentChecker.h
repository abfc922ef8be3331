#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace contentcheck {

struct CheckReport {
    /// Content files looked at.
    int files = 0;
    /// One line per problem: "file:pointer: reason", in file order, each once.
    std::vector<std::string> problems;
};

/// Loads every file under `root` the way the game would, strictly: scenes/ as scenes, prefabs/ as
/// prefabs, config/ as config assets. Types must be registered beforehand.
CheckReport CheckContent(const std::filesystem::path& root);

}  // namespace contentcheck
