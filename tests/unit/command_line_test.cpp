// The command line: control-file name, switches and the host launch.
#include <gtest/gtest.h>

#include "program_test.h"

#include <string>
#include <vector>

#include "app/command_line.h"
#include "records/session_settings.h"

namespace {

using Arguments = std::vector<std::string>;

// Fixture that reads a given argument list and hands back the options, while the control-file
// results land in the shared settings.
class CommandLineTest : public ProgramTest {
protected:

    // Starts from a default-built StartupOptions, so every flag a case does not set keeps its
    // default; the control-file name and path go to the global settings, which is why the tests
    // check both places.
    StartupOptions read(const Arguments& arguments) {
        StartupOptions options;
        readCommandLine(arguments, options);
        return options;
    }
};

// Only the first word can name a control file; a later one is read only as a switch, so {"/B",
// "MY.SYS"} keeps LINKWELL.SYS. Names are upper-cased and lose leading blanks ("  lead.sys" gives
// LEAD.SYS), switches match in either case, and a name with a wildcard leaves the default in
// place.
TEST_F(CommandLineTest, ControlFileNameAndSwitches) {
    struct Case {
        Arguments arguments;
        const char* controlFile;
        bool bios;
        bool mono;
    } cases[] = {
        {{}, "LINKWELL.SYS", false, false},
        {{"/m"}, "LINKWELL.SYS", false, true},
        {{"MY.SYS", "/B"}, "MY.SYS", true, false},
        {{"/B", "MY.SYS"}, "LINKWELL.SYS", true, false},
        {{"my.sys", "/b", "/M"}, "MY.SYS", true, true},
        {{"  lead.sys"}, "LEAD.SYS", false, false},
        {{"*.SYS"}, "LINKWELL.SYS", false, false},
        {{"WHAT?.SYS"}, "LINKWELL.SYS", false, false},
        // A word beginning with "/" that is not a switch is a path.
        {{"/X"}, "/X", false, false},
        {{"/MONO"}, "/MONO", false, false},
        {{"/home/me/bbs.sys", "/m"}, "/HOME/ME/BBS.SYS", false, true},
        {{"/b", "/home/me/bbs.sys"}, "LINKWELL.SYS", true, false},
    };
    for (const Case& c : cases) {
        // The settings are shared between cases, so without this reset the control-file name of
        // the previous case would carry over.
        resetProgramDefaults();
        const StartupOptions options = read(c.arguments);
        const std::string label = c.arguments.empty() ? "(none)" : c.arguments[0];
        EXPECT_EQ(settings.controlFileName.view(), c.controlFile) << label;
        EXPECT_EQ(settings.controlFilePath.view(), c.controlFile) << label;
        EXPECT_EQ(options.biosScreen, c.bios) << label;
        EXPECT_EQ(options.forceMono, c.mono) << label;
        EXPECT_FALSE(options.hostLaunched) << label;
        // controlFileNamed is expected to be true exactly when the name moved off the default; no
        // case here spells LINKWELL.SYS itself.
        EXPECT_EQ(options.controlFileNamed, settings.controlFileName.view() != "LINKWELL.SYS") << label;
    }
}

// The whole word is checked, not a prefix: 31 letters followed by '*' is still refused. Length is
// checked too: "/" plus 63 letters (64 characters) is taken, and "/" plus 64 letters is not. A
// refused word is kept as typed in rejectedControlFile, and the "/M" after it still takes effect.
TEST_F(CommandLineTest, NamesAreCheckedWholeAndARejectedOneIsKept) {
    struct Case {
        std::string argument;
        bool taken;
    } cases[] = {
        {std::string(31, 'A') + "*", false},  // the wildcard after character 31 counts
        {"*.SYS", false},
        {"WHAT?.SYS", false},
        {"   ", false},
        {"/" + std::string(63, 'A'), true},  // 64 characters
        {std::string(40, 'B') + ".SYS", true},
        {"/" + std::string(64, 'A'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        resetProgramDefaults();
        const StartupOptions options = read({c.argument, "/M"});
        EXPECT_EQ(options.controlFileNamed, c.taken);
        // The taken names are already upper case, so the upper-cased name equals the argument as
        // typed.
        EXPECT_EQ(settings.controlFileName.view(), c.taken ? c.argument : "LINKWELL.SYS");
        EXPECT_EQ(options.rejectedControlFile, c.taken ? "" : c.argument);
        EXPECT_TRUE(options.forceMono);
    }
}

// findOption looks only at words that begin with "--", or at "-h". The first such word decides, so
// "--version" before "--help" gives VERSION. An unrecognised word, "--" included, is returned
// through unknown. DOS-style switches and a single-dash name such as "-x.sys" give NONE.
TEST_F(CommandLineTest, OptionsOfALinuxProgram) {
    struct Case {
        Arguments arguments;
        CommandLineOption option;
        const char* unknown;
    } cases[] = {
        {{}, CommandLineOption::NONE, ""},
        {{"MY.SYS", "/M", "/B"}, CommandLineOption::NONE, ""},
        {{"-x.sys"}, CommandLineOption::NONE, ""},  // a single dash starts a name
        {{"--help"}, CommandLineOption::HELP, ""},
        {{"MY.SYS", "-h"}, CommandLineOption::HELP, ""},
        {{"--version", "--help"}, CommandLineOption::VERSION, ""},
        {{"--colour"}, CommandLineOption::UNKNOWN, "--colour"},
        {{"/M", "--", "--help"}, CommandLineOption::UNKNOWN, "--"},
    };
    for (const Case& c : cases) {
        // Declared fresh in each case, so text left in unknown by an earlier case cannot be
        // mistaken for this case's result.
        std::string unknown;
        EXPECT_EQ(findOption(c.arguments, unknown), c.option) << testing::PrintToString(c.arguments);
        EXPECT_EQ(unknown, c.unknown);
    }
}

TEST_F(CommandLineTest, UsageNamesTheDataDirectory) {
    const std::string usage = usageText("/opt/lw/share/linkwell");
    // rfind with a start position of 0 can only match at the front, so this is a prefix test.
    EXPECT_EQ(usage.rfind("Usage: linkwell [CONTROLFILE] [/B] [/M]\n", 0), 0u);
    EXPECT_NE(usage.find("/opt/lw/share/linkwell"), std::string::npos);
    EXPECT_EQ(usage.back(), '\n');
}

// A host launch is three words: a colour block, then the "x\x99" marker, then a directory. A
// backslash is added to the directory unless it already ends in one; a bare drive such as "D:" is
// kept as it is. The control-file path is prefixed with that directory, while the name stays the
// default.
TEST_F(CommandLineTest, HostLaunchTakesColoursAndDirectory) {
    const std::string colours = "\x9f\x1e\x1f\x01\x13\x01\x01\x31\x01\x07";
    const StartupOptions options = read({colours, std::string("x\x99"), "C:\\WORK"});
    EXPECT_TRUE(options.hostLaunched);
    EXPECT_EQ(options.colourBlock, colours);
    EXPECT_EQ(options.hostDirectory, "C:\\WORK\\");
    EXPECT_EQ(settings.controlFileName.view(), "LINKWELL.SYS");
    EXPECT_EQ(settings.controlFilePath.view(), "C:\\WORK\\LINKWELL.SYS");

    // Only hostDirectory is checked from here on, so this reset just keeps the two reads below
    // apart from the launch above.
    resetProgramDefaults();
    EXPECT_EQ(read({colours, std::string("x\x99"), "D:"}).hostDirectory, "D:");
    EXPECT_EQ(read({colours, std::string("x\x99"), "D:\\QP\\"}).hostDirectory, "D:\\QP\\");
}

// With "xy" in place of the marker, the three words are not a host launch, yet the first word is
// still stored as the colour block.
TEST_F(CommandLineTest, ColourBlockWithoutTheMarkerIsNoHostLaunch) {
    const std::string colours = "\x9f\x1e\x1f\x01\x13\x01\x01\x31\x01\x07";
    const StartupOptions options = read({colours, "xy", "C:\\WORK"});
    EXPECT_FALSE(options.hostLaunched);
    EXPECT_EQ(options.colourBlock, colours);  // the colours are taken all the same
    EXPECT_EQ(settings.controlFilePath.view(), "LINKWELL.SYS");
}

// The marker is enough for a host launch; without a third word there is no directory to put in
// front of the control-file name.
TEST_F(CommandLineTest, HostLaunchWithoutDirectoryKeepsThePlainName) {
    const StartupOptions options = read({"\x9f", std::string("x\x99")});
    EXPECT_TRUE(options.hostLaunched);
    EXPECT_EQ(settings.controlFilePath.view(), "LINKWELL.SYS");
}

}  // namespace
