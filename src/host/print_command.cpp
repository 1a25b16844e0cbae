#include "host/print_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr const char* DEFAULT_COMMAND = "lp";
// A printer that takes nothing for this long has failed the write.
constexpr auto STALL_LIMIT = std::chrono::seconds(5);
// How long the end of a printout waits for the command to finish.
constexpr auto FINISH_WAIT = std::chrono::seconds(2);
constexpr auto FINISH_POLL = std::chrono::milliseconds(20);

// Milliseconds to the deadline, for poll; 0 once it has passed.
int millisecondsUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// Waits for the pipe to take more bytes until the deadline; false when it did not.
bool roomBefore(int fd, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        pollfd ready = {fd, POLLOUT, 0};
        const int result = ::poll(&ready, 1, millisecondsUntil(deadline));
        if (result > 0) return true;
        if (result == 0 || errno != EINTR) return false;
    }
}

std::vector<std::string> commandWords() {
    const char* value = std::getenv("LWPRINT");
    const std::string command = value ? value : DEFAULT_COMMAND;
    std::vector<std::string> words;
    std::size_t start = command.find_first_not_of(" \t");
    while (start != std::string::npos) {
        const std::size_t end = command.find_first_of(" \t", start);
        words.push_back(command.substr(start, end - start));
        start = command.find_first_not_of(" \t", end);
    }
    return words;
}

// Starts the command with its standard input on inputFd and its output on
// /dev/null; the child's pid, or -1 when it could not be started.
pid_t startCommand(const std::vector<std::string>& words, int inputFd) {
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inputFd, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);

    // The command starts with ordinary signal handling whatever this program did.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t child = -1;
    const int error = posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return error == 0 ? child : -1;
}

// A write into a pipe whose reader has gone raises SIGPIPE; with the signal
// held back for this thread the write fails with EPIPE instead, and the
// signal it left pending is taken away unless it was pending before. The
// pipe does not block: a command that takes nothing for STALL_LIMIT ends the
// write short.
long writeWithoutSigpipe(int fd, const char* bytes, long count) {
    sigset_t pipeSignal, previous, pending;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    sigpending(&pending);
    const bool alreadyPending = sigismember(&pending, SIGPIPE);

    long total = 0;
    int error = 0;
    auto deadline = std::chrono::steady_clock::now() + STALL_LIMIT;
    while (total < count) {
        const ssize_t put = ::write(fd, bytes + total, static_cast<std::size_t>(count - total));
        if (put < 0 && errno == EINTR) continue;
        if (put < 0 && errno == EAGAIN && roomBefore(fd, deadline)) continue;
        if (put < 0) error = errno;
        if (put <= 0) break;
        total += put;
        deadline = std::chrono::steady_clock::now() + STALL_LIMIT;
    }
    if (error == EPIPE && !alreadyPending) {
        const timespec noWait{};
        while (sigtimedwait(&pipeSignal, nullptr, &noWait) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return total;
}

}  // namespace

PrintCommand::~PrintCommand() {
    close();
}

bool PrintCommand::open() {
    close();
    const std::vector<std::string> words = commandWords();
    if (words.empty()) return false;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    child_ = startCommand(words, ends[0]);
    ::close(ends[0]);
    if (child_ < 0) {
        ::close(ends[1]);
        return false;
    }
    ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK);
    pipe_ = ends[1];
    return true;
}

long PrintCommand::write(std::string_view bytes) {
    if (pipe_ < 0) return 0;
    return writeWithoutSigpipe(pipe_, bytes.data(), static_cast<long>(bytes.size()));
}

// A command still busy when the wait is over is left to finish on its own;
// it is collected once it has, at a later printout or its end.
void PrintCommand::close() {
    if (pipe_ >= 0) ::close(pipe_);
    pipe_ = -1;
    if (child_ > 0) {
        const auto deadline = std::chrono::steady_clock::now() + FINISH_WAIT;
        while (!finished(child_) && std::chrono::steady_clock::now() < deadline)
            ::poll(nullptr, 0, static_cast<int>(FINISH_POLL.count()));
        if (!finished(child_)) unfinished_.push_back(child_);
    }
    child_ = -1;
    std::erase_if(unfinished_, finished);
}

bool PrintCommand::finished(pid_t child) {
    pid_t answer;
    while ((answer = ::waitpid(child, nullptr, WNOHANG)) < 0 && errno == EINTR) {
    }
    return answer != 0;
}
