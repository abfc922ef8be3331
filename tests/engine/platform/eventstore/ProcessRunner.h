#pragma once
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

namespace eventstoretest {

/// How a program run ended.
struct ProcessResult {
    bool started = false;
    bool timedOut = false;
    /// Exit code, or -signal when it was killed by a signal.
    int status = -1;
};

/// Runs argv[0] with the arguments, standard output going to `output` and standard error to `errors`
/// (each /dev/null when empty), and waits at most `timeout` before killing it.
ProcessResult RunProgram(const std::vector<std::string>& argv, std::chrono::milliseconds timeout,
                         const std::filesystem::path& output = {}, const std::filesystem::path& errors = {});

/// A child whose standard output is a pipe to this process; killed and reaped when the object goes away.
class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& argv);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return _pid > 0; }
    /// Next line of its output without the newline; false at end of output or after `timeout`.
    bool ReadLine(std::string& line, std::chrono::milliseconds timeout);
    /// SIGKILL and wait; returns the wait status as in ProcessResult::status.
    int Kill();

private:
    pid_t _pid = -1;
    int _out = -1;
    std::string _buffer;
};

}  // namespace eventstoretest
