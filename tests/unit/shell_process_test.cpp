// The DOS shell's command interpreter on the host: which program is chosen,
// real commands run through it, what cannot be started, the signals and
// descriptors the command gets, and the terminal lent to it and taken back.
#include "host/shell_process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "console/video_device.h"
#include "host/curses_console.h"
#include "test_pty.h"

namespace {

using namespace std::chrono_literals;

// COMSPEC and SHELL as a test sets them, put back afterwards.
class ScopedVariable {
public:
    // The old value is copied into previous_ before set changes the environment, since the pointer
    // from getenv may not hold it afterwards.
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            had_ = true;
            previous_ = old;
        }
        set(value);
    }
    // Unsets the variable when it was unset before, so no test leaves COMSPEC or SHELL behind.
    ~ScopedVariable() { set(had_ ? previous_.c_str() : nullptr); }
    // A null value unsets the variable. Any other value, the empty string included, sets it.
    void set(const char* value) {
        if (value == nullptr)
            unsetenv(name_);
        else
            setenv(name_, value, 1);
    }

private:
    // The name is not copied, so it must outlive the object, as the string literals passed here
    // do.
    const char* name_;
    // Tells an unset variable apart from one set to the empty string.
    bool had_ = false;
    std::string previous_;
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ShellProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place with a unique name and creates the directory, so each
        // test has its own record file.
        char pattern[] = "/tmp/lw-shell-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        record = dir + "/record";
        // Writes its argument count and arguments, one a line, then runs
        // them through /bin/sh; without arguments it only records.
        recorder = makeFile("recorder",
                            "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + record +
                                "'\n[ \"$#\" -eq 0 ] && exit 0\nexec /bin/sh \"$@\"\n",
                            0755);
    }
    // remove_all deletes the directory together with every file the test made.
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string makeFile(const std::string& name, const std::string& content, mode_t mode) {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        // The mode decides whether the file can be run: 0755 makes it executable and 0644 does
        // not.
        chmod(path.c_str(), mode);
        return path;
    }
    // The first line is the argument count the recorder wrote and the rest are its arguments. A
    // run that never reaches the recorder leaves the previous record in place.
    std::vector<std::string> recordedArguments() {
        std::vector<std::string> lines;
        std::stringstream text(readFile(record));
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        return lines;
    }

    std::string dir;
    std::string record;
    std::string recorder;
    // Both variables start unset for every test and get their outside values back in the
    // destructor.
    ScopedVariable comspec{"COMSPEC", nullptr};
    ScopedVariable shell{"SHELL", nullptr};
};

TEST_F(ShellProcessTest, TheInterpreterIsTheFirstThatNamesAnExistingProgram) {
    const std::string other = makeFile("other-shell", "#!/bin/sh\n", 0755);
    const std::string notExecutable = makeFile("plain-file", "#!/bin/sh\n", 0644);
    struct Case {
        const char* what;
        const char* comspec;
        const char* shell;
        std::string expected;
    } cases[] = {
        {"COMSPEC names a program", recorder.c_str(), other.c_str(), recorder},
        {"COMSPEC as DOS wrote it", "C:\\COMMAND.COM", other.c_str(), other},
        {"COMSPEC empty", "", other.c_str(), other},
        {"COMSPEC a directory", dir.c_str(), other.c_str(), other},
        {"COMSPEC a file that is no program", notExecutable.c_str(), other.c_str(), other},
        {"neither set", nullptr, nullptr, "/bin/sh"},
        {"SHELL missing as well", "C:\\COMMAND.COM", "/nonexistent/shell", "/bin/sh"},
    };
    // The cases set out the order. COMSPEC counts only when it names an existing executable file,
    // so a DOS path, an empty value, a directory and a file without execute permission all pass on
    // to SHELL. When SHELL fails too, the result is /bin/sh.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        comspec.set(c.comspec);
        shell.set(c.shell);
        EXPECT_EQ(commandInterpreter(), c.expected);
    }
}

TEST_F(ShellProcessTest, RunsTheCommandLineWithDashCAndAnswersItsExitStatus) {
    comspec.set(recorder.c_str());
    // Each status is the shell's own. grep -q finding nothing gives 1 and an unknown command gives
    // 127. The recorder execs /bin/sh in its own process, so $$ is that shell, and killing it
    // gives 128 plus the signal number.
    struct Case {
        const char* line;
        int status;
    } cases[] = {
        {"exit 0", 0},
        {"grep -q linkwell /dev/null", 1},
        {"exit 3", 3},
        {"no-such-command-here 2>/dev/null", 127},
        {"kill -TERM $$", 128 + SIGTERM},
    };
    // One ShellProcess serves every case, which checks that one run does not disturb the next.
    ShellProcess process;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(process.run(c.line), c.status);
        // The recorder sees two arguments, "-c" and the line as given, so the line reaches the
        // interpreter unsplit.
        EXPECT_EQ(recordedArguments(), (std::vector<std::string>{"2", "-c", c.line}));
    }
}

TEST_F(ShellProcessTest, ABlankLineStartsTheInterpreterWithoutArguments) {
    comspec.set(recorder.c_str());
    ShellProcess process;
    // A line of blanks counts as blank. The interpreter gets no arguments, so the recorder writes
    // a count of 0 and exits 0.
    for (const char* line : {"", "   "}) {
        EXPECT_EQ(process.run(line), 0);
        EXPECT_EQ(recordedArguments(), std::vector<std::string>{"0"});
    }
}

TEST_F(ShellProcessTest, AMissingComspecFallsBackToShellThenToBinSh) {
    comspec.set("C:\\COMMAND.COM");
    shell.set(recorder.c_str());
    ShellProcess process;
    EXPECT_EQ(process.run("exit 0"), 0);
    EXPECT_EQ(recordedArguments(), (std::vector<std::string>{"2", "-c", "exit 0"}));

    // SHELL is changed after the ShellProcess was made, so the interpreter is chosen again on each
    // run.
    shell.set("/nonexistent/shell");
    const std::string out = dir + "/zero";
    // $0 names the program the shell ran as, which shows the last fallback was /bin/sh.
    EXPECT_EQ(process.run("echo \"$0\" > '" + out + "'"), 0);
    EXPECT_EQ(readFile(out), "/bin/sh\n");
}

TEST_F(ShellProcessTest, AnInterpreterThatCannotBeStartedIsToldApart) {
    struct Case {
        const char* what;
        std::string content;
    } cases[] = {
        {"its own interpreter is missing", "#!/nonexistent/interpreter\n"},
        {"it is no program the system can run", std::string("\x7f" "ELF\x02\x01\x01 not really", 16)},
    };
    // Each broken file has execute permission, so it is still chosen as the interpreter and only
    // starting it fails.
    ShellProcess process;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        comspec.set(makeFile("broken", c.content, 0755).c_str());
        // INTERPRETER_NOT_STARTED keeps a failed start apart from any exit status the command
        // itself could give.
        EXPECT_EQ(process.run("exit 0"), INTERPRETER_NOT_STARTED);
        // A command that exits 127 itself is a command that ran.
        comspec.set(recorder.c_str());
        EXPECT_EQ(process.run("exit 127"), 127);
    }
}

TEST_F(ShellProcessTest, TerminalInterruptsReachOnlyTheCommand) {
    // The SIGINT disposition before any run, to compare with the one after the runs.
    struct sigaction before{};
    sigaction(SIGINT, nullptr, &before);
    ShellProcess process;
    // The interrupt the terminal would send to the whole group, this
    // program included: the program lives on.
    EXPECT_EQ(process.run("kill -INT $PPID; exit 3"), 3);
    // The command itself is interrupted as any program would be.
    EXPECT_EQ(process.run("kill -INT $$; exit 0"), 128 + SIGINT);
    // The handler the program had is back after the runs, whatever was changed while the commands
    // ran.
    struct sigaction after{};
    sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler) << "the program's own handling is back";
}

TEST_F(ShellProcessTest, NothingOfTheProgramIsOpenInTheCommand) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);  // inheritable, as a careless descriptor would be
    ShellProcess process;
    // The check runs in the command's own shell ($$) and fails when the pipe's read end did not
    // reach the command.
    const std::string open = "[ -e /proc/$$/fd/" + std::to_string(ends[0]) + " ]";
    EXPECT_NE(process.run(open), 0);
    EXPECT_EQ(process.run("[ -e /proc/$$/fd/2 ]"), 0) << "the check itself sees open descriptors";
    close(ends[0]);
    close(ends[1]);
}

class ShellOnTerminalTest : public ShellProcessTest {
protected:
    void SetUp() override {
        ShellProcessTest::SetUp();
        // The console both reads from and writes to the pty's slave side.
        ASSERT_EQ(console.start("xterm", false), ConsoleStart::STARTED);
        // Every cell gets the same blank value. BEFORE-SHELL on row 7 keeps that high byte and
        // puts its own characters in the low byte.
        frame.assign(SCREEN_ROWS * SCREEN_COLUMNS, 0x0720);
        const std::string text = "BEFORE-SHELL";
        for (std::size_t i = 0; i < text.size(); ++i) frame[7 * SCREEN_COLUMNS + i] = static_cast<Cell>(0x0700 | text[i]);
        console.present(frame.data(), 0, 0);
        // Waiting until the marker has reached the pty means its later absence shows the screen
        // was not redrawn.
        ASSERT_TRUE(pty.received("BEFORE-SHELL"));
    }

    // True while the slave is in canonical, line-by-line mode. It is false in the mode the console
    // reads keys in.
    bool canonical() {
        termios mode{};
        tcgetattr(pty.slave, &mode);
        return (mode.c_lflag & ICANON) != 0;
    }

    Pty pty{80, 25};
    CursesConsole console{pty.slave, pty.slave};
    std::vector<Cell> frame;
};

TEST_F(ShellOnTerminalTest, TheCommandRunsOnTheTerminalAndItsOutputStaysUntilTakenBack) {
    ShellProcess process(&console);
    // forget drops the output seen so far, so received and holds check only what comes after.
    pty.forget();
    EXPECT_EQ(process.run("stty -a; echo OUT-$((6 * 7)); echo ERR-$((6 * 7)) >&2"), 0);
    EXPECT_TRUE(pty.received("OUT-42"));
    EXPECT_TRUE(pty.received("ERR-42")) << "its errors are shown too";
    EXPECT_TRUE(pty.received(" icanon")) << "the command gets the terminal's own modes";
    EXPECT_FALSE(pty.holds("-icanon"));
    EXPECT_FALSE(canonical()) << "keys are read again";
    // Gives any late redraw time to arrive before checking that none came.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(pty.holds("BEFORE-SHELL")) << "the output stays on view";

    process.takeTerminalBack();
    EXPECT_TRUE(pty.received("BEFORE-SHELL")) << "the screen comes back as it was";
    pty.forget();
    // A second takeTerminalBack redraws nothing.
    process.takeTerminalBack();
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(pty.holds("BEFORE-SHELL")) << "taken back once only";
}

TEST_F(ShellOnTerminalTest, AnEmptyLineGivesTheUserTheInterpreterItself) {
    ScopedVariable prompt("PS1", "lw-prompt> ");
    ShellProcess process(&console);
    pty.forget();
    // The user waits for each answer (within bounds) and types on; the
    // shell ends at the last line whatever it showed.
    std::thread user([this] {
        // Waits for the prompt so the typed line does not arrive before the shell is reading.
        EXPECT_TRUE(pty.received("lw-prompt> "));
        pty.type("echo TYPED-$((6 * 7))\n");
        EXPECT_TRUE(pty.received("TYPED-42"));
        pty.type("exit 5\n");
    });
    // run blocks until the interactive shell exits, and its answer is the 5 from exit 5.
    const int status = process.run("");
    // The thread is joined before the checks so its own expectations have finished.
    user.join();
    EXPECT_EQ(status, 5);
    EXPECT_TRUE(pty.holds("TYPED-42"));
    // Gives the screen back so the console ends in its own state.
    process.takeTerminalBack();
}

TEST_F(ShellOnTerminalTest, AnInterpreterThatCannotStartGivesTheScreenBackAtOnce) {
    comspec.set(makeFile("broken", "#!/nonexistent/interpreter\n", 0755).c_str());
    ShellProcess process(&console);
    pty.forget();
    // No takeTerminalBack is called here: the failed start alone redraws the screen and sets the
    // keys back to non-canonical.
    EXPECT_EQ(process.run("exit 0"), INTERPRETER_NOT_STARTED);
    EXPECT_TRUE(pty.received("BEFORE-SHELL"));
    EXPECT_FALSE(canonical());
}

}  // namespace
