/*
 * Drives the file-search layer against a fake video, a scripted keyboard, a fake clock and the
 * in-memory file device. The openWithSearch tests read files.attempts to check the order of names
 * tried: the name as written, then its file part under each directory of the search variables,
 * then the program directory \QP5 unless the host-launch flag drops it. Further groups cover the
 * path and name splitters, find-first and find-next, the paged listing of matches, and the
 * open-or-create steps, whose notices are checked in the screens kept in keys.seen.
 */
#include "files/file_search.h"

#include <gtest/gtest.h>

#include "program_test.h"

#include <functional>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/windows.h"
#include "records/session_settings.h"
#include "fake_clock.h"
#include "fake_devices.h"
#include "fake_file_device.h"
#include "witness_keyboard.h"

namespace {

using Names = std::vector<std::string>;

class FileSearchTest : public ProgramTest {
protected:
    FakeVideo video;
    WitnessKeyboard keys;
    FakeClock clock;
    FakeFileDevice files;

    void SetUp() override {
        ProgramTest::SetUp();
        setVideoDevice(&video);
        setKeyboardDevice(&keys);
        setClockDevice(&clock);
        // Each wait moves the fake clock forward by the time asked, so timed pauses pass at once;
        // a wait of 0 or less leaves the clock alone.
        keys.onWait = [this](int hundredths) {
            if (hundredths > 0)
                clock.advance(hundredths);
        };
        setFileDevice(&files);
        initScreen("", false);
    }

    void TearDown() override {
        // Every test must use exactly the keys it scripted, with none taken beyond the script and
        // none left over.
        EXPECT_FALSE(keys.ranDry());
        EXPECT_EQ(keys.remaining(), 0u) << "keys left unread";
        ProgramTest::TearDown();
    }

    // flushScreen presents the screen to the fake video first; without it, text() would read the
    // previous frame.
    std::string shownRow(int row) {
        flushScreen();
        return video.text(row);
    }
};

std::string padded(std::string text, std::size_t width) {
    // Pads or cuts the text to the width, so rows can be compared at their full column count.
    text.resize(width, ' ');
    return text;
}

// ---- openWithSearch ----

TEST_F(FileSearchTest, TriesTheNameThenEachPathDirectoryThenTheProgramDirectory) {
    files.variables["PATH"] = "C:\\BIN;D:\\UTIL";
    // No file exists, so every candidate is tried and NO_FILE is returned.
    EXPECT_EQ(openWithSearch("LINKWELL.SYS", OpenMode::READ), NO_FILE);
    EXPECT_EQ(files.attempts, (Names{"LINKWELL.SYS", "C:\\BIN\\LINKWELL.SYS",
                                     "D:\\UTIL\\LINKWELL.SYS", "\\QP5\\LINKWELL.SYS"}));
}

TEST_F(FileSearchTest, SearchesTheFilePartOfANameThatCarriesItsOwnDirectory) {
    files.variables["PATH"] = "C:\\BIN;D:\\UTIL";
    files.files["D:\\UTIL\\REPORT.TXT"] = "found";
    // The directory written in the name is used only for the first try. The search then uses
    // REPORT.TXT alone and stops at the first directory that has it, so the program directory is
    // never reached.
    FileHandle handle = openWithSearch("A:\\X\\REPORT.TXT", OpenMode::READ);
    ASSERT_NE(handle, NO_FILE);
    EXPECT_EQ(files.nameOf(handle), "D:\\UTIL\\REPORT.TXT");
    EXPECT_EQ(files.attempts, (Names{"A:\\X\\REPORT.TXT", "C:\\BIN\\REPORT.TXT", "D:\\UTIL\\REPORT.TXT"}));
}

TEST_F(FileSearchTest, NameAsWrittenWinsWithoutSearching) {
    files.variables["PATH"] = "C:\\BIN";
    files.files["NOTES.TXT"] = "";
    files.files["C:\\BIN\\NOTES.TXT"] = "";
    FileHandle handle = openWithSearch("NOTES.TXT", OpenMode::READ);
    // The first success ends the search, so the copy on the path is never opened.
    EXPECT_EQ(files.nameOf(handle), "NOTES.TXT");
    EXPECT_EQ(files.attempts, (Names{"NOTES.TXT"}));
}

TEST_F(FileSearchTest, HostLaunchSearchesLwpathThenPathAndSkipsTheProgramDirectory) {
    // true drops the program directory at the end of the search; false, in a later test, keeps it.
    setFileSearchVariables({"LWPATH", "PATH"}, true);
    // A trailing backslash is not doubled, an empty entry names nothing, a
    // bare drive gets its backslash.
    files.variables["LWPATH"] = ";E:\\LW\\;;F:";
    files.variables["PATH"] = "C:\\BIN";
    EXPECT_EQ(openWithSearch("X.TEL", OpenMode::READ), NO_FILE);
    EXPECT_EQ(files.attempts, (Names{"X.TEL", "E:\\LW\\X.TEL", "F:\\X.TEL", "C:\\BIN\\X.TEL"}));
}

TEST_F(FileSearchTest, SlashesSeparateDirectoriesInNamesAndOnThePath) {
    files.variables["PATH"] = "/opt/lw/;/usr/share/lw";
    EXPECT_EQ(openWithSearch("conf/X.TEL", OpenMode::READ), NO_FILE);
    // A directory ending in / gets no extra separator, while one without gets a backslash, as
    // /usr/share/lw\X.TEL shows.
    EXPECT_EQ(files.attempts, (Names{"conf/X.TEL", "/opt/lw/X.TEL", "/usr/share/lw\\X.TEL", "\\QP5\\X.TEL"}));
}

TEST_F(FileSearchTest, UnsetVariablesAreSkipped) {
    setFileSearchVariables({"LWPATH", "PATH"}, false);
    files.variables["PATH"] = "C:\\BIN";
    openWithSearch("X", OpenMode::READ);
    // LWPATH is not set, so only PATH is searched before the program directory.
    EXPECT_EQ(files.attempts, (Names{"X", "C:\\BIN\\X", "\\QP5\\X"}));
}

TEST_F(FileSearchTest, UsesAtMost300CharactersOfAValueAnd64OfADirectory) {
    // The first directory is cut to 64 characters; the value is cut at 300,
    // which shortens the second directory and drops the third.
    files.variables["PATH"] = std::string(295, 'D') + ";\\NEARLY;\\BEYOND";
    openWithSearch("X", OpenMode::READ);
    // The 295 D's exceed 64, so the first directory keeps 64 of them. The 300-character cut keeps
    // the ';' at index 295 and the four characters \NEA after it, and nothing of the third
    // directory.
    EXPECT_EQ(files.attempts, (Names{"X", std::string(64, 'D') + "\\X", "\\NEA\\X", "\\QP5\\X"}));
}

// A colon splits entries, except right after a single letter at the start of an entry, which is
// taken as a drive. Empty entries are dropped and an empty value gives no directories.
TEST(SearchPathDirectoriesTest, SplitsOnColonsAndSemicolonsButNotAfterADriveLetter) {
    struct Case {
        const char* value;
        Names directories;
    } cases[] = {
        {"/usr/local/bin:/usr/bin", {"/usr/local/bin", "/usr/bin"}},
        {"C:\\BIN;D:\\UTIL", {"C:\\BIN", "D:\\UTIL"}},
        {"/opt/lw:C:\\QP5;/srv", {"/opt/lw", "C:\\QP5", "/srv"}},
        {"c:/qp5:/home/joe", {"c:/qp5", "/home/joe"}},
        {"F:", {"F:"}},
        {"/a::/b:", {"/a", "/b"}},
        {":;/only", {"/only"}},
        {"ab:/x", {"ab", "/x"}},
        {"1:/x", {"1", "/x"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        Names found;
        for (std::string_view directory : searchPathDirectories(c.value)) found.emplace_back(directory);
        EXPECT_EQ(found, c.directories) << c.value;
    }
}

TEST_F(FileSearchTest, ALinuxPathIsSearchedDirectoryByDirectory) {
    files.variables["PATH"] = "/home/joe/lw/:/usr/share/lw";
    EXPECT_EQ(openWithSearch("LINKWELL.SYS", OpenMode::READ), NO_FILE);
    EXPECT_EQ(files.attempts, (Names{"LINKWELL.SYS", "/home/joe/lw/LINKWELL.SYS", "/usr/share/lw\\LINKWELL.SYS",
                                     "\\QP5\\LINKWELL.SYS"}));
}

// ---- splitting names ----

TEST(SplitDirectoryTest, SplitsAfterTheLastBackslashOrColon) {
    // A forward slash splits as well, and the directory keeps its trailing separator.
    struct Case { std::string path, directory, file; };
    for (const Case& c : std::vector<Case>{
             {"A:\\X\\REPORT.TXT", "A:\\X\\", "REPORT.TXT"},
             {"A:NAME.LOG", "A:", "NAME.LOG"},
             {"C:\\", "C:\\", ""},
             {"NAME", "", "NAME"},
             {"files/REPORT.TXT", "files/", "REPORT.TXT"},
             {"/a\\b/c", "/a\\b/", "c"},
         }) {
        DirectorySplit split = splitDirectory(c.path);
        EXPECT_EQ(split.directory, c.directory) << c.path;
        EXPECT_EQ(split.file, c.file) << c.path;
    }
}

TEST(SplitFileNameTest, GivesDirectoryBaseAndExtension) {
    // A result of 1 means the name was split. A base over eight characters is cut to eight after a
    // backslash or slash, but kept whole after only a drive colon or with no directory. An
    // extension keeps its dot and three characters. 65 characters fail with every part cleared.
    struct Case { std::string path; int result; std::string directory, base, extension; };
    for (const Case& c : std::vector<Case>{
             {"C:\\LOGS\\VERYLONGNAME.TXT", 1, "C:\\LOGS\\", "VERYLONG", ".TXT"},
             {"A:NAME.LOG", 1, "A:", "NAME", ".LOG"},
             {"NAME", 1, "", "NAME", ""},
             {"A:LONGERTHANEIGHT.LOG", 1, "A:", "LONGERTHANEIGHT", ".LOG"},  // not cut after a colon
             {"REPORT.TEXT", 1, "", "REPORT", ".TEX"},
             {"C:\\V1.0\\NAME", 1, "C:\\V1.0\\", "NAME", ""},  // a dot in a directory is no extension
             {"files/VERYLONGNAME.TXT", 1, "files/", "VERYLONG", ".TXT"},
             {"v1.0/NAME", 1, "v1.0/", "NAME", ""},
             {std::string(64, 'A'), 1, "", std::string(64, 'A'), ""},
             {std::string(65, 'A'), 0, "", "", ""},
         }) {
        FileNameParts parts{"stale", "stale", "stale"};
        EXPECT_EQ(splitFileName(c.path, parts), c.result) << c.path;
        EXPECT_EQ(parts.directory, c.directory) << c.path;
        EXPECT_EQ(parts.base, c.base) << c.path;
        EXPECT_EQ(parts.extension, c.extension) << c.path;
    }
}

// ---- find-first and find-next ----

TEST_F(FileSearchTest, FindFirstAndNextHandOutEachMatchOverThePattern) {
    files.matches["*.TEL"] = {"CIS.TEL", "MCI.TEL"};
    std::string buffer = "*.TEL";
    // findFirstFile returns 1 and writes the first match over the pattern in buffer. findNextFile
    // goes on through the same list and, once it is used up, returns 0 and leaves buffer as it is.
    ASSERT_EQ(findFirstFile(buffer), 1);
    EXPECT_EQ(buffer, "CIS.TEL");
    ASSERT_EQ(findNextFile(buffer), 1);
    EXPECT_EQ(buffer, "MCI.TEL");
    EXPECT_EQ(findNextFile(buffer), 0);
    EXPECT_EQ(buffer, "MCI.TEL");

    // A new search that finds nothing ends the old one as well.
    buffer = "*.XYZ";
    EXPECT_EQ(findFirstFile(buffer), 0);
    // A search that finds nothing leaves the pattern in the buffer.
    EXPECT_EQ(buffer, "*.XYZ");
    EXPECT_EQ(findNextFile(buffer), 0);
}

// ---- listMatchingFiles ----

TEST_F(FileSearchTest, ListsFiveNamesToALineInColumnsOfSixteen) {
    // CCCCCCCC.TEL has 12 characters, short of 16, so each name takes one 16-column field and five
    // names fill the 80-column row.
    files.matches["*.TEL"] = {"A.TEL", "BB.TEL", "CCCCCCCC.TEL", "D.TEL", "E.TEL", "F.TEL", "G.TEL"};
    // From row 5 the list starts on row 6, and the cursor ends at column 0 of the row after the
    // last name.
    setPosition(5, 0);
    EXPECT_EQ(listMatchingFiles("*.TEL"), 7);
    EXPECT_EQ(shownRow(6), padded("A.TEL", 16) + padded("BB.TEL", 16) + padded("CCCCCCCC.TEL", 16) +
                               padded("D.TEL", 16) + padded("E.TEL", 16));
    EXPECT_EQ(shownRow(7), padded(padded("F.TEL", 16) + "G.TEL", 80));
    EXPECT_EQ(screen.row, 8);
    EXPECT_EQ(screen.column, 0);
    // While the list is shown, the key bar on row 24 offers 3 Pause and 4 Exit.
    EXPECT_EQ(shownRow(24).substr(16, 16), " 3 Pause 4 Exit ");
}

TEST_F(FileSearchTest, F4EndsTheListAndOtherKeysPauseIt) {
    // Outside a pause, a key other than F4 pauses after the current name, and the next key resumes
    // the list unless it is F4. E.g. xyxy then F4: x pauses after A, y goes on to B, x pauses, y
    // goes on to C, and F4 ends the list at 3.
    struct Case { std::string keys; int listed; };
    for (const Case& c : std::vector<Case>{
             {"\xBE", 1},               // F4 after the first name
             {"x\xBE", 1},              // a pause ended by F4
             {"\xBD \xBE", 2},          // F3 pauses, Space goes on, F4 ends
             {"xyxy\xBE", 3},
         }) {
        files.matches["*.TXT"] = {"A.TXT", "B.TXT", "C.TXT", "D.TXT", "E.TXT", "F.TXT", "G.TXT"};
        keys.script(c.keys);
        setPosition(5, 0);
        // The script length is printed to tell the cases apart.
        EXPECT_EQ(listMatchingFiles("*.TXT"), c.listed) << c.keys.size();
        EXPECT_EQ(keys.remaining(), 0u);
    }
}

TEST_F(FileSearchTest, NoMatchSaysSoWithThePatternCutTo49Characters) {
    setPosition(5, 0);
    EXPECT_EQ(listMatchingFiles("*.TEL"), 0);
    // With the cursor on row 5, the notice appears on row 7.
    EXPECT_EQ(shownRow(7), padded("No file of type *.TEL", 80));

    const std::string longPattern = "C:\\" + std::string(50, 'P') + "\\*.TEL";
    // Only the first 49 characters of the pattern appear in the notice.
    const std::string kept = longPattern.substr(0, 49);
    files.matches[kept] = {};
    setPosition(10, 0);
    EXPECT_EQ(listMatchingFiles(longPattern), 0);
    EXPECT_EQ(shownRow(12), padded("No file of type " + kept, 80));
}

TEST_F(FileSearchTest, OnlineTheCallsKeyBarComesBack) {
    files.matches["*.TEL"] = {"CIS.TEL"};
    // Online, once the list ends, the listing's Pause bar gives way to the call's key bar with
    // HangUp.
    callState.online = true;
    listMatchingFiles("*.TEL");
    std::string bar = shownRow(24);
    EXPECT_EQ(bar.find("Pause"), std::string::npos) << bar;
    EXPECT_NE(bar.find("HangUp"), std::string::npos) << bar;
}

// ---- the open-or-create steps ----

TEST_F(FileSearchTest, OpenToSendOpensOrSaysItCouldNotFindTheFile) {
    files.files["DATA.BIN"] = "x";
    FileHandle handle = openToSend("DATA.BIN");
    EXPECT_EQ(files.nameOf(handle), "DATA.BIN");
    // A found file opens without a notice window, so no key is asked for.
    EXPECT_TRUE(keys.seen.empty());

    keys.script({KEY_ESC});
    EXPECT_EQ(openToSend("MISSING.BIN"), NO_FILE);
    ASSERT_EQ(keys.seen.size(), 1u);
    // The notice is on screen row 3 of the frame kept when Esc was taken.
    EXPECT_NE(keys.seen[0].text(3).find("       Couldn't find file: MISSING.BIN"), std::string::npos)
        << keys.seen[0].text(3);
}

// A file that is there but cannot be read is not called missing.
TEST_F(FileSearchTest, AFileThatCannotBeReadIsSaidToBeUnreadable) {
    files.variables["PATH"] = "C:\\BIN";
    files.files["LOCKED.BIN"] = "x";
    files.files["C:\\BIN\\FAR.BIN"] = "x";
    files.unreadable = {"LOCKED.BIN", "C:\\BIN\\FAR.BIN"};
    // All three checks must call a file that is there but does not open unreadable rather than
    // missing.
    const std::function<bool(std::string_view)> checks[] = {
        [](std::string_view name) { return openToSend(name) != NO_FILE; },
        [](std::string_view name) { return checkReadable(name) == FILE_USABLE; },
        [](std::string_view name) { return checkFindable(name) == FILE_USABLE; },
    };
    for (const auto& check : checks) {
        keys.script({KEY_ESC});
        EXPECT_FALSE(check("LOCKED.BIN"));
        ASSERT_FALSE(keys.seen.empty());
        EXPECT_NE(keys.seen.back().text(3).find("       Couldn't read file: LOCKED.BIN"), std::string::npos)
            << keys.seen.back().text(3);
    }
    keys.script({KEY_ESC});
    // checkFindable finds FAR.BIN through the path and then reports it unreadable under the name
    // as given.
    EXPECT_EQ(checkFindable("FAR.BIN"), FILE_UNUSABLE);
    EXPECT_NE(keys.seen.back().text(3).find("Couldn't read file: FAR.BIN"), std::string::npos);
    // None of the checks leaves a handle open.
    EXPECT_EQ(files.openCount(), 0);
}

TEST_F(FileSearchTest, CreateToReceiveAsksBeforeAFileIsToBeReplaced) {
    files.files["OLD.BIN"] = "keep me";
    keys.script({'n'});
    std::string workName = "OLD.$$$";
    // Answering 'n' leaves both names untouched and creates nothing.
    EXPECT_EQ(createToReceive("OLD.BIN", workName), NO_FILE);
    EXPECT_TRUE(files.created.empty());
    ASSERT_FALSE(keys.seen.empty());
    EXPECT_NE(keys.seen[0].text(3).find("OLD.BIN already exists.  Overwrite?"), std::string::npos)
        << keys.seen[0].text(3);

    // The old file stays until the caller puts the received one in its place.
    keys.script({'y'});
    FileHandle handle = createToReceive("OLD.BIN", workName);
    // After 'y', the handle is on the work name and the old file keeps its content.
    EXPECT_EQ(files.nameOf(handle), "OLD.$$$");
    EXPECT_EQ(files.files["OLD.BIN"], "keep me");
    EXPECT_EQ(files.openCount(), 1);  // the probe was closed again
}

TEST_F(FileSearchTest, CreateToReceiveMakesANewFileWithoutAsking) {
    std::string workName = "NEW.$$$";
    FileHandle handle = createToReceive("NEW.BIN", workName);
    EXPECT_EQ(files.nameOf(handle), "NEW.$$$");
    // created lists only successful creates, so this shows the work name was created directly.
    EXPECT_EQ(files.created, (Names{"NEW.$$$"}));
    EXPECT_TRUE(keys.seen.empty());
}

TEST_F(FileSearchTest, CreateToReceiveReportsAFileThatCannotBeCreated) {
    // createFails makes every create return NO_FILE; the notice names the target file, not the
    // work file.
    files.createFails = true;
    keys.script({KEY_ESC});
    std::string workName = "NEW.$$$";
    EXPECT_EQ(createToReceive("NEW.BIN", workName), NO_FILE);
    ASSERT_EQ(keys.seen.size(), 1u);
    EXPECT_NE(keys.seen[0].text(3).find("       Unable to create file NEW.BIN"), std::string::npos)
        << keys.seen[0].text(3);
}

TEST_F(FileSearchTest, CheckReadableAndFindableCloseWhatTheyOpen) {
    files.variables["PATH"] = "C:\\BIN";
    files.files["HERE.TXT"] = "";
    files.files["C:\\BIN\\THERE.TXT"] = "";

    // 1 means usable. checkReadable tries only the name as written, while checkFindable also
    // searches the path.
    EXPECT_EQ(checkReadable("HERE.TXT"), 1);
    EXPECT_EQ(checkFindable("THERE.TXT"), 1);
    EXPECT_EQ(files.openCount(), 0);
    EXPECT_TRUE(keys.seen.empty());

    keys.script({KEY_ESC});
    EXPECT_EQ(checkReadable("THERE.TXT"), 0);  // only the search finds it
    ASSERT_EQ(keys.seen.size(), 1u);
    EXPECT_NE(keys.seen[0].text(3).find("Couldn't find file: THERE.TXT"), std::string::npos);

    keys.script({KEY_ESC});
    EXPECT_EQ(checkFindable("NOWHERE.TXT"), 0);
    // The second failure adds one more kept screen.
    EXPECT_EQ(keys.seen.size(), 2u);
}

}  // namespace
