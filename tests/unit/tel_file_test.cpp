/*
 * Exercises creation of a dialing file through the chooser fixture's fake keyboard, fake file
 * system and settings. Keys are queued with user.press, createTelFile asks its questions and
 * writes one keyword line per answer, and the tests inspect the written bytes, the prompts asked
 * and the screens shown. finishTelFile and the name converter toTelFileName are also tested on
 * their own. Every failing path must leave no file and no open handle behind.
 */
#include "script/tel_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chooser_fixture.h"
#include "console/keyboard.h"

namespace {

using Texts = std::vector<std::string>;

class TelFileTest : public ChooserFixture {
protected:
    // Answers the questions for a file the chooser has already created.
    bool answer(const std::string& typed) {
        // The control-file path is what the notices name, as in the expected "Unable to create
        // file NEW.TEL".
        settings.controlFilePath = "NEW.TEL";
        // A NEW.TEL left by an earlier case is removed first, so each case's written text stands
        // alone.
        files.files.erase("NEW.TEL");
        file = files.create("NEW.TEL", true);
        user.press(typed);
        // Passing false skips the filename question. On failure the handle is expected to come
        // back as NO_FILE with the file already gone, so only a made file is closed here.
        const bool made = createTelFile(false, file);
        if (made) files.close(file);
        return made;
    }

    // Handle of the file under test; createTelFile may reset it to NO_FILE when it gives up.
    FileHandle file = NO_FILE;
};

// One scripted session: a label for the trace, the keys typed (\r is Enter, \x1B is Esc, \b
// erases) and the exact file text expected, CRLF endings included.
struct AnswerCase {
    const char* what;
    std::string typed;
    std::string written;
};

// Keywords are padded to eight columns. Enter alone writes nothing except at baud and port, whose
// defaults 1200 and Com1 are written. Esc ends the questions and drops the answer it was pressed
// at, so a baud of 300 typed before Esc at the port is kept while the port is not. A network is
// written even without a host.
TEST_F(TelFileTest, EachAnswerBecomesOneLineInQuestionOrder) {
    const AnswerCase cases[] = {
        {"number, then Esc", "555-1234\r\x1B", "NUMBER  555-1234\r\n"},
        {"every question answered, case kept", "1-800-555-0100\rMy Host\rjoe\rSeCrEt\r2400\rCom2\rTymnet\rMHX01\r",
         "NUMBER  1-800-555-0100\r\n"
         "SERVIC  My Host\r\n"
         "USER    joe\r\n"
         "PASSW   SeCrEt\r\n"
         "BAUD    2400\r\n"
         "PORT    Com2\r\n"
         "NETWOR  Tymnet\r\n"
         "HOST    MHX01\r\n"},
        {"Enter alone everywhere", "5551234\r\r\r\r\r\r\r\r", "NUMBER  5551234\r\nBAUD    1200\r\nPORT    Com1\r\n"},
        {"Esc at the baud rate", "9\rCIS\rjoe\r\r\x1B", "NUMBER  9\r\nSERVIC  CIS\r\nUSER    joe\r\n"},
        {"Esc at the port", "9\r\r\r\r300\r\x1B", "NUMBER  9\r\nBAUD    300\r\n"},
        {"baud typed and erased", "9\r\r\r\r3\b\r\x1B", "NUMBER  9\r\nBAUD    1200\r\n"},
        {"network but no host", "9\r\r\r\r\r\rUninet\r\r", "NUMBER  9\r\nBAUD    1200\r\nPORT    Com1\r\nNETWOR  Uninet\r\n"},
        {"Esc at the host", "9\r\r\r\r\r\r\rHOSTX\x1B", "NUMBER  9\r\nBAUD    1200\r\nPORT    Com1\r\n"},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(answer(c.typed));
        EXPECT_EQ(files.files["NEW.TEL"], c.written);
        // Unread keys would feed the next case, so they are cleared even after this check fails.
        EXPECT_TRUE(user.pending.empty()) << "keys left unread";
        user.pending.clear();
    }
}

TEST_F(TelFileTest, QuestionsComeInOrderWithoutTheNameQuestion) {
    EXPECT_TRUE(answer("9\r\r\r\r\r\r\r\r"));
    // asked() lists the prompt texts in the order shown; the filename prompt is absent because
    // answer passes false.
    EXPECT_EQ(asked(), (Texts{"Phone number to dial:", "Service name:", "User ID:", "Password:",
                              "Baud rate (300 1200 2400 4800 9600):", "Serial Port (Com1, Com2):",
                              "Network (Tymnet, Telenet, Uninet, Enter=none):", "HostID (tells network who to call):"}));
    // The defaults stand in their fields.
    EXPECT_NE(messageText(screenWhileAsking("Baud rate")).find("): 1200"), std::string::npos);
    EXPECT_NE(messageText(screenWhileAsking("Serial Port")).find("): Com1"), std::string::npos);
}

// Row 0 is the status line: a creation notice on the first question, then a hint about skipping on
// the later ones. Row 6 lists the known service names only while the service question is open and
// is blank again at the user question.
TEST_F(TelFileTest, StatusLineAndServiceNamesGuideTheAnswers) {
    EXPECT_TRUE(answer("9\rCIS\r\x1B"));
    const Shown number = screenWhileAsking("Phone number");
    EXPECT_EQ(trimmed(number[0]), "Creating a file to save dialing information");

    const Shown service = screenWhileAsking("Service name");
    EXPECT_EQ(trimmed(service[0]), "Press \x11\xC4\xC4\xD9 to skip this question, Esc to skip the rest");
    EXPECT_EQ(service[6].substr(0, 61), "     CIS, ESL, ITT, MCI, OAG, ONT, RCA, SOU, or create a name");

    const Shown user = screenWhileAsking("User ID");
    EXPECT_EQ(trimmed(user[6]), "");
    EXPECT_EQ(trimmed(user[0]), trimmed(service[0]));
}

// With no phone number, whether Enter or Esc ends it, createTelFile returns false, sets the handle
// to NO_FILE, deletes NEW.TEL, closes it and asks nothing further.
TEST_F(TelFileTest, NoNumberLeavesNoFileBehind) {
    const char* endings[] = {"\x1B", "\r"};
    for (const char* ending : endings) {
        SCOPED_TRACE(ending[0] == '\r' ? "Enter" : "Esc");
        EXPECT_FALSE(answer(ending));
        EXPECT_EQ(file, NO_FILE);
        EXPECT_EQ(files.files.count("NEW.TEL"), 0u);
        EXPECT_EQ(files.openCount(), 0);
        EXPECT_EQ(asked(), Texts{"Phone number to dial:"});
    }
}

// A full disk: whatever line fails to go on whole, the user is told and the
// file is gone, as when no number is given.
TEST_F(TelFileTest, ALineThatDoesNotFitLeavesNoFileBehind) {
    struct Case {
        long space;
        std::string typed;  // up to the line that does not fit, then Esc for the notice
    };
    // Line sizes give the limits: the number line is 18 bytes, the service line ends at byte 31,
    // the user line at 44, the password line at 60 and the default baud line at 74, so 40 bytes
    // hold two lines and 63 hold four.
    const Case cases[] = {
        {0, "555-1234\r\x1B"},
        {17, "555-1234\r\x1B"},                          // NUMBER needs 18 bytes
        {40, "555-1234\rMCI\rjoe\r\x1B"},               // USER reaches byte 44
        {63, "555-1234\rMCI\rjoe\rsecret\r\r\x1B"},      // BAUD, the default written
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.space);
        // diskFree bounds how many bytes the fake file system accepts for this case.
        files.diskFree = c.space;
        EXPECT_FALSE(answer(c.typed));
        EXPECT_EQ(file, NO_FILE);
        EXPECT_EQ(files.files.count("NEW.TEL"), 0u);
        EXPECT_EQ(files.openCount(), 0);
        EXPECT_TRUE(wasTold("Unable to create file NEW.TEL"));
        EXPECT_TRUE(user.pending.empty()) << "keys left unread";
        // Clearing the shown rows keeps one case's notice from satisfying the next case's wasTold
        // check.
        user.shownRows.clear();
    }
    files.diskFree = -1;
}

// finishTelFile is called on an open file with no questions asked; a failing close still gets the
// file deleted and the same notice shown, the Esc being there for the notice as in the disk-full
// cases.
TEST_F(TelFileTest, AFileThatFailsAtItsCloseIsRemovedToo) {
    settings.controlFilePath = "NEW.TEL";
    file = files.create("NEW.TEL", true);
    files.closeFails = true;
    user.press("\x1B");
    EXPECT_FALSE(finishTelFile(file));
    files.closeFails = false;
    EXPECT_EQ(files.files.count("NEW.TEL"), 0u);
    EXPECT_TRUE(wasTold("Unable to create file NEW.TEL"));
}

// One field to fill: its label, the answers that reach it, its keyword and how many characters it
// keeps.
struct CapacityCase {
    const char* question;
    std::string before;  // answers that reach the question
    std::string keyword;
    std::size_t capacity;
};

// A full field keeps its first characters and overwrites its last with each
// further key.
TEST_F(TelFileTest, AnswersAreCutToTheirFields) {
    const std::string typed = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const CapacityCase cases[] = {
        {"phone number", "", "NUMBER  ", 39},
        {"service", "9\r", "SERVIC  ", 39},
        {"user", "9\r\r", "USER    ", 31},
        {"password", "9\r\r\r", "PASSW   ", 31},
        {"baud", "9\r\r\r\r", "BAUD    ", 4},
        {"port", "9\r\r\r\r\r", "PORT    ", 4},
        {"network", "9\r\r\r\r\r\r", "NETWOR  ", 9},
        // Its field shows fewer and scrolls.
        {"host", "9\r\r\r\r\r\r\r", "HOST    ", 45},
    };
    for (const CapacityCase& c : cases) {
        SCOPED_TRACE(c.question);
        EXPECT_TRUE(answer(c.before + typed + "\r\x1B"));
        // For baud, with a capacity of 4, the 62 typed characters leave "ABC" plus the last key
        // "9", giving "ABC9".
        const std::string kept = typed.substr(0, c.capacity - 1) + typed.back();
        // "\r\n" is put in front so the first line matches the same whole-line pattern as the
        // others, and the trailing "\r\n" makes a longer answer fail.
        EXPECT_NE(("\r\n" + files.files["NEW.TEL"]).find("\r\n" + c.keyword + kept + "\r\n"), std::string::npos)
            << files.files["NEW.TEL"];
        user.pending.clear();
        files.files.erase("NEW.TEL");
    }
}

// With the name question on, the typed name gets upper case and the .TEL extension, is created,
// and becomes the control-file path; the returned handle is open and the caller closes it.
TEST_F(TelFileTest, NameQuestionComesFirstAndNamesTheFile) {
    user.press("mci\r555\r\x1B");
    FileHandle made = NO_FILE;
    ASSERT_TRUE(createTelFile(true, made));
    EXPECT_EQ(files.nameOf(made), "MCI.TEL");
    files.close(made);
    EXPECT_EQ(settings.controlFilePath, "MCI.TEL");
    EXPECT_EQ(files.files["MCI.TEL"], "NUMBER  555\r\n");
    EXPECT_EQ(asked(), (Texts{"Filename (Linkwell adds .tel extension):", "Phone number to dial:", "Service name:"}));
}

// A name whose .TEL form already exists is refused with a notice, dismissed by the Esc after it,
// and the name is asked again. The existing file keeps its text and only OAG.TEL is created.
TEST_F(TelFileTest, ExistingNameIsRefusedAndAskedAgain) {
    files.files["MCI.TEL"] = "NUMBER  1\r\n";
    user.press("mci.dat\r\x1B" "oag\r2\r\x1B");
    FileHandle made = NO_FILE;
    ASSERT_TRUE(createTelFile(true, made));
    files.close(made);
    EXPECT_EQ(files.files["MCI.TEL"], "NUMBER  1\r\n");
    EXPECT_EQ(files.files["OAG.TEL"], "NUMBER  2\r\n");
    EXPECT_EQ(files.created, (Texts{"OAG.TEL"}));
    EXPECT_EQ(asked(), (Texts{"Filename (Linkwell adds .tel extension):", "Already exists--use editor to modify",
                              "Filename (Linkwell adds .tel extension):", "Phone number to dial:", "Service name:"}));
    // The creation status is back for the second try.
    std::vector<Shown> screens = screensShown();
    bool noticeSeen = false;
    // Finds the first filename prompt after the notice and checks that the status row shows the
    // creation notice again.
    for (const Shown& shown : screens) {
        if (messageText(shown) == "Already exists--use editor to modify") noticeSeen = true;
        if (noticeSeen && messageText(shown).starts_with("Filename")) {
            EXPECT_EQ(trimmed(shown[0]), "Creating a file to save dialing information");
            break;
        }
    }
}

TEST_F(TelFileTest, GivingUpTheNameMakesNothing) {
    // Esc, F10, Enter on an empty name, or Esc after typing all give up the name. The handle is
    // seeded with 7 to show it is written back as NO_FILE, nothing is created and every key is
    // read.
    const std::vector<std::uint8_t> endings[] = {{KEY_ESC}, {KEY_F10}, {KEY_ENTER}, {'x', KEY_ESC}};
    for (const auto& keys : endings) {
        SCOPED_TRACE(static_cast<int>(keys.back()));
        user.pending.assign(keys.begin(), keys.end());
        FileHandle made = 7;
        EXPECT_FALSE(createTelFile(true, made));
        EXPECT_EQ(made, NO_FILE);
        EXPECT_TRUE(files.created.empty());
        EXPECT_TRUE(user.pending.empty());
    }
}

TEST_F(TelFileTest, NameThatCannotBeCreatedIsReported) {
    struct Case {
        const char* typed;
        bool createFails;
        const char* notice;
    };
    // A create refused by the file system names the converted NEW.TEL. A wildcard name is rejected
    // before any create and is named as typed, in upper case without an extension.
    const Case cases[] = {
        {"new\r\x1B", true, "Couldn't find file: NEW.TEL"},
        {"n*w\r\x1B", false, "Couldn't find file: N*W"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        files.createFails = c.createFails;
        user.press(c.typed);
        FileHandle made = NO_FILE;
        EXPECT_FALSE(createTelFile(true, made));
        EXPECT_EQ(made, NO_FILE);
        EXPECT_TRUE(files.created.empty());
        EXPECT_TRUE(wasTold(c.notice));
        user.shownRows.clear();
    }
}

// When host-launched, a bare name is created in the directory given to hostLaunch.
TEST_F(TelFileTest, HostLaunchedNamesGoToTheHostDirectory) {
    hostLaunch("C:\\HOST\\");
    user.press("mci\r5\r\x1B");
    FileHandle made = NO_FILE;
    ASSERT_TRUE(createTelFile(true, made));
    files.close(made);
    EXPECT_EQ(files.created, (Texts{"C:\\HOST\\MCI.TEL"}));
}

// toTelFileName trims blanks, upper-cases, replaces or adds the extension as .TEL and keeps any
// typed drive or directory. The host directory is put in front only when host-launched and the
// name has neither. Wildcards and an empty name make it return false.
TEST(TelFileName, TypedNamesBecomeTelNames) {
    struct Case {
        const char* typed;
        bool hostLaunched;
        const char* name;
    };
    const Case cases[] = {
        {"MCI.DAT", false, "MCI.TEL"},
        {"mci", false, "MCI.TEL"},
        {"mci.tel", false, "MCI.TEL"},
        {"  oag  ", false, "OAG.TEL"},
        {"C:\\DIAL\\CIS.X", false, "C:\\DIAL\\CIS.TEL"},
        {"..\\DIAL\\CIS", false, "..\\DIAL\\CIS.TEL"},
        {"A:SOU.TXT", false, "A:SOU.TEL"},
        {"MCI", true, "C:\\WP\\MCI.TEL"},
        {"DIAL\\MCI", true, "DIAL\\MCI.TEL"},
        {"A:MCI", true, "A:MCI.TEL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // startupOptions is global state that changes the result, so each case starts from the
        // default and the default is put back after the loop for the tests that follow.
        startupOptions = StartupOptions{};
        startupOptions.hostLaunched = c.hostLaunched;
        startupOptions.hostDirectory = c.hostLaunched ? "C:\\WP\\" : "";
        std::string name = c.typed;
        EXPECT_TRUE(toTelFileName(name));
        EXPECT_EQ(name, c.name);
    }
    startupOptions = StartupOptions{};

    for (const char* unusable : {"*", "CIS?", ""}) {
        std::string name = unusable;
        EXPECT_FALSE(toTelFileName(name)) << unusable;
    }
}

}  // namespace
