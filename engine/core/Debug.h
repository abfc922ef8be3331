#pragma once
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

/// Receives every log line exactly as the caller wrote it.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view text) = 0;
};

/// The process-wide console. Lines go to every added sink and, unless muted, to standard error.
class Debug {
public:
    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    static void AddSink(LogSink* sink);
    static void RemoveSink(LogSink* sink);
    /// Standard error output on or off (tests capture lines instead of printing them).
    static void SetConsoleEnabled(bool enabled);
    static bool ConsoleEnabled();
};

}  // namespace engine
