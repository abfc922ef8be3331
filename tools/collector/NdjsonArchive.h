#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/eventstore/Endpoint.h"
#include "tools/collector/UtcDate.h"

namespace collector {

/// Newline-delimited JSON files, one per endpoint and UTC day: <root>/<endpoint>/<YYYY-MM-DD>.ndjson.
/// File names come only from the fixed endpoint names and dates made of numbers, never from request text.
class NdjsonArchive {
public:
    /// Lines for one file.
    struct Chunk {
        engine::eventstore::Endpoint endpoint;
        UtcDate day;
        /// Complete lines, each ending with '\n'.
        std::string lines;
    };

    explicit NdjsonArchive(std::filesystem::path root);

    std::filesystem::path FileFor(engine::eventstore::Endpoint endpoint, const UtcDate& day) const;

    /// Appends every chunk, or none: on a failure the files already appended to are cut back to their
    /// old length and the reason (naming the file) goes to error.
    bool AppendAll(const std::vector<Chunk>& chunks, std::string& error);

private:
    std::filesystem::path _root;
};

}  // namespace collector
