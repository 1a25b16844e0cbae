#include "host/shell_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "host/curses_console.h"

extern char** environ;

namespace {

constexpr const char* LAST_RESORT = "/bin/sh";
// The exit status of a child whose exec failed, as shells give it; the
// report pipe, not this status, tells the failure apart.
constexpr int EXEC_FAILED = 127;
// The terminal keys Ctrl-C, Ctrl-\ and Ctrl-Z signal the whole foreground
// process group, this program included.
constexpr int TERMINAL_SIGNALS[] = {SIGINT, SIGQUIT, SIGTSTP};
constexpr int TERMINAL_SIGNAL_COUNT = sizeof TERMINAL_SIGNALS / sizeof TERMINAL_SIGNALS[0];

bool isProgram(const char* path) {
    if (path == nullptr || *path == '\0') return false;
    struct stat status{};
    return stat(path, &status) == 0 && S_ISREG(status.st_mode) && access(path, X_OK) == 0;
}

bool isBlank(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// While the command runs, an interrupt or quit from the terminal is the
// command's alone, and a stop stops this program with it as it would any
// program (the console's own stop handling would draw over the command).
// Answers what was there before.
void holdTerminalSignals(struct sigaction (&previous)[TERMINAL_SIGNAL_COUNT]) {
    for (int i = 0; i < TERMINAL_SIGNAL_COUNT; ++i) {
        struct sigaction held{};
        held.sa_handler = TERMINAL_SIGNALS[i] == SIGTSTP ? SIG_DFL : SIG_IGN;
        sigemptyset(&held.sa_mask);
        sigaction(TERMINAL_SIGNALS[i], &held, &previous[i]);
    }
}

void releaseTerminalSignals(const struct sigaction (&previous)[TERMINAL_SIGNAL_COUNT]) {
    for (int i = 0; i < TERMINAL_SIGNAL_COUNT; ++i) sigaction(TERMINAL_SIGNALS[i], &previous[i], nullptr);
}

// In the child, between fork and exec: async-signal-safe calls only. The
// command starts with ordinary signal handling (what the user had ignored
// stays ignored), on the console's terminal when there is one, and with
// every other descriptor of this program closed at the exec, whatever its
// own flags: nothing of the line reaches the command. A failed exec is
// reported through the pipe.
[[noreturn]] void startInterpreter(char* const* argv, const CursesConsole* console, int report,
                                   const struct sigaction (&previous)[TERMINAL_SIGNAL_COUNT]) {
    for (int i = 0; i < TERMINAL_SIGNAL_COUNT; ++i) {
        struct sigaction plain{};
        plain.sa_handler = previous[i].sa_handler == SIG_IGN ? SIG_IGN : SIG_DFL;
        sigemptyset(&plain.sa_mask);
        sigaction(TERMINAL_SIGNALS[i], &plain, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (console != nullptr) {
        dup2(console->inputFd(), STDIN_FILENO);
        dup2(console->outputFd(), STDOUT_FILENO);
        dup2(console->outputFd(), STDERR_FILENO);
    }
    close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC);
    execve(argv[0], argv, environ);
    const int error = errno;
    ssize_t ignored = write(report, &error, sizeof error);
    (void)ignored;
    _exit(EXEC_FAILED);
}

}  // namespace

std::string commandInterpreter() {
    for (const char* variable : {"COMSPEC", "SHELL"}) {
        const char* value = std::getenv(variable);
        if (isProgram(value)) return value;
    }
    return LAST_RESORT;
}

int ShellProcess::run(std::string_view commandLine) {
    takeTerminalBack();
    std::string interpreter = commandInterpreter();
    std::string line(commandLine);
    std::string dashC = "-c";
    std::vector<char*> argv{interpreter.data()};
    if (!isBlank(line)) {
        argv.push_back(dashC.data());
        argv.push_back(line.data());
    }
    argv.push_back(nullptr);

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return INTERPRETER_NOT_STARTED;
    if (console_ != nullptr) console_->suspend();
    struct sigaction previous[TERMINAL_SIGNAL_COUNT];
    holdTerminalSignals(previous);

    const pid_t child = fork();
    if (child == 0) startInterpreter(argv.data(), console_, report[1], previous);
    close(report[1]);
    bool started = false;
    int status = 0;
    if (child > 0) {
        // End of file: the exec closed the pipe, the interpreter is running.
        int error = 0;
        ssize_t got;
        while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
        }
        started = got == 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    close(report[0]);
    releaseTerminalSignals(previous);

    if (!started) {
        if (console_ != nullptr) console_->resume();
        return INTERPRETER_NOT_STARTED;
    }
    if (console_ != nullptr) {
        console_->holdOutput();
        lent_ = true;
    }
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

void ShellProcess::takeTerminalBack() {
    if (!lent_) return;
    lent_ = false;
    console_->resume();
}
