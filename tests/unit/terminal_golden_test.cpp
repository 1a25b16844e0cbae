// Runs the terminal emulation's golden tests: the scripts in
// tests/golden/terminal/*.test (the format is described in README there).
// Each CASE is one test: bytes arrive on an in-memory line, pass through
// receiveTerminalByte and the display fan-out, and the screen, the cursor,
// the attributes, the replies and the time spent waiting are compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "fake_clock.h"
#include "serial/timer_slots.h"
#include "terminal/terminal_emulation.h"
#include "terminal/terminal_line.h"

namespace {

// One script line that is neither blank nor a comment, with its 1-based line number in the file
// for failure traces.
struct ScriptLine {
    int number;
    std::string text;
};

// One CASE: the script file it came from, its name and its lines in order.
struct GoldenCase {
    std::string file;
    std::string name;
    std::vector<ScriptLine> lines;
};

// gtest uses PrintTo to show a parameter, so failures name the file and case rather than dumping
// the structure's bytes.
void PrintTo(const GoldenCase& c, std::ostream* out) {
    *out << c.file << ": " << c.name;
}

// Test names may hold only letters, digits and underscores, so everything else becomes '_': a case
// "cursor up" in esc.test is named esc_cursor_up.
std::string testName(const GoldenCase& c) {
    std::string name = std::filesystem::path(c.file).stem().string() + "_" + c.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

std::vector<GoldenCase> loadCases() {
    std::vector<GoldenCase> cases;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(GOLDEN_DIR "/terminal"))
        if (entry.path().extension() == ".test") files.push_back(entry.path());
    // directory_iterator gives no order, so sorting keeps the cases and their names in the same
    // order on every run.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        std::ifstream in(path);
        std::string text;
        for (int number = 1; std::getline(in, text); ++number) {
            const auto start = text.find_first_not_of(" \t");
            // Leading blanks are dropped; empty lines and lines whose first character is '#' are
            // skipped.
            if (start == std::string::npos || text[start] == '#') continue;
            text = text.substr(start);
            // A line starting with "CASE " opens a new case named by the rest of the line.
            if (text.rfind("CASE ", 0) == 0) {
                cases.push_back({path.filename().string(), text.substr(5), {}});
            } else if (cases.empty() || cases.back().file != path.filename().string()) {
                cases.push_back({path.filename().string(), "line " + std::to_string(number) + " outside a CASE", {}});
                cases.back().lines.push_back({number, "OUTSIDE_CASE"});
            } else {
                cases.back().lines.push_back({number, text});
            }
        }
    }
    return cases;
}

// One line of a script split into words and byte strings. A string may be
// repeated: 80*"x" is eighty x's.
class Tokens {
public:
    // Every method reads from the position at_ and moves it past what it took, so calls must
    // follow the line from left to right.
    explicit Tokens(const std::string& text) : text_(text) {}

    std::optional<std::string> word() {
        skipBlanks();
        const std::size_t start = at_;
        while (at_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
        // An exhausted line gives nullopt, which need() turns into a read failure.
        if (start == at_) return std::nullopt;
        return text_.substr(start, at_ - start);
    }

    std::optional<long> number() {
        const auto w = word();
        if (!w) return std::nullopt;
        try {
            std::size_t used = 0;
            // Base 0 accepts decimal, 0x hex and leading-zero octal; a word with trailing
            // characters such as "12a" is refused rather than read as 12, and an out-of-range
            // value's exception is caught.
            const long value = std::stol(*w, &used, 0);
            if (used == w->size()) return value;
        } catch (...) {
        }
        return std::nullopt;
    }

    // All the strings to the end of the line, joined; nullopt on a syntax error.
    std::optional<std::string> bytes() {
        std::string joined;
        bool any = false;
        for (skipBlanks(); at_ < text_.size(); skipBlanks()) {
            long repeat = 1;
            // A leading digit starts a repeat count that runs to the next '*', so 3*"ab" adds
            // "ababab".
            if (std::isdigit(static_cast<unsigned char>(text_[at_]))) {
                const std::size_t star = text_.find('*', at_);
                if (star == std::string::npos) return std::nullopt;
                repeat = std::stol(text_.substr(at_, star - at_));
                at_ = star + 1;
            }
            const auto one = quoted();
            if (!one) return std::nullopt;
            for (long i = 0; i < repeat; ++i) joined += *one;
            any = true;
        }
        // A line with no string at all fails, so a bare PUSH cannot pass unnoticed.
        if (!any) return std::nullopt;
        return joined;
    }

    bool atEnd() {
        skipBlanks();
        return at_ == text_.size();
    }

private:
    void skipBlanks() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
    }

    // One double-quoted string with escapes: \e for ESC, \r \n \t \b \f, a doubled backslash and
    // \" for themselves, and \xHH with two hex digits. An unknown escape or a missing closing
    // quote gives nullopt.
    std::optional<std::string> quoted() {
        if (at_ >= text_.size() || text_[at_] != '"') return std::nullopt;
        std::string out;
        for (++at_; at_ < text_.size(); ++at_) {
            char c = text_[at_];
            if (c == '"') {
                ++at_;
                return out;
            }
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            if (++at_ >= text_.size()) return std::nullopt;
            switch (text_[at_]) {
            case 'e': out.push_back('\x1b'); break;
            case 'r': out.push_back('\r'); break;
            case 'n': out.push_back('\n'); break;
            case 't': out.push_back('\t'); break;
            case 'b': out.push_back('\b'); break;
            case 'f': out.push_back('\f'); break;
            case '\\': out.push_back('\\'); break;
            case '"': out.push_back('"'); break;
            case 'x':
                // Both hex digits must be present; after them at_ rests on the second digit and
                // the loop's ++at_ moves past it.
                if (at_ + 2 >= text_.size()) return std::nullopt;
                out.push_back(static_cast<char>(std::stoi(text_.substr(at_ + 1, 2), nullptr, 16)));
                at_ += 2;
                break;
            default:
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    std::string text_;
    std::size_t at_ = 0;
};

// Lets byte strings be compared readably in failure output: ESC as \e, printable ASCII as itself,
// and everything else, backslash and quote included, as \xHH, so a line feed shows as \x0a.
std::string printable(const std::string& bytes) {
    std::ostringstream out;
    for (unsigned char c : bytes) {
        if (c == 0x1B)
            out << "\\e";
        else if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"')
            out << c;
        else
            out << "\\x" << std::hex << (c < 16 ? "0" : "") << int{c} << std::dec;
    }
    return out.str();
}

// The line: bytes that have arrived, bytes that will arrive once the clock
// has moved on, and the bytes the emulation sent back.
struct GoldenLine {
    struct Arrival {
        long at;  // hundredths since the case began
        std::string bytes;
    };
    // Bytes waiting for the emulation's read callback, oldest first.
    std::deque<std::uint8_t> received;
    std::deque<Arrival> later;
    std::string sent;
    FakeClock* clock = nullptr;
    long now = 0;        // hundredths passed since the case began
    int waits = 0;       // idle waits since the last WAITED check
    long waitedFrom = 0; // now at the last WAITED check

    // An idle wait sleeps until the time is up or the next byte arrives.
    void pass(int hundredths) {
        ++waits;
        long step = hundredths < 0 ? 0 : hundredths;
        if (!later.empty()) step = std::min(step, later.front().at - now);
        clock->advance(step);
        now += step;
        while (!later.empty() && later.front().at <= now) {
            for (char c : later.front().bytes) received.push_back(static_cast<std::uint8_t>(c));
            later.pop_front();
        }
    }
};

// The line callbacks capture nothing, so they reach the current case's line through this pointer,
// set in SetUp and cleared in TearDown.
GoldenLine* activeLine = nullptr;

// Yields the value, or a default T while clearing ok, so a missing token becomes one "cannot read
// this line" failure instead of an exception.
template <typename T>
T need(std::optional<T> value, bool& ok) {
    if (!value) ok = false;
    return value.value_or(T{});
}

class TerminalGolden : public ConsoleTest, public ::testing::WithParamInterface<GoldenCase> {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        line.clock = &clock;
        clock.set(10, 59, 58, 50);  // an hour turns over during a 5-second wait
        setClockDevice(&clock);
        activeLine = &line;
        // The three callbacks report 1 while any byte is waiting, take the oldest byte, and record
        // each sent byte for REPLY.
        setTerminalLine({[] { return activeLine->received.empty() ? 0 : 1; },
                         [] {
                             const std::uint8_t byte = activeLine->received.front();
                             activeLine->received.pop_front();
                             return byte;
                         },
                         [](std::uint8_t byte) { activeLine->sent.push_back(static_cast<char>(byte)); }});
    }

    void TearDown() override {
        resetTerminalLine();
        activeLine = nullptr;
        ConsoleTest::TearDown();
    }

    // Runs once, at the first command that needs the screen. DISPLAY and FULLSCREEN take effect
    // here, hence their rule of coming first. From then on every idle wait of the keyboard passes
    // time on the fake line.
    void goOnline() {
        if (online) return;
        online = true;
        restart(!monochrome);
        keys.onWait = [this](int hundredths) { line.pass(hundredths); };
        settings.fullScreen = fullScreen;
        enterTerminalScreen();
        clearArea();
        homeCursor();
    }

    // The online loop's part: each waiting byte through the emulation, and the
    // displayable ones onto the screen as the capture fan-out shows them.
    void receiveAll() {
        // The settings are applied again on each call, so FAMILY, GRAPHICS and CHARSET may change
        // between PUSH lines.
        settings.emulation = family;
        settings.graphics = graphics;
        settings.charset = charset;
        while (!line.received.empty()) {
            const std::uint8_t byte = receiveTerminalByte();
            // Bytes that isDisplayable rejects stay off the screen; a tab goes through terminalTab
            // rather than being printed.
            if (!isDisplayable(byte)) continue;
            if (byte == '\t')
                terminalTab();
            else
                terminalPutChar(byte);
        }
    }

    // Setup ops (DISPLAY, FULLSCREEN, FAMILY, GRAPHICS, CHARSET) only store values; every other op
    // brings the terminal online first. A missing or surplus token or an unknown op gives one
    // failure for the line.
    void run(const ScriptLine& scriptLine) {
        SCOPED_TRACE(GetParam().file + ":" + std::to_string(scriptLine.number) + ": " + scriptLine.text);
        Tokens tokens(scriptLine.text);
        const std::string op = tokens.word().value_or("");
        bool ok = true;

        if (op == "DISPLAY" || op == "FULLSCREEN") {
            if (online) ADD_FAILURE() << op << " must come before the first byte or check";
            const std::string value = need(tokens.word(), ok);
            if (op == "DISPLAY") monochrome = value == "mono";
            else fullScreen = value == "on";
        } else if (op == "FAMILY") {
            const std::string value = need(tokens.word(), ok);
            // "vt52" selects VIDTEX, "ansi" VT100, and any other word NONE.
            family = value == "vt52" ? EmulationFamily::VIDTEX
                     : value == "ansi" ? EmulationFamily::VT100
                                       : EmulationFamily::NONE;
        } else if (op == "GRAPHICS") {
            graphics = need(tokens.word(), ok) == "on";
        } else if (op == "CHARSET") {
            charset = need(tokens.word(), ok) == "utf8" ? Charset::UTF8 : Charset::CP437;
        } else {
            goOnline();
            if (op == "PUSH") {
                for (char c : need(tokens.bytes(), ok)) line.received.push_back(static_cast<std::uint8_t>(c));
                receiveAll();
            } else if (op == "LATER") {
                const long after = need(tokens.number(), ok);
                // LATER n schedules its bytes n hundredths after the current time; they arrive
                // during a later idle wait.
                line.later.push_back({line.now + after, need(tokens.bytes(), ok)});
            } else if (op == "ROW") {
                const long row = need(tokens.number(), ok);
                std::string expected = need(tokens.bytes(), ok);
                std::string actual = rowText(static_cast<int>(row));
                // Trailing blanks are dropped from both sides, so a ROW line need not spell out
                // the padding, and an all-blank row becomes empty because npos plus one is zero.
                actual.erase(actual.find_last_not_of(' ') + 1);
                expected.erase(expected.find_last_not_of(' ') + 1);
                EXPECT_EQ(printable(actual), printable(expected)) << "row " << row;
            } else if (op == "CURSOR" || op == "SHOWN") {
                const long row = need(tokens.number(), ok);
                const long column = need(tokens.number(), ok);
                if (op == "CURSOR") {
                    EXPECT_EQ(screen.row, row) << "cursor row";
                    EXPECT_EQ(screen.column, column) << "cursor column";
                } else {
                    EXPECT_EQ(screen.hardwareRow, row) << "hardware cursor row";
                    EXPECT_EQ(screen.hardwareColumn, column) << "hardware cursor column";
                }
            } else if (op == "ATTR") {
                // ATTR row column [last-column] value
                std::vector<long> numbers;
                while (!tokens.atEnd()) numbers.push_back(need(tokens.number(), ok));
                // With three numbers the last column is the first one, so "ATTR 2 5 0x70" checks
                // one cell and "ATTR 2 5 9 0x70" checks columns 5 through 9.
                if (numbers.size() == 3) numbers.insert(numbers.begin() + 2, numbers[1]);
                if (numbers.size() != 4) ok = false;
                // When the line could not be read the loop body never runs, so numbers is indexed
                // only when it holds four values.
                for (long column = ok ? numbers[1] : 1; ok && column <= numbers[2]; ++column)
                    EXPECT_EQ(int{attributeAt(static_cast<int>(numbers[0]), static_cast<int>(column))}, numbers[3])
                        << "attribute at " << numbers[0] << "," << column;
            } else if (op == "SGR") {
                const std::string value = need(tokens.word(), ok);
                // "SGR off" expects index 0; any other value expects the SGR slot selected and
                // holding that attribute, read with base 0 so hex is allowed.
                if (value == "off") {
                    EXPECT_EQ(int{screen.sgrIndex}, 0) << "SGR index";
                } else {
                    EXPECT_EQ(int{screen.sgrIndex}, int{ATTR_SGR}) << "SGR index";
                    EXPECT_EQ(int{attributes.slot[ATTR_SGR]}, std::stoi(value, nullptr, 0)) << "SGR attribute";
                }
            } else if (op == "REPLY") {
                // A bare REPLY expects nothing sent. The record is then cleared so each REPLY
                // covers only the bytes since the previous one.
                const std::string expected = tokens.atEnd() ? std::string() : need(tokens.bytes(), ok);
                EXPECT_EQ(printable(line.sent), printable(expected)) << "bytes sent to the host";
                line.sent.clear();
            } else if (op == "WAITED") {
                // WAITED h n compares the time and the wait count since the previous WAITED, then
                // restarts both.
                const long hundredths = need(tokens.number(), ok);
                const long waits = need(tokens.number(), ok);
                EXPECT_EQ(line.now - line.waitedFrom, hundredths) << "hundredths waited";
                EXPECT_EQ(line.waits, waits) << "idle waits";
                line.waitedFrom = line.now;
                line.waits = 0;
            } else {
                ok = false;
            }
        }
        if (!ok || !tokens.atEnd()) ADD_FAILURE() << "cannot read this line";
    }

    GoldenLine line;
    FakeClock clock;
    bool online = false;
    bool monochrome = false;
    bool fullScreen = false;
    bool graphics = false;
    Charset charset = Charset::CP437;
    EmulationFamily family = EmulationFamily::VT100;
};

TEST_P(TerminalGolden, Script) {
    for (const ScriptLine& scriptLine : GetParam().lines) run(scriptLine);
    // A case made only of setup lines is brought online here, so the checks below run against a
    // started terminal.
    goOnline();
    // Whatever a case does not check must not have happened.
    EXPECT_EQ(printable(line.sent), "") << "bytes sent to the host and not checked with REPLY";
    EXPECT_EQ(line.now - line.waitedFrom, 0) << "time waited and not checked with WAITED";
    EXPECT_TRUE(line.later.empty()) << "LATER bytes never arrived";
}

// loadCases supplies the parameters and testName names each test from its file and case.
INSTANTIATE_TEST_SUITE_P(Terminal, TerminalGolden, ::testing::ValuesIn(loadCases()),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) { return testName(info.param); });

}  // namespace
