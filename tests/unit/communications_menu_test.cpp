/*
 * Tests the communications menu's control-file chooser (chooseTelFile) and openControlFile. Each
 * test queues keystrokes with user.press, runs the chooser and then checks what it left behind:
 * the .TEL files created, the questions asked, the script loaded, controlFilePath, and the
 * callState flags. Most tests run on the fixture's in-memory file device. The last few use
 * PosixFiles in a throwaway working directory so that real modes, spellings, links and pipes can
 * be checked. A test that swaps the video or file device sets back the fixture's own device before
 * it ends, because later tests share those devices.
 */
#include "modem/pass_reset.h"
#include "script/communications_menu.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "chooser_fixture.h"
#include "console/keyboard.h"
#include "host/posix_files.h"
#include "script/script_runner.h"

namespace fs = std::filesystem;

namespace {

using Texts = std::vector<std::string>;

// Keeps the status line of every frame that reaches the display.
class StatusRecorder : public FakeVideo {
public:
    // Row 0 is the status line. Recording it for each frame keeps short-lived statuses, such as
    // "Canceled", that a later frame overwrites.
    void present(const Cell* cells, int cursorRow, int cursorColumn) override {
        FakeVideo::present(cells, cursorRow, cursorColumn);
        std::string row = text(0);
        // On an all-blank row, find_first_not_of returns npos and the whole row is erased;
        // find_last_not_of then also gives npos, and npos + 1 wraps to 0, so the second erase is
        // harmless.
        row.erase(0, row.find_first_not_of(' '));
        row.erase(row.find_last_not_of(' ') + 1);
        statuses.push_back(row);
    }
    Texts statuses;
};

// A fresh working directory, left again (and removed) however the test ends.
struct WorkingDirectory {
    // Member initialisers run before the constructor body, so the directory the test started in is
    // captured before it is changed.
    fs::path previous = fs::current_path();
    // A random suffix keeps runs that happen at the same time from sharing one directory.
    fs::path root = fs::temp_directory_path() / ("lw-tel-" + std::to_string(std::random_device()()));
    WorkingDirectory() {
        fs::create_directories(root);
        fs::current_path(root);
    }
    // Moves back out of the directory first, so that the directory being removed is not the
    // current one.
    ~WorkingDirectory() {
        fs::current_path(previous);
        fs::remove_all(root);
    }
    void write(const std::string& name, const std::string& content) const {
        // Written in binary so that "\r\n" line ends reach the disk unchanged.
        std::ofstream(root / name, std::ios::binary) << content;
    }
};

class CommunicationsMenuTest : public ChooserFixture {
protected:
    // Resets what one loop case leaves behind: the loaded script, settings, call state, recorded
    // rows and the list of created files. Any file contents already put in files.files are kept.
    void startAgain() {
        stop(controlFile);
        settings = SessionSettings{};
        callState = CallState{};
        user.shownRows.clear();
        files.created.clear();
    }

    // The non-blank rows of the text area as they are now.
    Texts textArea() {
        Texts rows;
        for (int row = 1; row <= 23; ++row)
            if (std::string text = trimmed(user.rowNow(row)); !text.empty()) rows.push_back(text);
        return rows;
    }

    // Searches every screen shown, because the chooser redraws, and a line may appear on only one
    // of the frames.
    bool anyScreen(int row, std::string_view text) const {
        for (const Shown& shown : screensShown())
            if (shown[row].find(text) != std::string::npos) return true;
        return false;
    }
};

// Typed case and extension do not matter: "MCI.DAT", "mci" and "Mci.Tel" all resolve to MCI.TEL.
// An existing file is loaded at once with no questions, and savedControlPath keeps the main
// control file for the next pass.
TEST_F(CommunicationsMenuTest, ExistingTelFileRunsAtOnceWithoutQuestions) {
    for (const char* typed : {"MCI.DAT\r", "mci\r", "Mci.Tel\r"}) {
        SCOPED_TRACE(typed);
        startAgain();
        files.files["MCI.TEL"] = "SAY Calling MCI\r\n";
        user.press(typed);

        ASSERT_TRUE(chooseTelFile());
        EXPECT_EQ(loadedScript(), "MCI.TEL");
        EXPECT_EQ(settings.controlFilePath, "MCI.TEL");
        EXPECT_EQ(settings.savedControlPath, "LINKWELL.SYS");
        EXPECT_TRUE(files.created.empty());
        EXPECT_TRUE(asked().empty());
        EXPECT_FALSE(callState.exitRequested);
        EXPECT_EQ(trimmed(user.rowNow(0)), "Linkwell");
        EXPECT_EQ(textArea(), Texts{}) << "the list and the window are cleared away";

        runScript();
        EXPECT_EQ(textArea(), Texts{"Calling MCI"});
    }
}

// A new name skips the filename question. The first answer becomes the file's "NUMBER  " line. The
// Esc at "Service name:" still keeps the file and loads it.
TEST_F(CommunicationsMenuTest, NewNameIsCreatedAndAskedForWithoutTheNameQuestion) {
    user.press("ibm\r555-0100\r\x1B");
    ASSERT_TRUE(chooseTelFile());
    EXPECT_EQ(files.created, Texts{"IBM.TEL"});
    EXPECT_EQ(files.files["IBM.TEL"], "NUMBER  555-0100\r\n");
    EXPECT_EQ(asked(), (Texts{"Phone number to dial:", "Service name:"}));
    EXPECT_EQ(loadedScript(), "IBM.TEL");
    EXPECT_EQ(trimmed(user.rowNow(0)), "Linkwell");
}

// Enter on an empty field asks for the name before the phone number.
TEST_F(CommunicationsMenuTest, EnterAloneAsksForTheNameFirst) {
    user.press("\rmci\r555\r\x1B");
    ASSERT_TRUE(chooseTelFile());
    EXPECT_EQ(asked(), (Texts{"Filename (Linkwell adds .tel extension):", "Phone number to dial:", "Service name:"}));
    EXPECT_EQ(files.created, Texts{"MCI.TEL"});
    EXPECT_EQ(files.files["MCI.TEL"], "NUMBER  555\r\n");
    EXPECT_EQ(loadedScript(), "MCI.TEL");
}

// Esc at the phone number, an empty phone number, and Esc at the filename each end the pass. No
// file is left and the program does not exit.
TEST_F(CommunicationsMenuTest, GivingUpTheQuestionsEndsThePassButNotTheProgram) {
    struct Case {
        const char* what;
        const char* typed;
    };
    const Case cases[] = {
        {"no number for a new name", "ibm\r\x1B"},
        {"no number after the name question", "\ribm\r\r"},
        {"no name", "\r\x1B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startAgain();
        user.press(c.typed);
        EXPECT_FALSE(chooseTelFile());
        EXPECT_FALSE(callState.exitRequested);
        EXPECT_EQ(files.files.count("IBM.TEL"), 0u);
        EXPECT_EQ(loadedScript(), "");
        EXPECT_EQ(trimmed(user.rowNow(0)), "Linkwell");
    }
}

TEST_F(CommunicationsMenuTest, EscOrF10LeavesTheProgram) {
    // An 'x' is typed first, so the key ends a field that is not empty.
    for (std::uint8_t key : {KEY_ESC, KEY_F10}) {
        SCOPED_TRACE(static_cast<int>(key));
        startAgain();
        StatusRecorder recorder;
        setVideoDevice(&recorder);
        user.press({'x', key});

        EXPECT_FALSE(chooseTelFile());
        // Pushes the last frame to the recorder; without this the restored "Linkwell" status might
        // not be recorded yet.
        flushScreen();
        EXPECT_TRUE(callState.exitRequested);
        EXPECT_EQ(loadedScript(), "");
        const Texts& statuses = recorder.statuses;
        const auto canceled = std::find(statuses.begin(), statuses.end(), "Canceled");
        ASSERT_NE(canceled, statuses.end());
        EXPECT_EQ(statuses.back(), "Linkwell");
        // The recorder is local to the loop body, so the display must not keep pointing at it.
        setVideoDevice(&user.video);
    }
}

// Matches are laid out in 16-column slots, five to a row, starting at row 8; the sixth name wraps
// to row 9. The key line offers Help, Go online and Exit, but not Other.
TEST_F(CommunicationsMenuTest, ChooserListsTheTelFilesUnderItsWindow) {
    files.matches["*.TEL"] = {"A.TEL", "BB.TEL", "CCC.TEL", "DDDDDDDD.TEL", "E.TEL", "F.TEL", "G.TEL"};
    user.press("\x1B");
    EXPECT_FALSE(chooseTelFile());

    const Shown shown = screensShown().at(0);
    EXPECT_NE(shown[0].find("Choose/Create Control File"), std::string::npos);
    const Texts lines = {
        "Type the name of a control file to use for dialing, or press",
        "\x11\xC4\xD9 to create a new one.",
        "You don't need to include an extension. Linkwell adds the \".tel\"",
        "extension for you: ",
    };
    for (std::size_t line = 0; line < lines.size(); ++line)
        EXPECT_EQ(shown[2 + line].substr(5, lines[line].size()), lines[line]);
    EXPECT_EQ(shown[8].substr(0, 76),
              "A.TEL           BB.TEL          CCC.TEL         DDDDDDDD.TEL    E.TEL       ");
    EXPECT_EQ(trimmed(shown[9]), "F.TEL           G.TEL");
    EXPECT_NE(shown[24].find("Help"), std::string::npos);
    EXPECT_NE(shown[24].find("Go online"), std::string::npos);
    EXPECT_NE(shown[24].find("Exit"), std::string::npos);
    EXPECT_EQ(shown[24].find("Other"), std::string::npos);
}

// In a host launch the wildcard search, the new file and the loaded script are all in the host
// directory, while the list shows only the bare name.
TEST_F(CommunicationsMenuTest, HostLaunchedChooserListsAndMakesFilesInTheHostDirectory) {
    hostLaunch("C:\\WP\\");
    files.matches["C:\\WP\\*.TEL"] = {"HOSTED.TEL"};
    user.press("mci\r5\r\x1B");
    ASSERT_TRUE(chooseTelFile());
    EXPECT_EQ(trimmed(screensShown().at(0)[8]), "HOSTED.TEL");
    EXPECT_EQ(files.created, Texts{"C:\\WP\\MCI.TEL"});
    EXPECT_EQ(loadedScript(), "C:\\WP\\MCI.TEL");
}

// F8 sets goingBackOnline, shows the notice on row 3 and then asks the field again under the
// "Going back online" status. The search looks for a frame showing both the new status and the
// typed "c".
TEST_F(CommunicationsMenuTest, F8NotesTheReturnToTheCallAndAsksAgain) {
    files.files["CIS.TEL"] = "";
    user.press({KEY_F8});
    user.press("cis\r");
    ASSERT_TRUE(chooseTelFile());
    EXPECT_TRUE(callState.goingBackOnline);
    EXPECT_TRUE(anyScreen(3, "       Ready to go back online.  Continue with selection."));
    bool statusShown = false;
    for (const Shown& shown : screensShown())
        if (trimmed(shown[0]) == "Going back online" && shown[5].find("for you: c ") != std::string::npos)
            statusShown = true;
    EXPECT_TRUE(statusShown) << "the field is asked again under the going-back-online status";
    EXPECT_EQ(loadedScript(), "CIS.TEL");
}

// After the help screens are left, the field is asked again with its text upper-cased, so both
// "cis" and "CIS" appear on row 5.
TEST_F(CommunicationsMenuTest, F1ShowsHelpAndAsksAgainWithTheTextUpperCased) {
    files.files["CIS.TEL"] = "";
    user.press("cis");
    user.press({KEY_F1, KEY_SPACE, KEY_ESC, KEY_ENTER});
    ASSERT_TRUE(chooseTelFile());
    EXPECT_TRUE(user.wasShown("Using Linkwell"));
    EXPECT_TRUE(user.wasShown("Communications Menu Function Keys"));
    EXPECT_TRUE(anyScreen(5, "extension for you: cis"));
    EXPECT_TRUE(anyScreen(5, "extension for you: CIS"));
    EXPECT_EQ(loadedScript(), "CIS.TEL");
}

TEST_F(CommunicationsMenuTest, NameThatCannotBeMadeAsksAgain) {
    struct Case {
        const char* typed;
        bool createFails;
    };
    // A failed create and a wildcard name both lead to the field being asked again. The queued Esc
    // is read by that second asking and exits the program, which shows that the name was asked
    // again.
    for (const Case& c : {Case{"new\r", true}, Case{"n*w\r", false}}) {
        SCOPED_TRACE(c.typed);
        startAgain();
        files.createFails = c.createFails;
        user.press(c.typed);
        user.press({KEY_ESC});
        EXPECT_FALSE(chooseTelFile());
        EXPECT_TRUE(files.created.empty());
        EXPECT_TRUE(callState.exitRequested) << "the Esc was read by the field asked again";
        EXPECT_TRUE(asked().empty());
    }
}

// The control file is found in the current directory, along PATH, or at \QP5\; in a host launch it
// is found in the host directory or along LWPATH. pathAfter shows that controlFilePath keeps its
// plain or host-directory form even when the file is found elsewhere.
TEST_F(CommunicationsMenuTest, ControlFileIsOpenedWhereverItIsFound) {
    struct Case {
        const char* what;
        bool hostLaunched;
        const char* variable;
        const char* value;
        const char* where;
        const char* pathAfter;
    };
    const Case cases[] = {
        {"current directory", false, "PATH", "", "LINKWELL.SYS", "LINKWELL.SYS"},
        {"along PATH", false, "PATH", "C:\\BIN;D:\\LW", "D:\\LW\\LINKWELL.SYS", "LINKWELL.SYS"},
        {"installed directory", false, "PATH", "", "\\QP5\\LINKWELL.SYS", "LINKWELL.SYS"},
        {"host directory", true, "LWPATH", "", "C:\\WP\\LINKWELL.SYS", "C:\\WP\\LINKWELL.SYS"},
        {"along LWPATH when not in the host directory", true, "LWPATH", "D:\\LW", "D:\\LW\\LINKWELL.SYS",
         "LINKWELL.SYS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startAgain();
        // Clears any host launch left from an earlier case before this case decides whether it has
        // one.
        startupOptions = StartupOptions{};
        setFileSearchVariables({"PATH"}, false);
        if (c.hostLaunched) hostLaunch("C:\\WP\\");
        // Leaves exactly one copy of the control file and one search variable, so the location
        // where it was found is unambiguous.
        files.files.clear();
        files.variables.clear();
        files.variables[c.variable] = c.value;
        files.files[c.where] = "SAY menu\r\n";
        settings.controlFilePath = c.hostLaunched ? "C:\\WP\\LINKWELL.SYS" : "LINKWELL.SYS";

        EXPECT_TRUE(openControlFile());
        EXPECT_TRUE(callState.proceed);
        EXPECT_EQ(loadedScript(), c.where);
        EXPECT_EQ(settings.controlFilePath, c.pathAfter);
        EXPECT_TRUE(user.shownRows.empty()) << "no chooser";
    }
}

// With no LINKWELL.SYS the chooser runs instead; there is then no main control file to save, so
// savedControlPath stays empty. Esc at the chooser clears proceed and requests exit.
TEST_F(CommunicationsMenuTest, WithoutControlFileTheChooserServesThePass) {
    files.files["MCI.TEL"] = "";
    user.press("mci\r");
    EXPECT_TRUE(openControlFile());
    EXPECT_TRUE(callState.proceed);
    EXPECT_EQ(loadedScript(), "MCI.TEL");
    EXPECT_EQ(settings.savedControlPath, "");

    startAgain();
    user.press("\x1B");
    EXPECT_FALSE(openControlFile());
    EXPECT_FALSE(callState.proceed);
    EXPECT_TRUE(callState.exitRequested);
    EXPECT_TRUE(user.wasShown("Choose/Create Control File"));
}

// Once the .TEL pass is over, resetPassDefaults followed by openControlFile loads the main control
// file again, taking its host-directory path.
TEST_F(CommunicationsMenuTest, NextPassOpensTheMainControlFileAgain) {
    hostLaunch("C:\\WP\\");
    settings.controlFilePath = "C:\\WP\\LINKWELL.SYS";
    files.files["C:\\WP\\LINKWELL.SYS"] = "";
    files.files["C:\\WP\\MCI.TEL"] = "";
    user.press("mci\r");
    ASSERT_TRUE(chooseTelFile());
    EXPECT_EQ(loadedScript(), "C:\\WP\\MCI.TEL");
    stop(controlFile);

    resetPassDefaults();
    EXPECT_TRUE(openControlFile());
    EXPECT_EQ(loadedScript(), "C:\\WP\\LINKWELL.SYS");
}

// .TEL files hold a password in the clear: only their owner may read them.
TEST_F(CommunicationsMenuTest, TelFilesOnDiskAreForTheirOwnerOnly) {
    // The process is now in root, so files named without a directory land in root rather than in
    // the data directory given to PosixFiles.
    WorkingDirectory directory;
    const fs::path& root = directory.root;
    PosixFiles disk((root / "data").string());
    setFileDevice(&disk);

    struct Case {
        const char* typed;
        const char* file;
    };
    for (const Case& c : {Case{"secret\r555\r\x1B", "SECRET.TEL"}, Case{"\rhidden\r555\r\x1B", "HIDDEN.TEL"}}) {
        SCOPED_TRACE(c.file);
        startAgain();
        user.press(c.typed);
        ASSERT_TRUE(chooseTelFile());
        stop(controlFile);
        struct stat status {};
        ASSERT_EQ(::stat((root / c.file).c_str(), &status), 0);
        // Only the permission bits are compared; 0600 means read and write for the owner and
        // nothing for anyone else.
        EXPECT_EQ(status.st_mode & 0777, 0600u);
        std::ifstream in(root / c.file, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "NUMBER  555\r\n");
    }

    // Sets back the fixture's in-memory device, since the disk object is local to this test.
    setFileDevice(&files);
}

// With two spellings of one name on disk, the one typed exactly as the list
// shows it is chosen; any other spelling finds the upper-case file.
TEST_F(CommunicationsMenuTest, AnExactSpellingOnDiskWins) {
    WorkingDirectory directory;
    directory.write("mci.tel", "SAY lower\r\n");
    directory.write("MCI.TEL", "SAY upper\r\n");
    PosixFiles disk((directory.root / "data").string());
    setFileDevice(&disk);

    struct Case {
        const char* typed;
        const char* said;
    };
    // Only an exact match with "mci.tel" picks the lower-case file; "mci" and "Mci.Tel" fall back
    // to the upper-case spelling.
    for (const Case& c : {Case{"mci.tel\r", "lower"}, Case{"MCI.TEL\r", "upper"}, Case{"mci\r", "upper"},
                          Case{"Mci.Tel\r", "upper"}}) {
        SCOPED_TRACE(c.typed);
        startAgain();
        user.press(c.typed);
        ASSERT_TRUE(chooseTelFile());
        runScript();
        EXPECT_EQ(textArea(), Texts{c.said});
    }
    setFileDevice(&files);
}

// A link where the new file would go, a pipe or a device under the name:
// nothing is read from it or written through it, and the name is asked again.
TEST_F(CommunicationsMenuTest, WhatIsNotAnOrdinaryFileIsNeitherUsedNorReplaced) {
    WorkingDirectory directory;
    // The link's target does not exist. If anything were written through the link, stolen.txt
    // would appear, which the check at the end looks for.
    fs::create_symlink(directory.root / "stolen.txt", directory.root / "LINK.TEL");
    ASSERT_EQ(::mkfifo((directory.root / "PIPE.TEL").c_str(), 0600), 0);
    fs::create_directories(directory.root / "DIR.TEL");
    PosixFiles disk((directory.root / "data").string());
    setFileDevice(&disk);

    // Each name is refused and asked again, so the queued Esc ends the program without any
    // question being asked.
    for (const char* typed : {"link\r", "pipe\r", "dir\r"}) {
        SCOPED_TRACE(typed);
        startAgain();
        user.press(typed);
        user.press({KEY_ESC});
        EXPECT_FALSE(chooseTelFile());
        EXPECT_TRUE(callState.exitRequested) << "the Esc was read by the field asked again";
        EXPECT_TRUE(asked().empty()) << "no questions";
    }
    EXPECT_FALSE(fs::exists(directory.root / "stolen.txt"));
    // Opening the pipe for reading would block; it is checked to be still a pipe, neither replaced
    // nor removed.
    EXPECT_TRUE(fs::is_fifo(directory.root / "PIPE.TEL"));
    setFileDevice(&files);
}

// A full disk while the questions are answered: the user is told, the file
// is gone and the pass ends as when no number is given.
TEST_F(CommunicationsMenuTest, AFullDiskLeavesNoTelFile) {
    // Both routes are covered: a new name typed at once, and Enter followed by the name question.
    for (const char* typed : {"ibm\r555\r\x1B", "\ribm\r555\r\x1B"}) {
        SCOPED_TRACE(typed);
        startAgain();
        // Four bytes is less than the "NUMBER  555\r\n" line, so the write cannot complete.
        files.diskFree = 4;
        user.press(typed);
        EXPECT_FALSE(chooseTelFile());
        EXPECT_FALSE(callState.exitRequested);
        EXPECT_EQ(files.files.count("IBM.TEL"), 0u);
        EXPECT_EQ(loadedScript(), "");
        EXPECT_TRUE(wasTold("Unable to create file IBM.TEL"));
    }
    // Sets the free-space figure back after the loop, since the fixture's device is shared by
    // later tests.
    files.diskFree = -1;
}

}  // namespace
