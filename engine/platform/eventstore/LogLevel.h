#pragma once
#include <functional>
#include <string_view>

namespace engine::eventstore {

/// Severity of a log line, in the order of the engine's Debug log.
enum class LogLevel { Debug = 0, Warning = 1, Error = 2, Fatal = 3 };

/// Receives the library's log lines. Called from worker threads too, so it must be thread-safe.
using LogSink = std::function<void(LogLevel, std::string_view)>;

}  // namespace engine::eventstore
