/*
 * Starts child programs with posix_spawn and reports how they ended. RunProgram sends the output
 * to files and blocks until the program ends or is killed at the deadline, while ChildProcess
 * leaves the child running and cuts its piped output into lines on demand. Both build their
 * arguments with ArgvOf and turn the wait status into one number with DecodeStatus. Waits
 * interrupted by a signal are retried.
 */
#include "tests/engine/platform/eventstore/ProcessRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace eventstoretest {

namespace {

// The pointers refer into the strings of argv, which must stay alive and unchanged until the spawn
// call returns. The closing null ends the list, as exec-style calls require.
std::vector<char*> ArgvOf(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    return args;
}

// Exit code 3 gives 3 and death by SIGKILL (9) gives -9, so the sign tells the two apart.
int DecodeStatus(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return -WTERMSIG(status);
    return -1;
}

// Waits for a child with a deadline, without polling in a loop: a pidfd becomes readable when it exits.
bool WaitWithTimeout(pid_t pid, std::chrono::milliseconds timeout, int& status) {
    int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        pollfd entry{pidfd, POLLIN, 0};
        int ready;
        do {
            ready = poll(&entry, 1, static_cast<int>(timeout.count()));
        } while (ready < 0 && errno == EINTR);
        close(pidfd);
        // On a timeout the child is still unreaped; the caller has to kill it and call waitpid.
        if (ready == 0) return false;
    }
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

}  // namespace

ProcessResult RunProgram(const std::vector<std::string>& argv, std::chrono::milliseconds timeout,
                         const std::filesystem::path& output, const std::filesystem::path& errors) {
    ProcessResult result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string outTarget = output.empty() ? std::string("/dev/null") : output.string();
    std::string errTarget = errors.empty() ? std::string("/dev/null") : errors.string();
    posix_spawn_file_actions_addopen(&actions, 1, outTarget.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errTarget.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    auto args = ArgvOf(argv);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number instead of setting errno. There is no child to reap
    // here, and the result keeps started false and status -1.
    if (rc != 0) return result;
    result.started = true;
    int status = 0;
    if (!WaitWithTimeout(pid, timeout, status)) {
        result.timedOut = true;
        kill(pid, SIGKILL);
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    result.status = DecodeStatus(status);
    return result;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    auto args = ArgvOf(argv);
    int rc = posix_spawn(&_pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its copy of the write end, or read would not report end of output after
    // the child exits.
    close(fds[1]);
    if (rc != 0) {
        _pid = -1;
        close(fds[0]);
        return;
    }
    _out = fds[0];
}

ChildProcess::~ChildProcess() {
    if (_pid > 0) Kill();
    if (_out >= 0) close(_out);
}

bool ChildProcess::ReadLine(std::string& line, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Buffered lines are served before any wait. If one read brings a, newline, b, newline, c,
        // this call returns a, the next returns b without reading, and c waits for its newline.
        if (auto newline = _buffer.find('\n'); newline != std::string::npos) {
            line = _buffer.substr(0, newline);
            _buffer.erase(0, newline + 1);
            return true;
        }
        if (_out < 0) return false;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd entry{_out, POLLIN, 0};
        int ready = poll(&entry, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        char chunk[512];
        ssize_t got = read(_out, chunk, sizeof chunk);
        // A tail without a closing newline stays in the buffer and is not reported as a line.
        if (got <= 0) return false;
        _buffer.append(chunk, static_cast<std::size_t>(got));
    }
}

int ChildProcess::Kill() {
    if (_pid <= 0) return -1;
    kill(_pid, SIGKILL);
    int status = 0;
    while (waitpid(_pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Forgetting the pid turns a second Kill, or the destructor's, into a no-op, so a pid the
    // system has since reused is not signalled.
    _pid = -1;
    return DecodeStatus(status);
}

}  // namespace eventstoretest
