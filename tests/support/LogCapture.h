#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Debug.h"

namespace testsupport {

/// Collects log lines while it lives and keeps them off the console.
class LogCapture : public engine::LogSink {
public:
    struct Line {
        engine::LogLevel level;
        std::string text;
    };

    LogCapture() : _wasEnabled(engine::Debug::ConsoleEnabled()) {
        engine::Debug::SetConsoleEnabled(false);
        engine::Debug::AddSink(this);
    }
    ~LogCapture() override {
        engine::Debug::RemoveSink(this);
        engine::Debug::SetConsoleEnabled(_wasEnabled);
    }
    void Write(engine::LogLevel level, std::string_view text) override { lines.push_back({level, std::string(text)}); }

    /// Whether some line of the level contains the fragment.
    bool Contains(engine::LogLevel level, std::string_view fragment) const {
        for (auto& l : lines)
            if (l.level == level && l.text.find(fragment) != std::string::npos) return true;
        return false;
    }
    std::size_t Count(engine::LogLevel level) const {
        std::size_t n = 0;
        for (auto& l : lines) n += l.level == level ? 1 : 0;
        return n;
    }

    std::vector<Line> lines;

private:
    bool _wasEnabled;
};

}  // namespace testsupport
