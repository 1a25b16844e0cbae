// The printer device on the host: the printout piped into LWPRINT's command.
#include "host/print_command.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

class PrintCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        output = fs::temp_directory_path() / ("lw-print-" + std::to_string(random()));
        const char* previous = std::getenv("LWPRINT");
        if (previous) saved = previous;
        hadValue = previous != nullptr;
    }
    void TearDown() override {
        if (hadValue)
            ::setenv("LWPRINT", saved.c_str(), 1);
        else
            ::unsetenv("LWPRINT");
        fs::remove(output);
    }
    static void command(const std::string& text) { ::setenv("LWPRINT", text.c_str(), 1); }

    fs::path output;
    std::string saved;
    bool hadValue = false;
};

TEST_F(PrintCommandTest, ThePrintoutIsTheCommandsInput) {
    // The command's arguments are split at blanks; what it writes itself is thrown away.
    command("  tee   " + output.string());
    PrintCommand printer;
    ASSERT_TRUE(printer.open());
    EXPECT_EQ(printer.write("line one\r\n"), 10);
    EXPECT_EQ(printer.write("\f"), 1);
    printer.close();
    std::ifstream in(output, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "line one\r\n\f");
}

TEST_F(PrintCommandTest, ACommandThatCannotBeStartedIsAPrinterThatIsOff) {
    for (const char* text : {"/nonexistent/lw-print-command", "", "   "}) {
        command(text);
        PrintCommand printer;
        EXPECT_FALSE(printer.open()) << '"' << text << '"';
    }
}

TEST_F(PrintCommandTest, ACommandThatHasEndedIsAFailedWriteAndNoSignal) {
    command("true");
    PrintCommand printer;
    ASSERT_TRUE(printer.open());
    // More than a pipe holds: the write ends when the command has gone.
    const std::string page(1 << 20, 'x');
    EXPECT_LT(printer.write(page), static_cast<long>(page.size()));
    EXPECT_EQ(printer.write("x"), 0);
    sigset_t pending;
    sigpending(&pending);
    EXPECT_FALSE(sigismember(&pending, SIGPIPE));
    printer.close();
}

// A command that never reads its input: a write that the printer takes
// nothing of for a while ends short instead of waiting for the command, and
// ending the printout does not wait for it either (it ends on its own).
TEST_F(PrintCommandTest, ACommandThatReadsNothingNeverHoldsTheProgram) {
    command("sleep 30");
    PrintCommand printer;
    ASSERT_TRUE(printer.open());
    const std::string page(1 << 20, 'x');
    const auto start = std::chrono::steady_clock::now();
    EXPECT_LT(printer.write(page), static_cast<long>(page.size()));
    const auto written = std::chrono::steady_clock::now();
    printer.close();
    const auto closed = std::chrono::steady_clock::now();
    EXPECT_LT(written - start, std::chrono::seconds(15)) << "the write waited for the command";
    EXPECT_LT(closed - written, std::chrono::seconds(10)) << "the close waited for the command";
}

}  // namespace
