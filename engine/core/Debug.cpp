/*
 * Sends each log line to standard error, unless muted, and then to the registered sinks. The level
 * helpers all end in Write, and the sink list and mute flag live in one process-wide Console.
 * Sinks are held as plain pointers that are not owned here, so a sink must be removed before it is
 * destroyed.
 */
#include "engine/core/Debug.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace engine {
namespace {

struct Console {
    std::vector<LogSink*> sinks;
    bool consoleEnabled = true;
};

Console& GetConsole() {
    // Built on first use, so logging also works from constructors of other static objects.
    static Console console;
    return console;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return "[warning] ";
        case LogLevel::Error: return "[error] ";
        default: return "";
    }
}

}  // namespace

void Debug::Log(std::string_view text) { Write(LogLevel::Info, text); }
void Debug::LogWarning(std::string_view text) { Write(LogLevel::Warning, text); }
void Debug::LogError(std::string_view text) { Write(LogLevel::Error, text); }

void Debug::Write(LogLevel level, std::string_view text) {
    Console& console = GetConsole();
    if (console.consoleEnabled) {
        // A string_view need not end in a zero byte, so its length is passed as the precision.
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
    }
    // A sink may remove itself while writing; iterate over a copy of the (tiny) list.
    LogSink* sinks[16];
    std::size_t count = std::min<std::size_t>(console.sinks.size(), 16);
    std::copy_n(console.sinks.begin(), count, sinks);
    for (std::size_t i = 0; i < count; ++i) sinks[i]->Write(level, text);
}

void Debug::AddSink(LogSink* sink) {
    if (sink == nullptr) return;
    auto& sinks = GetConsole().sinks;
    // Adding a sink twice has no effect, so it won't receive a line twice.
    if (std::find(sinks.begin(), sinks.end(), sink) == sinks.end()) sinks.push_back(sink);
}

void Debug::RemoveSink(LogSink* sink) {
    auto& sinks = GetConsole().sinks;
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

void Debug::SetConsoleEnabled(bool enabled) { GetConsole().consoleEnabled = enabled; }
bool Debug::ConsoleEnabled() { return GetConsole().consoleEnabled; }

}  // namespace engine
