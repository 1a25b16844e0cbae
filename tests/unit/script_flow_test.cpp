// The statements that steer a script: labels and jumps, the held value and
// its tests, the ends of a script, questions, SAY and CLS.
#include "script/flow_statements.h"
#include "script_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// One heldValueMatches case: the held value, the value an IF names, and whether they should match.
struct MatchCase {
    const char* held;
    const char* value;
    bool matches;
};

class HeldValueTest : public ProgramTestWithParam<MatchCase> {};

TEST_P(HeldValueTest, Matches) {
    EXPECT_EQ(heldValueMatches(GetParam().held, GetParam().value), GetParam().matches)
        << "held '" << GetParam().held << "' value '" << GetParam().value << "'";
}

// After one leading '=' is dropped from the value, an all-digit value must equal the held value
// exactly, and any other value must begin the held value. An empty value matches only an empty
// held value. So "12A" against "12" fails, "1AB" against "1A" passes, and "" against "0" fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeldValueTest,
    ::testing::Values(MatchCase{"CISX", "CIS", true},  // begins with
                      MatchCase{"CIS", "CISX", false},
                      MatchCase{"CIS", "=CIS", true},  // one leading "=" is dropped
                      MatchCase{"=CIS", "==CIS", true},
                      MatchCase{"CIS", "==CIS", false},
                      MatchCase{"12", "1", false},  // digits compare exactly
                      MatchCase{"12", "12", true},
                      MatchCase{"12", "=12", true},
                      MatchCase{"12A", "12", false},
                      MatchCase{"1A", "1A", true},  // not digits only: begins with
                      MatchCase{"1AB", "1A", true},
                      MatchCase{"", "", true},  // empty only against empty
                      MatchCase{"", "=", true},
                      MatchCase{"X", "", false},
                      MatchCase{"", "X", false},
                      MatchCase{"", "0", false}));

class ScriptFlowTest : public ScriptFixture {};

// HOLD 12 followed by IF 1 compares digits exactly and skips its branch. IF =12 drops the '=' and
// matches.
TEST_F(ScriptFlowTest, IfElseEndifTakeOneBranch) {
    files.files["MAIN.SYS"] =
        "HOLD CISX\n"
        "IF CIS\nSAY yes\nELSE\nSAY no\nENDIF\n"
        "IFNOT CIS\nSAY no\nELSE\nSAY else branch\nENDIF\n"
        "HOLD 12\nIF 1\nSAY no\nENDIF\n"
        "IF =12\nSAY twelve\nENDIF\n"
        "SAY after\n";
    run("MAIN.SYS");
    EXPECT_EQ(said(), (Lines{"yes", "else branch", "twelve", "after"}));
}

// A skipped IF does not count an inner IF. The first ENDIF ends the skip, so "SAY runs" executes
// and the second ENDIF has no effect on the output.
TEST_F(ScriptFlowTest, SkipsDoNotNest) {
    files.files["MAIN.SYS"] =
        "HOLD A\n"
        "IF B\nSAY skipped\nIF A\nSAY skipped too\nENDIF\nSAY runs\nENDIF\n"
        "SAY end\n";
    run("MAIN.SYS");
    EXPECT_EQ(said(), (Lines{"runs", "end"}));
}

TEST_F(ScriptFlowTest, EmptyIfIsTrueOnlyWhileNothingIsHeld) {
    files.files["MAIN.SYS"] = "IF\nSAY empty\nENDIF\nHOLD X\nIF\nSAY not shown\nENDIF\n";
    run("MAIN.SYS");
    EXPECT_EQ(said(), (Lines{"empty"}));
}

// Each skip runs off the end of its included file and stops there; MAIN.SYS goes on. The skipped
// END and EXIT never execute, which exitRequested staying false confirms.
TEST_F(ScriptFlowTest, UnterminatedSkipsEndOnlyTheCurrentFile) {
    files.files["MAIN.SYS"] = "INCLUD IF.SYS\nINCLUD ELSE.SYS\nSAY main goes on\n";
    files.files["IF.SYS"] = "HOLD A\nIF B\nSAY skipped\nEND\n";
    files.files["ELSE.SYS"] = "IF A\nSAY true branch\nELSE\nSAY skipped\nEXIT\n";
    run("MAIN.SYS");
    EXPECT_EQ(said(), (Lines{"true branch", "main goes on"}));
    EXPECT_FALSE(callState.exitRequested);
}

// GOTO ?3 and HOLD ? sit in the skipped branch, so no question is asked and menuAsked stays false.
TEST_F(ScriptFlowTest, SkippedStatementsAskNothing) {
    files.files["MAIN.SYS"] = "HOLD A\nIF B\nGOTO ?3\nHOLD ?\nENDIF\nSAY done\n";
    run("MAIN.SYS");
    EXPECT_FALSE(callState.menuAsked);
    EXPECT_EQ(said(), (Lines{"done"}));
}

// "goto second" finds "label Second" further down, and "GOTO FIRST" finds "LABEL first" above it,
// so label search ignores case in both directions.
TEST_F(ScriptFlowTest, GotoFindsLabelsBothWaysWhateverTheirCase) {
    files.files["MAIN.SYS"] =
        "goto second\nSAY skipped\n"
        "LABEL first\nSAY at first\nEND\nSAY skipped\n"
        "label Second\nSAY at second\nGOTO FIRST\n";
    run("MAIN.SYS");
    EXPECT_EQ(said(), (Lines{"at second", "at first"}));
    EXPECT_TRUE(callState.proceed);
    EXPECT_FALSE(callState.exitRequested);
}

TEST_F(ScriptFlowTest, GotoWithARemarkFindsALabelOnTheFirstLine) {
    files.files["MAIN.SYS"] =
        "LABEL TOP\nIF X\nSAY second time\nEND\nENDIF\nHOLD X\nGOTO TOP {once more}\n";
    run("MAIN.SYS");
    EXPECT_EQ(said(), (Lines{"second time"}));
    EXPECT_TRUE(callState.proceed);
}

// CIS begins with CI, but the jump passes it and lands on LABEL CI.
TEST_F(ScriptFlowTest, GotoNeedsTheWholeLabel) {
    files.files["MAIN.SYS"] = "GOTO CI\nLABEL CIS\nSAY cis\nLABEL CI\nSAY ci\n";
    run("MAIN.SYS");
    EXPECT_EQ(said(), (Lines{"ci"}));
}

// The notice shows the label in capitals and consumes keys up to the Esc. The run stops without
// setting proceed or exitRequested, so "SAY after" never runs.
TEST_F(ScriptFlowTest, GotoToNowhereShowsANoticeAndEndsThePassWithoutACall) {
    files.files["MAIN.SYS"] = "SAY before\nGOTO nowhere\nSAY after\n";
    keys.script({'x', KEY_ESC});
    keys.keyWaitingAfter(1);
    captureScreenAtNextWait();
    run("MAIN.SYS");
    EXPECT_NE(atWait.find("Label NOWHERE  not found in control file"), std::string::npos) << atWait;
    EXPECT_EQ(keys.remaining(), 0u) << "the notice waits for Esc";
    EXPECT_FALSE(callState.proceed);
    EXPECT_FALSE(callState.exitRequested);
    EXPECT_EQ(said(), (Lines{"before"}));
}

// The label is 61 characters, and the notice shows its first 30. Each captured row is
// SCREEN_COLUMNS characters plus a newline, so row 3 starts at 3 * 81. Columns 71-79 hold the Esc
// box, which the long text must not overwrite.
TEST_F(ScriptFlowTest, ALongMissingLabelIsCutToThirtyCharactersInItsNotice) {
    const std::string label = std::string(28, 'L') + "XYZ" + std::string(30, 'Q');
    files.files["MAIN.SYS"] = "GOTO " + label + "\n";
    keys.script({KEY_ESC});
    keys.keyWaitingAfter(1);
    captureScreenAtNextWait();
    run("MAIN.SYS");
    const std::string row = atWait.substr(3 * (SCREEN_COLUMNS + 1), SCREEN_COLUMNS);
    EXPECT_NE(row.find("Label " + label.substr(0, 30) + "  not found in control file"), std::string::npos) << row;
    EXPECT_EQ(row.substr(71), " Escape \xB3") << "the Esc box is whole";
}

// HOME exists only in MAIN.SYS, so the jump from SUB.SYS fails with the notice. The pass ends
// before "SAY home" can run.
TEST_F(ScriptFlowTest, GotoFromAnIncludedFileSearchesThatFileOnly) {
    files.files["MAIN.SYS"] = "INCLUD SUB.SYS\nLABEL HOME\nSAY home\n";
    files.files["SUB.SYS"] = "GOTO HOME\n";
    keys.script({KEY_ESC});
    run("MAIN.SYS");
    EXPECT_FALSE(callState.proceed);
    EXPECT_TRUE(said().empty());
    EXPECT_EQ(keys.remaining(), 0u);
}

// Trace: GOTO DOWN, then "down". IF is true while nothing is held, so GOTO UP, "up", and HOLD ?
// stores X. Then "down" again, and IF is now false, so the skip runs to the end of SUB.SYS and
// MAIN.SYS says "main again".
TEST_F(ScriptFlowTest, GotoInsideAnIncludedFileRewindsOnlyThatFile) {
    files.files["MAIN.SYS"] = "SAY main\nINCLUD SUB.SYS\nSAY main again\n";
    files.files["SUB.SYS"] = "GOTO DOWN\nLABEL UP\nSAY up\nHOLD ?\nLABEL DOWN\nSAY down\nIF\nGOTO UP\n";
    keys.script("x\r");
    run("MAIN.SYS");
    // The answer is echoed in the field after "up".
    EXPECT_EQ(said(), (Lines{"main", "down", "up x", "down", "main again"}));
}

// ENDING in SUB.SYS stops the whole script, the rest of MAIN.SYS included, while proceed stays
// true.
TEST_F(ScriptFlowTest, EndStopsTheScriptAndThePassGoesOn) {
    files.files["MAIN.SYS"] = "INCLUD SUB.SYS\nSAY not reached\n";
    files.files["SUB.SYS"] = "SAY sub\nENDING\nSAY not reached\n";
    run("MAIN.SYS");
    EXPECT_EQ(said(), (Lines{"sub"}));
    EXPECT_TRUE(callState.proceed);
    EXPECT_FALSE(callState.exitRequested);
}

TEST_F(ScriptFlowTest, ExitEndsThePassAndTheProgram) {
    files.files["MAIN.SYS"] = "SAY bye\nEXIT\nSAY not reached\n";
    run("MAIN.SYS");
    EXPECT_EQ(said(), (Lines{"bye"}));
    EXPECT_TRUE(callState.exitRequested);
    EXPECT_FALSE(callState.proceed);
}

// GOTO ?3 jumps to the label that was typed. The answer is not held, so HOLD ! holds the empty
// value. The echo "cis" shares the row of the SAY line.
TEST_F(ScriptFlowTest, MenuQuestionJumpsToTheTypedLabel) {
    files.files["MAIN.SYS"] =
        "SAY |CIS| CompuServe\nGOTO ?3\n"
        "LABEL MCI\nSAY mci\nEND\n"
        "LABEL CIS\nHOLD !\nSAY cis\nEND\n";
    keys.script("cis\r");
    run("MAIN.SYS");
    EXPECT_TRUE(callState.menuAsked);
    EXPECT_TRUE(callState.proceed);
    EXPECT_EQ(said(), (Lines{"CIS CompuServe cis", "cis"}));
    EXPECT_EQ(controlFile.held.str(), "") << "nothing was held, so ! gave the empty value";
}

// HOLD ? stores the answer in capitals. IF CIS matches CISX by prefix, SAY ! shows the held value,
// and GOTO ! jumps to LABEL CISX.
TEST_F(ScriptFlowTest, HeldAnswerIsTestedAndSubstituted) {
    files.files["MAIN.SYS"] = "HOLD ?\nIF CIS\nSAY !\nENDIF\nGOTO !\nLABEL CISX\nSAY found\n";
    keys.script("cisx\r");
    run("MAIN.SYS");
    EXPECT_EQ(controlFile.held.str(), "CISX");
    EXPECT_EQ(said(), (Lines{"cisx", "CISX", "found"}));
}

struct StopKeyCase {
    const char* name;
    KeyCode key;
    bool proceed;
    bool exitRequested;
    bool otherRequested;
};

// Each case presses a stop key at the NUMBER ? prompt in SUB.SYS, after two characters are typed.
class QuestionKeyTest : public ScriptFixture, public ::testing::WithParamInterface<StopKeyCase> {};

// The stop key ends the script before NUMBER executes, so phoneNumber stays empty and HOLD after
// never replaces BEFORE. Esc and F10 request exit and clear otherRequested; F5 leaves proceed and
// otherRequested set.
TEST_P(QuestionKeyTest, StopsTheScriptWithoutExecutingTheStatement) {
    files.files["MAIN.SYS"] = "HOLD before\nINCLUD SUB.SYS\nSAY not reached\n";
    files.files["SUB.SYS"] = "NUMBER ?\nHOLD after\nSAY not reached\n";
    // Set beforehand so that clearing it by Esc or F10 can be seen.
    callState.otherRequested = true;
    keys.script({'a', 'b', GetParam().key});
    run("MAIN.SYS");
    EXPECT_EQ(settings.phoneNumber.str(), "") << "the statement asking was not executed";
    EXPECT_EQ(controlFile.held.str(), "BEFORE");
    EXPECT_EQ(said(), (Lines{"ab"})) << "only the echo of what was typed";
    EXPECT_EQ(callState.proceed, GetParam().proceed);
    EXPECT_EQ(callState.exitRequested, GetParam().exitRequested);
    EXPECT_EQ(callState.otherRequested, GetParam().otherRequested);
    EXPECT_TRUE(callState.menuAsked);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, QuestionKeyTest,
    ::testing::Values(StopKeyCase{"Esc", KEY_ESC, false, true, false},
                      StopKeyCase{"F10", KEY_F10, false, true, false},
                      StopKeyCase{"F5Other", KEY_F5, true, false, true}),
    [](const ::testing::TestParamInfo<StopKeyCase>& info) { return std::string(info.param.name); });

// Enter alone stores an empty answer in place of the held X, so the empty IF is true.
TEST_F(ScriptFlowTest, EnterAloneGivesAnEmptyValue) {
    files.files["MAIN.SYS"] = "HOLD x\nHOLD ?5\nIF\nSAY empty answer\nENDIF\n";
    keys.script({KEY_ENTER});
    run("MAIN.SYS");
    EXPECT_EQ(said(), (Lines{"empty answer"}));
    EXPECT_TRUE(callState.proceed);
}

// With room for three characters, a, b and c fill the field. d, e and f each overwrite the last
// place, and f is left there.
TEST_F(ScriptFlowTest, QuestionWidthComesFromTheDigits) {
    files.files["MAIN.SYS"] = "HOLD ?3\n";
    keys.script("abcdef\r");
    run("MAIN.SYS");
    EXPECT_EQ(controlFile.held.str(), "ABF") << "a full three-character field keeps overwriting its last character";
}

// Esc stops a loop that asks nothing. The status line reads "Canceled", and F1, typed after the
// Esc, is still queued.
TEST_F(ScriptFlowTest, EscEndsAScriptThatLoopsWithoutAQuestion) {
    files.files["MAIN.SYS"] = "SAY looping\nLABEL A\nHOLD A\nGOTO A\n";
    keys.script({'x', KEY_ESC, KEY_F1});
    run("MAIN.SYS");
    EXPECT_NE(video.text(2).find("looping"), std::string::npos) << "the screen was shown while the script ran";
    EXPECT_FALSE(callState.proceed) << "no call follows";
    EXPECT_FALSE(callState.exitRequested) << "the pass ends, not the program";
    flushScreen();
    EXPECT_EQ(trimmed(video.text(0)), "Canceled");
    EXPECT_EQ(getKey(), KEY_F1) << "keys typed after the Esc stay";
}

// While online, Esc still ends the loop, but proceed stays true and the status line keeps what was
// shown before.
TEST_F(ScriptFlowTest, EscLeavesTheUserWithTheCallOfALoopingScript) {
    files.files["MAIN.SYS"] = "LABEL A\nGOTO A\n";
    callState.online = true;
    showStatus("the call");
    keys.script({KEY_ESC});
    run("MAIN.SYS");
    EXPECT_TRUE(callState.proceed) << "the online session follows";
    flushScreen();
    EXPECT_EQ(trimmed(video.text(0)), "the call");
}

// The keys are typed before the 1000 HOLD statements run and are still there when the question
// finally reads them.
TEST_F(ScriptFlowTest, KeysTypedWhileALongScriptRunsReachItsQuestion) {
    std::string script;
    for (int i = 0; i < 1000; ++i) script += "HOLD X\n";
    files.files["MAIN.SYS"] = script + "HOLD ?3\n";
    keys.script("cis\r");
    run("MAIN.SYS");
    EXPECT_EQ(controlFile.held.str(), "CIS");
    EXPECT_TRUE(callState.proceed);
}

// After a long SAY line a question's field moves left, so that what is
// typed stays in it.
TEST_F(ScriptFlowTest, AQuestionFarRightKeepsItsField) {
    // Each case holds the question, the typed keys, the expected held value and the column where
    // the field starts. Both widths end their field at the same column: 59 + 10 and 66 + 3 both
    // give 69.
    struct Case {
        const char* question;
        const char* typed;
        const char* held;
        int fieldStart;
    };
    const Case cases[] = {
        {"HOLD ?", "cisco\r", "CISCO", 59},
        {"HOLD ?", "abcdefghijkl\r", "ABCDEFGHIL", 59},  // ten places, the last overwritten
        {"HOLD ?3", "cisco\r", "CIO", 66},
        {"HOLD ?20", "abcdefghijklmnop\r", "ABCDEFGHIJKLMNOP", 59},  // shows ten, scrolls
    };
    // Each pass clears the text area, resets the cursor and drops the wait hook, so one case's
    // rows and field position cannot leak into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        files.files["MAIN.SYS"] = "SAY " + std::string(72, 'x') + "\n" + c.question + "\n";
        keys.script(c.typed);
        int fieldStart = -1;
        // Only the first wait is recorded, which is when the cursor stands at the start of the
        // field.
        keys.onWait = [&](int) {
            if (fieldStart < 0) fieldStart = video.cursorColumn();
        };
        keys.keyWaitingAfter(1);
        run("MAIN.SYS");
        EXPECT_EQ(controlFile.held.str(), c.held);
        EXPECT_EQ(fieldStart, c.fieldStart);
        keys.onWait = nullptr;
        clearArea();
        moveCursor(screen.regionTop, 0);
    }
}

// The SAY text starts at column 4, and the bars take no cells. "CIS" is highlighted in columns
// 4-6, and column 9 has the same plain attribute as column 3.
TEST_F(ScriptFlowTest, SayHighlightsBetweenBarsFromColumnFour) {
    files.files["MAIN.SYS"] = "SAY   |CIS|  CompuServe\n";
    run("MAIN.SYS");
    flushScreen();
    const std::string row = video.text(2);
    EXPECT_EQ(row.substr(0, 20), "    CIS  CompuServe ");
    EXPECT_EQ(video.attribute(2, 4), attributes.slot[ATTR_HIGHLIGHT]);
    EXPECT_EQ(video.attribute(2, 6), attributes.slot[ATTR_HIGHLIGHT]);
    EXPECT_NE(video.attribute(2, 9), attributes.slot[ATTR_HIGHLIGHT]);
    EXPECT_EQ(video.attribute(2, 9), video.attribute(2, 3)) << "plain text after the second bar";
}

// CLS blanks the text area and replaces "something else" with the title. The next SAY starts again
// on row 2, column 4.
TEST_F(ScriptFlowTest, ClsClearsTheTextAreaAndShowsTheTitle) {
    files.files["MAIN.SYS"] = "SAY old\nCLS\nSAY new\n";
    showStatus("something else");
    run("MAIN.SYS");
    EXPECT_EQ(said(), (Lines{"new"}));
    EXPECT_EQ(trimmed(video.text(0)), "Linkwell");
    EXPECT_EQ(video.text(2).substr(0, 7), "    new") << "the text starts again at the top";
}

// With goingBackOnline set, CLS puts "Going back online" on the status line instead of the title.
TEST_F(ScriptFlowTest, ClsOffLineAfterF8ShowsGoingBackOnline) {
    files.files["MAIN.SYS"] = "CLS\n";
    callState.goingBackOnline = true;
    run("MAIN.SYS");
    flushScreen();
    EXPECT_EQ(trimmed(video.text(0)), "Going back online");
}

}  // namespace
