// Reading control files: the stack of included files, the buffer, the end of
// a file, and files that are not scripts at all.
#include <random>

#include "script/statement_handlers.h"
#include "script_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Runs control files through the script fixture on the in-memory file device, and checks what SAY
// showed and the call state.
class ControlFileTest : public ScriptFixture {};

// The INCLUDE spelling works as well as INCLUD, and the included name is upper-cased. The last
// line of INNER.SYS has no line end but still runs.
TEST_F(ControlFileTest, IncludedFileRunsInPlaceThenTheIncludingFileGoesOn) {
    files.files["MAIN.SYS"] = "SAY m1\r\nINCLUDE inner.sys\r\nSAY m2\r\n";
    files.files["INNER.SYS"] = "SAY i1\r\nSAY i2";
    run("MAIN.SYS");
    EXPECT_EQ(said(), (Lines{"m1", "i1", "i2", "m2"}));
    EXPECT_TRUE(callState.proceed);
}

// The directory in the included name is dropped, and the base name is searched along PATH:
// X:\OLD\SUB.SYS is found as D:\LW\SUB.SYS. Lines here end with "\n" alone.
TEST_F(ControlFileTest, IncludedFileIsFoundAlongThePath) {
    files.variables["PATH"] = "C:\\BIN;D:\\LW";
    files.files["MAIN.SYS"] = "INCLUD X:\\OLD\\SUB.SYS\nSAY back\n";
    files.files["D:\\LW\\SUB.SYS"] = "SAY sub\n";
    run("MAIN.SYS");
    EXPECT_EQ(said(), (Lines{"sub", "back"}));
}

// MAIN and L1 to L4 make five open files. L4's include of L5 is refused, so "level 5" never shows,
// and control falls back through each file to "main again".
TEST_F(ControlFileTest, FifthLevelOfIncludesIsRefused) {
    files.files["MAIN.SYS"] = "SAY main\nINCLUD L1\nSAY main again\n";
    for (int level = 1; level <= 5; ++level) {
        files.files["L" + std::to_string(level)] =
            "SAY level " + std::to_string(level) + "\nINCLUD L" + std::to_string(level + 1) + "\n";
    }
    run("MAIN.SYS");
    EXPECT_EQ(said(), (Lines{"main", "level 1", "level 2", "level 3", "level 4",
                             "Nested INCLUDE statements too deep--ignored", "main again"}));
}

// Five copies of the file open, the sixth include is refused, and each copy then says "out" as it
// returns: five ins, the notice, five outs.
TEST_F(ControlFileTest, FileIncludingItselfStopsAtTheDepthLimit) {
    files.files["SELF.SYS"] = "SAY in\nINCLUD SELF.SYS\nSAY out\n";
    run("SELF.SYS");
    EXPECT_EQ(said(), (Lines{"in", "in", "in", "in", "in",
                             "Nested INCLUDE statements too deep--ignored",
                             "out", "out", "out", "out", "out"}));
}

TEST_F(ControlFileTest, MissingIncludedFileIsReportedAndSkipped) {
    files.files["MAIN.SYS"] = "INCLUD nothere.sys\nSAY still here\n";
    run("MAIN.SYS");
    EXPECT_EQ(said(), (Lines{"Included file NOTHERE.SYS not found--ignored.", "still here"}));
}

// The wildcard name is refused before any open is tried. The notice waits for a key, which the
// scripted Esc supplies, and the screen is captured at that wait.
TEST_F(ControlFileTest, InvalidIncludeNameShowsANoticeAndIsSkipped) {
    files.files["MAIN.SYS"] = "INCLUD *.sys\nSAY still here\n";
    keys.script({KEY_ESC});
    keys.keyWaitingAfter(1);
    captureScreenAtNextWait();
    run("MAIN.SYS");
    EXPECT_NE(atWait.find("Invalid filename: *.SYS"), std::string::npos) << atWait;
    EXPECT_EQ(keys.remaining(), 0u);
    EXPECT_EQ(said(), (Lines{"still here"}));
    EXPECT_TRUE(files.attempts.size() == 1) << "only the main file was opened";
}

// One semicolon, SCRIPT_BUFFER_SIZE - 6 dashes and a line end make SCRIPT_BUFFER_SIZE - 4 bytes,
// so "SAY " ends exactly at the boundary and its value begins in the next buffer. The third value
// is three buffers long; only the first and last lines are checked.
TEST_F(ControlFileTest, StatementAcrossTheReadBufferBoundary) {
    // The comment fills the first buffer but for a few bytes, so the SAY
    // statement and its value straddle the buffer boundary.
    std::string text = ";" + std::string(SCRIPT_BUFFER_SIZE - 6, '-') + "\n";
    text += "SAY across the boundary\n";
    text += "SAY " + std::string(3 * SCRIPT_BUFFER_SIZE, '*') + "{remark}\n";
    text += "SAY last";
    files.files["MAIN.SYS"] = text;
    run("MAIN.SYS");
    const Lines shown = said();
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.front(), "across the boundary");
    EXPECT_EQ(shown.back(), "last");
}

// "EXIT" without a line end is not run, so no exit is requested.
TEST_F(ControlFileTest, KeywordCutOffByTheEndOfTheFileIsNotExecuted) {
    files.files["MAIN.SYS"] = "SAY before\nEXIT";
    run("MAIN.SYS");
    EXPECT_EQ(said(), (Lines{"before"}));
    EXPECT_FALSE(callState.exitRequested);
    EXPECT_TRUE(callState.proceed);
}

// Keywords match in any case; the unknown keyword is reported with its name upper-cased, and the
// message appears from row 3, column 0.
TEST_F(ControlFileTest, UnknownKeywordIsReportedAndTheScriptGoesOn) {
    files.files["MAIN.SYS"] = "say one\nbau 2400\nSAY two\n";
    run("MAIN.SYS");
    EXPECT_EQ(said(), (Lines{"one", "Keyword BAU is not valid--ignored", "two"}));
    flushScreen();
    EXPECT_EQ(video.text(3).substr(0, 8), "Keyword ");
}

TEST_F(ControlFileTest, KeywordsWithoutHandlersAreAcceptedSilently) {
    files.files["MAIN.SYS"] = "LABEL here\nENDIF\nFILETYPE ASCII\nSAY done\n";
    run("MAIN.SYS");
    EXPECT_EQ(said(), (Lines{"done"}));
    EXPECT_TRUE(callState.proceed);
}

// The SAY value is cut to 76 characters. The report of the unknown keyword is cut to 80
// characters: "Keyword " plus 72 of the K's. HOLD still runs afterwards, so reading picks up again
// at the next line.
TEST_F(ControlFileTest, LongLinesAreCut) {
    files.files["MAIN.SYS"] = "SAY " + std::string(10000, 'x') + "\n" + std::string(10000, 'K') +
                              " " + std::string(10000, 'v') + "\nHOLD fine\n";
    run("MAIN.SYS");
    EXPECT_EQ(controlFile.held.str(), "FINE");
    // Both lines are longer than a screen row, which cuts them.
    const Lines shown = said();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], std::string(76, 'x'));
    EXPECT_EQ(shown[1], "Keyword " + std::string(72, 'K'));
}

TEST_F(ControlFileTest, BinaryGarbageRunsToItsEndAndReturns) {
    // Random bytes, without the letters that begin the statements that could
    // end the script (END, ELSE, EXIT, GOTO) and without questions, so that
    // the including file must get control back.
    std::mt19937 random(7);
    // The fixed seed of 7 makes the garbage the same on every run.
    std::uniform_int_distribution<int> byte(0, 255);
    std::string garbage;
    while (garbage.size() < 100000) {
        const char c = static_cast<char>(byte(random));
        // The high bit is masked off before the check, so bytes that differ from E, e, G, g or ?
        // only in that bit are left out as well.
        const char plain = static_cast<char>(c & 0x7F);
        if (std::string_view("EeGg?").find(plain) == std::string_view::npos) garbage.push_back(c);
    }
    files.files["JUNK.SYS"] = garbage;
    files.files["MAIN.SYS"] = "INCLUD JUNK.SYS\nHOLD survived\n";
    // The keyboard is allowed to run out instead of failing the test; ranDry then reports whether
    // the garbage ever asked for a key.
    keys.allowRunDry(true);
    run("MAIN.SYS");
    EXPECT_EQ(controlFile.held.str(), "SURVIVED");
    EXPECT_FALSE(keys.ranDry());
    EXPECT_TRUE(callState.proceed);
}

// skipTo stops at the first statement whose keyword is either of the two given. LABEL one comes
// before the ELSE; the second call passes "IF x" and stops at the ELSE. The third call finds no
// ENDIF, returns false and leaves the file at its end.
TEST_F(ControlFileTest, SkipToDeliversTheStatementThatEndsTheSkip) {
    files.files["MAIN.SYS"] = "SAY a\nLABEL one\nIF x\nELSE\nLABEL two\n";
    // Loads the file directly, without running it, so that skipTo and readStatement can be driven
    // by hand.
    loadScript(fileDevice().open("MAIN.SYS", OpenMode::READ));
    Statement statement;
    ASSERT_TRUE(skipTo(controlFile, Keyword::ELSE, Keyword::LABEL, statement));
    EXPECT_EQ(statement.keyword, Keyword::LABEL);
    EXPECT_EQ(statement.upper.str(), "ONE");
    ASSERT_TRUE(skipTo(controlFile, Keyword::ELSE, Keyword::ELSE, statement));
    EXPECT_EQ(statement.keyword, Keyword::ELSE);
    EXPECT_FALSE(skipTo(controlFile, Keyword::ENDIF, Keyword::ENDIF, statement));
    EXPECT_FALSE(readStatement(controlFile, statement)) << "the file stays at its end";

    // rewind goes back to the start of the file, so SAY is read again. stop closes the file and
    // brings the count of open files back to 0.
    rewind(controlFile);
    ASSERT_TRUE(readStatement(controlFile, statement));
    EXPECT_EQ(statement.keyword, Keyword::SAY);
    stop(controlFile);
    EXPECT_EQ(controlFile.fileCount, 0);
}

}  // namespace
