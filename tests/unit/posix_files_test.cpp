/*
 * Checks the host file layer that maps DOS-style names (a drive, backslashes, any letter case)
 * onto real files, along with data directory choice, work-file naming, DOS wildcards and the retry
 * prompt for device failures. Each fixture test builds a fresh temporary tree holding
 * sub/Report.txt and data/LINKWELL.SYS and makes it the working directory. It also installs the
 * fake video, the witness keyboard, the screen and the critical error handler, so a failure prompt
 * can be drawn and answered. Teardown restores the directory, deletes the tree and checks that
 * every scripted key was read and that the script never ran out. The plain TEST cases call pure
 * functions and need none of this.
 */
#include "host/posix_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include "program_test.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/windows.h"
#include "fake_devices.h"
#include "host/device_errors.h"
#include "host/dos_names.h"
#include "platform/critical_error.h"
#include "files/file_search.h"
#include "files/work_file.h"
#include "witness_keyboard.h"

namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

// The DOS spelling of a host path: drive, backslashes, upper case.
std::string dosName(const fs::path& path) {
    // Prefixing "C:" to an absolute host path and converting it turns
    // "/tmp/lw-files-5/sub/report.txt" into "C:\TMP\LW-FILES-5\SUB\REPORT.TXT"; only ASCII
    // lower-case letters are raised.
    std::string name = "C:" + path.string();
    for (char& c : name) {
        if (c == '/')
            c = '\\';
        else if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return name;
}

void writeFile(const fs::path& path, const std::string& content) {
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before any later read.
    std::ofstream(path, std::ios::binary) << content;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads every byte unchanged; a missing file gives an empty string because the stream has
    // failed.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class PosixFilesTest : public ProgramTest {
protected:
    fs::path root;
    fs::path previousDirectory;
    FakeVideo video;
    WitnessKeyboard keys;

    void SetUp() override {
        ProgramTest::SetUp();
        std::random_device random;
        // A random suffix keeps separate runs from sharing a tree in the common temporary
        // directory.
        root = fs::temp_directory_path() / ("lw-files-" + std::to_string(random()));
        fs::create_directories(root / "sub");
        fs::create_directories(root / "data");
        writeFile(root / "sub" / "Report.txt", "hello");
        writeFile(root / "data" / "LINKWELL.SYS", "control");
        previousDirectory = fs::current_path();
        // Relative DOS names such as "SUB\REPORT.TXT" now resolve inside the test tree.
        fs::current_path(root);

        setVideoDevice(&video);
        setKeyboardDevice(&keys);
        initScreen("", false);
        installCriticalErrorHandler();
    }

    void TearDown() override {
        ProgramTest::TearDown();
        // The old directory is restored before the tree is removed, so the process is not left
        // inside a deleted directory.
        fs::current_path(previousDirectory);
        fs::remove_all(root);
        EXPECT_FALSE(keys.ranDry());
        EXPECT_EQ(keys.remaining(), 0u) << "keys left unread";
    }

    // Returns at most 64 bytes; the two bracketed markers tell a failed open from a failed read in
    // a failure message.
    std::string contentsOf(PosixFiles& files, const std::string& name) {
        FileHandle file = files.open(name, OpenMode::READ);
        if (file < 0)
            return "<no file>";
        char buffer[64];
        long got = files.read(file, buffer, sizeof buffer);
        files.close(file);
        return got < 0 ? "<read error>" : std::string(buffer, static_cast<std::size_t>(got));
    }
};

TEST_F(PosixFilesTest, OpensDosNamesWhateverTheirCaseSeparatorsAndDrive) {
    PosixFiles files((root / "data").string());
    // Every spelling names sub/Report.txt: the full converted path, another drive letter, forward
    // slashes, a doubled backslash and a leading ".\".
    for (const std::string& name : Names{
             dosName(root / "sub" / "report.txt"),
             "SUB\\REPORT.TXT",
             "sub/Report.txt",
             "D:SUB\\report.TXT",
             ".\\Sub\\\\REPORT.TXT",
         })
        EXPECT_EQ(contentsOf(files, name), "hello") << name;

    // A directory, a missing file and a missing directory all give NO_FILE rather than a handle.
    for (const std::string& name : Names{"SUB", "SUB\\MISSING.TXT", "NOWHERE\\REPORT.TXT"})
        EXPECT_EQ(files.open(name, OpenMode::READ), NO_FILE) << name;
}

TEST_F(PosixFilesTest, PrefersTheExactSpellingWhenSeveralCasesExist) {
    writeFile(root / "a.txt", "lower");
    writeFile(root / "A.TXT", "upper");
    PosixFiles files("");
    EXPECT_EQ(contentsOf(files, "a.txt"), "lower");
    EXPECT_EQ(contentsOf(files, "A.TXT"), "upper");
    // "a.TXT" matches both files regardless of case; with no exact match, 'A' (0x41) sorts before
    // 'a' (0x61), so "A.TXT" is opened.
    EXPECT_EQ(contentsOf(files, "a.TXT"), "upper");  // neither: the first in byte order
}

TEST_F(PosixFilesTest, QP5IsTheDataDirectory) {
    PosixFiles files((root / "data").string());
    // A leading \QP5 in any case, with or without a drive, is redirected to the data directory
    // given to the constructor; match returns the host spelling.
    for (const std::string& name : Names{"\\QP5\\LINKWELL.SYS", "C:\\qp5\\linkwell.sys", "\\Qp5\\LinkWell.Sys"})
        EXPECT_EQ(contentsOf(files, name), "control") << name;
    EXPECT_EQ(files.match("\\QP5\\*.SYS"), (Names{"LINKWELL.SYS"}));

    // Only a component spelled exactly QP5 is redirected; "QP5X" is an ordinary directory under
    // the working directory.
    fs::create_directories(root / "qp5x");
    writeFile(root / "qp5x" / "LINKWELL.SYS", "elsewhere");
    EXPECT_EQ(contentsOf(files, "QP5X\\LINKWELL.SYS"), "elsewhere");
}

// The expectations show the search order: build/data beside the executable if it holds
// LINKWELL.SYS, then fromBinary taken from the executable's directory, then the configured path.
TEST_F(PosixFilesTest, DataIsFoundBesideTheExecutableThenFromItThenWhereConfigured) {
    fs::create_directories(root / "build" / "data");
    const std::string builtProgram = (root / "build" / "linkwell").string();
    const std::string installedProgram = (root / "usr" / "bin" / "linkwell").string();
    const std::string movedProgram = (root / "opt" / "bin" / "linkwell").string();
    const std::string configured = (root / "usr" / "share" / "linkwell").string();
    const std::string fromBinary = "../share/linkwell";
    fs::create_directories(root / "usr" / "bin");
    fs::create_directories(root / "opt" / "bin");

    // build/data exists but has no LINKWELL.SYS, so it is passed over.
    EXPECT_EQ(chooseDataDirectory(configured, fromBinary, builtProgram), configured) << "empty build data";
    writeFile(root / "build" / "data" / "LINKWELL.SYS", "menu");
    EXPECT_EQ(chooseDataDirectory(configured, fromBinary, builtProgram), (root / "build" / "data").string());

    fs::create_directories(root / "usr" / "share" / "linkwell");
    writeFile(root / "usr" / "share" / "linkwell" / "LINKWELL.SYS", "menu");
    // From usr/bin, "../share/linkwell" reaches the configured directory; canonical paths are
    // compared because the result may still contain "..".
    EXPECT_EQ(fs::canonical(chooseDataDirectory(configured, fromBinary, installedProgram)), fs::canonical(configured));

    // Installed under another prefix: its own data, not the configured one.
    EXPECT_EQ(chooseDataDirectory(configured, fromBinary, movedProgram), configured) << "nothing there yet";
    // From opt/bin, the same relative path now reaches opt/share/linkwell, which wins over the
    // configured one.
    fs::create_directories(root / "opt" / "share" / "linkwell");
    writeFile(root / "opt" / "share" / "linkwell" / "LINKWELL.SYS", "menu");
    EXPECT_EQ(fs::canonical(chooseDataDirectory(configured, fromBinary, movedProgram)),
              fs::canonical(root / "opt" / "share" / "linkwell"));
}

TEST_F(PosixFilesTest, CreateReplacesAFileSpelledInAnotherCase) {
    PosixFiles files("");
    // The existing sub/Report.txt is truncated and rewritten through the upper-case name, rather
    // than a second file being made beside it.
    FileHandle file = files.create("SUB\\REPORT.TXT", false);
    ASSERT_GE(file, 0);
    EXPECT_EQ(files.write(file, "new", 3), 3);
    files.close(file);
    EXPECT_EQ(readFile(root / "sub" / "Report.txt"), "new");
    EXPECT_FALSE(fs::exists(root / "sub" / "REPORT.TXT"));

    // The directory part matches "sub" regardless of case, while the new file keeps the spelling
    // it was given.
    file = files.create("sub\\FRESH.LOG", false);
    ASSERT_GE(file, 0);
    files.close(file);
    EXPECT_TRUE(fs::exists(root / "sub" / "FRESH.LOG"));
}

TEST_F(PosixFilesTest, OwnerOnlyFilesAreMadeNewAndReadableByTheirOwnerAlone) {
    PosixFiles files("");
    FileHandle file = files.create("NEW.TEL", true);
    ASSERT_GE(file, 0);
    EXPECT_EQ(files.write(file, "secret", 6), 6);
    files.close(file);
    // Owner-only creation yields mode 0600.
    EXPECT_EQ(fs::status(root / "NEW.TEL").permissions(), fs::perms(0600));

    // Whatever stands under the name already is left alone: a file in any
    // case, or a link, even one that leads nowhere yet.
    writeFile(root / "OLD.TEL", "open to all");
    fs::permissions(root / "OLD.TEL", fs::perms(0644));
    fs::create_symlink(root / "stolen.txt", root / "LINK.TEL");
    // NEW.TEL exists now, old.tel matches OLD.TEL in another case, and LINK.TEL is a dangling link
    // in both cases; each is refused.
    for (const std::string& name : Names{"NEW.TEL", "old.tel", "LINK.TEL", "link.tel"})
        EXPECT_EQ(files.create(name, true), NO_FILE) << name;
    EXPECT_EQ(readFile(root / "OLD.TEL"), "open to all");
    EXPECT_EQ(fs::status(root / "OLD.TEL").permissions(), fs::perms(0644));
    EXPECT_EQ(readFile(root / "NEW.TEL"), "secret");
    // The refused create did not follow the link to make its target.
    EXPECT_FALSE(fs::exists(root / "stolen.txt"));
}

// Work files are made new, never over a file or through a link; a taken name
// gives the next free one; a work file is in use while it is open.
TEST_F(PosixFilesTest, WorkFilesAreMadeNewUnderAFreeName) {
    // data.$$$ is a leftover file under another case and LINKWELL.$$$ is a link, so both names
    // count as taken.
    PosixFiles files("");
    writeFile(root / "data.$$$", "half of DATA.CSV");
    fs::create_symlink(root / "target.txt", root / "LINKWELL.$$$");
    writeFile(root / "target.txt", "not ours");
    struct Case {
        std::string wanted;
        // createWorkFile rewrites the name in place; e.g. DATA.$$$ is taken, so it becomes
        // DATA.$01, then DATA.$02 while $01 stays open; a name without an extension gains ".$01".
        std::string made;
    } cases[] = {
        {"DATA.$$$", "DATA.$01"}, {"DATA.$$$", "DATA.$02"}, {"LINKWELL.$$$", "LINKWELL.$01"},
        {"FRESH.$$$", "FRESH.$$$"}, {"SUB\\NOEXT", "SUB\\NOEXT"}, {"SUB\\NOEXT", "SUB\\NOEXT.$01"},
    };
    std::vector<FileHandle> open;
    for (const Case& c : cases) {
        std::string name = c.wanted;
        const FileHandle file = createWorkFile(files, name);
        ASSERT_GE(file, 0) << c.wanted;
        EXPECT_EQ(name, c.made);
        EXPECT_EQ(files.write(file, "new", 3), 3);
        EXPECT_TRUE(files.inUse(name)) << name;
        open.push_back(file);
    }
    EXPECT_EQ(readFile(root / "data.$$$"), "half of DATA.CSV");
    EXPECT_EQ(readFile(root / "target.txt"), "not ours");
    EXPECT_EQ(readFile(root / "DATA.$01"), "new");
    // inUse is true only for files this object has open, so a leftover file and a link are not in
    // use.
    EXPECT_FALSE(files.inUse("DATA.$$$")) << "a file left behind";
    EXPECT_FALSE(files.inUse("LINKWELL.$$$")) << "a link";
    for (FileHandle file : open) files.close(file);
    EXPECT_FALSE(files.inUse("DATA.$01")) << "closed";

    std::string kept;
    // The leftover DATA.$$$ is renamed to the next free work name: $01 and $02 exist, so $03, with
    // its contents kept.
    ASSERT_TRUE(moveToFreeWorkName(files, "DATA.$$$", kept));
    EXPECT_EQ(kept, "DATA.$03");
    EXPECT_EQ(readFile(root / "DATA.$03"), "half of DATA.CSV");
}

// Pipes and devices would block the program or feed it without end.
TEST_F(PosixFilesTest, OnlyOrdinaryFilesOpen) {
    ASSERT_EQ(::mkfifo((root / "PIPE.SYS").c_str(), 0600), 0);
    fs::create_directories(root / "DIR.SYS");
    // A reader on the pipe, so that a wrong open for writing returns at once
    // instead of waiting for one.
    const int pipeReader = ::open((root / "PIPE.SYS").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(pipeReader, 0);
    PosixFiles files("");
    // Each name is refused by all six ways of opening, including the pipe in either case, a
    // directory, and device paths given in any case.
    for (const std::string& name : Names{"PIPE.SYS", "pipe.sys", "DIR.SYS", "/DEV/ZERO", "/dev/null", "/dev/tty"}) {
        EXPECT_EQ(files.append(name), NO_FILE) << name;
        EXPECT_EQ(files.open(name, OpenMode::READ), NO_FILE) << name;
        EXPECT_EQ(files.open(name, OpenMode::WRITE), NO_FILE) << name;
        EXPECT_EQ(files.open(name, OpenMode::READ_WRITE), NO_FILE) << name;
        EXPECT_EQ(files.create(name, false), NO_FILE) << name;
        EXPECT_EQ(files.create(name, true), NO_FILE) << name;
    }
    ::close(pipeReader);
    // The refused creates left the pipe in place rather than replacing it.
    EXPECT_TRUE(fs::is_fifo(root / "PIPE.SYS"));
    // These failures stay quiet: no key was read by a device-failure prompt.
    EXPECT_TRUE(keys.seen.empty()) << "no device band";
}

TEST_F(PosixFilesTest, ReadsWritesAndSeeksBinaryData) {
    PosixFiles files("");
    FileHandle file = files.create("DATA.BIN", false);
    ASSERT_GE(file, 0);
    // CR LF, NUL and 0x1A are included so that any text-mode translation would change the bytes.
    const std::string data("ab\r\ncd\0\x1A", 8);
    EXPECT_EQ(files.write(file, data.data(), 8), 8);
    EXPECT_EQ(files.seek(file, 2, SeekFrom::START), 2);
    char buffer[8] = {};
    EXPECT_EQ(files.read(file, buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "\r\nc");
    // Reading 3 bytes from offset 2 leaves the position at 5; stepping back 1 gives 4.
    EXPECT_EQ(files.seek(file, -1, SeekFrom::CURRENT), 4);
    EXPECT_EQ(files.seek(file, 0, SeekFrom::END), 8);
    // A read at the end returns 0, not an error.
    EXPECT_EQ(files.read(file, buffer, 8), 0);
    EXPECT_EQ(files.close(file), 0);
    EXPECT_EQ(readFile(root / "DATA.BIN"), data);
}

TEST_F(PosixFilesTest, AppendWritesAfterTheBytesThereAndCreatesAMissingFile) {
    writeFile(root / "call.log", "old ");
    PosixFiles files("");
    for (const char* name : {"CALL.LOG", "NEW.LOG"}) {
        FileHandle file = files.append(name);
        ASSERT_GE(file, 0) << name;
        // The seek to the start is ignored by the write, which still lands after the old bytes, as
        // "old more" shows.
        EXPECT_EQ(files.seek(file, 0, SeekFrom::START), 0);
        EXPECT_EQ(files.write(file, "more", 4), 4);
        files.close(file);
    }
    EXPECT_EQ(readFile(root / "call.log"), "old more");
    EXPECT_EQ(readFile(root / "NEW.LOG"), "more");
    // A directory cannot be opened for appending.
    EXPECT_EQ(files.append("SUB"), NO_FILE);
}

TEST_F(PosixFilesTest, RenameNeverReplacesAndRemoveFindsAnyCase) {
    writeFile(root / "linkwell.sav", "old save");
    writeFile(root / "LINKWELL.LOG", "log");
    PosixFiles files("");
    // The target exists as linkwell.sav, so the rename fails with -1 and the old save is
    // untouched.
    EXPECT_EQ(files.rename("LINKWELL.LOG", "LINKWELL.SAV"), -1);
    EXPECT_EQ(readFile(root / "linkwell.sav"), "old save");

    EXPECT_EQ(files.remove("LINKWELL.SAV"), 0);
    EXPECT_FALSE(fs::exists(root / "linkwell.sav"));
    // The source is found regardless of case, and the new name keeps the spelling given.
    EXPECT_EQ(files.rename("linkwell.log", "LINKWELL.SAV"), 0);
    EXPECT_EQ(readFile(root / "LINKWELL.SAV"), "log");
    // After the rename the source name no longer exists, so removing it fails.
    EXPECT_EQ(files.remove("LINKWELL.LOG"), -1);
}

TEST_F(PosixFilesTest, WildcardsMatchOrdinaryFilesTheDosWay) {
    for (const char* name : {"a.tel", "B.TEL", "c.txt", "noext", ".hidden.tel", "longername.tel"})
        writeFile(root / name, "");
    fs::create_directories(root / "dir.tel");
    PosixFiles files("");

    struct Case { std::string pattern; Names names; };
    // Dotfiles and the directory dir.tel never match, names longer than eight characters do, "*"
    // alone matches only names without an extension, and results come in order ignoring case.
    for (const Case& c : std::vector<Case>{
             {"*.TEL", {"a.tel", "B.TEL", "longername.tel"}},
             {"*.*", {"a.tel", "B.TEL", "c.txt", "longername.tel", "noext"}},
             {"*", {"noext"}},
             {"?.TEL", {"a.tel", "B.TEL"}},
             {"C.TXT", {"c.txt"}},
             {"L*X.T*", {"longername.tel"}},  // "*" takes the rest of its part
             {"NOPE.*", {}},
             {dosName(root) + "\\*.TXT", {"c.txt"}},
             {"SUB\\*.*", {"Report.txt"}},
             {"MISSING\\*.*", {}},
         })
        EXPECT_EQ(files.match(c.pattern), c.names) << c.pattern;
}

TEST(DosPatternTest, QuestionMarkMatchesOneCharacterOrTheEndOfItsPart) {
    struct Case { const char* pattern; const char* name; bool matches; };
    // "?" at the end of a part can match nothing, but a letter after it still needs a character;
    // "*." matches only names without an extension, and the extension starts after the last dot.
    for (const Case& c : std::vector<Case>{
             {"A?.TEL", "ab.tel", true},
             {"A?.TEL", "a.tel", true},
             {"A?.TEL", "abc.tel", false},
             {"A?B", "ab", false},
             {"R*T.TXT", "report.doc", false},
             {"*.", "noext", true},
             {"*.", "x.y", false},
             {"*.GZ", "archive.tar.gz", true},
             {"REPORT.TXT", "report.txt", true},
             {"REPORT.TXT", "report.txt2", false},
         })
        EXPECT_EQ(matchesDosPattern(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST_F(PosixFilesTest, FindFirstNeverReturnsADirectory) {
    fs::create_directories(root / "only" / "inner");
    fs::create_directories(root / "only" / "folder.dat");
    writeFile(root / "only" / "z.dat", "");
    PosixFiles files("");
    // The file search goes through this object, so findFirstFile overwrites the buffer with the
    // first match and returns 1, skipping both directories.
    setFileDevice(&files);
    std::string buffer = "ONLY\\*.*";
    ASSERT_EQ(findFirstFile(buffer), 1);
    EXPECT_EQ(buffer, "z.dat");
    EXPECT_EQ(findNextFile(buffer), 0);
}

TEST_F(PosixFilesTest, EnvironmentLooksUpVariables) {
    PosixFiles files("");
    ::setenv("LW_FILES_TEST", "C:\\BIN;D:\\UTIL", 1);
    EXPECT_EQ(files.environment("LW_FILES_TEST"), "C:\\BIN;D:\\UTIL");
    ::unsetenv("LW_FILES_TEST");
    // An unset variable gives nullopt, not an empty string.
    EXPECT_EQ(files.environment("LW_FILES_TEST"), std::nullopt);
}

TEST_F(PosixFilesTest, AFullDiskIsAShortWriteWithoutTheBand) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    PosixFiles files("");
    // Devices do not open as files; the device is taken here for a disk that is full.
    FileHandle file = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(file, 0);
    // The failed write reports 0 bytes, and ENOSPC raises no prompt.
    EXPECT_EQ(files.write(file, "abc", 3), 0);
    files.close(file);
    EXPECT_TRUE(keys.seen.empty());
}

// ---- device failures ----

TEST(DeviceErrorTest, DeviceFailuresAreCriticalErrorsAndOthersAreNot) {
    struct Case { int error; int code; };
    // Only read-only media, missing or not-ready devices, and I/O errors map to critical codes;
    // every other errno gives -1.
    for (const Case& c : std::vector<Case>{
             {EROFS, CRITICAL_WRITE_PROTECTED},
             {ENXIO, CRITICAL_NOT_READY},
             {ENODEV, CRITICAL_NOT_READY},
             {ENOMEDIUM, CRITICAL_NOT_READY},
             {EIO, CRITICAL_DATA_ERROR},
             {ENOENT, -1},
             {EACCES, -1},
             {ENOSPC, -1},
             {EISDIR, -1},
         })
        EXPECT_EQ(criticalCodeFor(c.error), c.code) << c.error;
}

// A call that fails with the given errno the first times it runs.
struct FailingCall {
    int error;
    int failures;
    int calls = 0;
    // Sets errno and returns -1 for the first `failures` calls, then returns 7 to mark success.
    long operator()() {
        if (++calls <= failures) {
            errno = error;
            return -1;
        }
        return 7;
    }
};

TEST_F(PosixFilesTest, EnterRetriesADeviceFailureAndEscGivesUp) {
    FailingCall retried{EIO, 2};
    // EIO fails twice; the script supplies three keys, all read, and the call is made three times
    // before it succeeds.
    keys.script({KEY_ENTER, 'y', KEY_ENTER});
    EXPECT_EQ(retryOnDeviceFailure(std::ref(retried)), 7);
    EXPECT_EQ(retried.calls, 3);
    ASSERT_EQ(keys.seen.size(), 3u);
    // The prompt is checked on row 1 of the first screen seen when a key was read.
    EXPECT_EQ(keys.seen[0].text(1).rfind("          Disk error.  Press Enter to retry or ESC to quit.", 0), 0u);

    FailingCall abandoned{EROFS, 5};
    keys.script({KEY_ESC});
    // Esc gives up after one call with -1, leaving errno as the call set it.
    EXPECT_EQ(retryOnDeviceFailure(std::ref(abandoned)), -1);
    EXPECT_EQ(errno, EROFS);
    EXPECT_EQ(abandoned.calls, 1);
    EXPECT_EQ(keys.seen.back().text(1).rfind("      Disk write protected.  ", 0), 0u);

    // Ordinary failures fail at once; interrupted calls are simply repeated.
    const std::size_t keysRead = keys.seen.size();
    FailingCall missing{ENOENT, 1};
    EXPECT_EQ(retryOnDeviceFailure(std::ref(missing)), -1);
    EXPECT_EQ(errno, ENOENT);
    FailingCall interrupted{EINTR, 3};
    // EINTR is repeated without a prompt: three failures plus one success make four calls, and no
    // key is read.
    EXPECT_EQ(retryOnDeviceFailure(std::ref(interrupted)), 7);
    EXPECT_EQ(interrupted.calls, 4);
    EXPECT_EQ(keys.seen.size(), keysRead);
}

}  // namespace
