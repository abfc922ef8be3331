/*
 * Hands out a sink that appends log lines to a list, and lets tests read it back while other
 * threads still log. One mutex guards the list, and readers get copies. The sink points to its
 * capture, which must outlive whatever logs through it.
 */
#pragma once
#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/eventstore/LogLevel.h"

namespace eventstoretest {

/// Collects log lines from any thread.
class LogCapture {
public:
    engine::eventstore::LogSink Sink() {
        return [this](engine::eventstore::LogLevel, std::string_view line) {
            std::lock_guard lock(_mutex);
            _lines.emplace_back(line);
        };
    }
    std::vector<std::string> Lines() const {
        std::lock_guard lock(_mutex);
        return _lines;
    }
    /// Lines that contain the text.
    std::vector<std::string> Matching(std::string_view text) const {
        std::vector<std::string> found;
        // Lines() locks and returns a copy, so the search runs unlocked; holding the lock here as
        // well would deadlock on the non-recursive mutex.
        for (const auto& line : Lines()) {
            if (line.find(text) != std::string::npos) found.push_back(line);
        }
        return found;
    }
    void Clear() {
        std::lock_guard lock(_mutex);
        _lines.clear();
    }

private:
    mutable std::mutex _mutex;
    std::vector<std::string> _lines;
};

}  // namespace eventstoretest
