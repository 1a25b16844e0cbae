// The logfile's work-file and saved-copy names.
#include "capture/log_names.h"

#include <gtest/gtest.h>

#include "program_test.h"

#include <ostream>
#include <string>

#include "records/session_settings.h"

namespace {

struct NameCase {
    const char* logFile;
    const char* temp;
    const char* save;
};

void PrintTo(const NameCase& nameCase, std::ostream* out) {
    *out << nameCase.logFile;
}

class LogNamesTest : public ProgramTestWithParam<NameCase> {};

TEST_P(LogNamesTest, DerivesWorkAndSaveNames) {
    setLogFileName(GetParam().logFile);
    EXPECT_EQ(settings.logFileName.str(), GetParam().logFile);
    EXPECT_EQ(settings.logTempName.str(), GetParam().temp);
    EXPECT_EQ(settings.logSaveName.str(), GetParam().save);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogNamesTest,
    ::testing::Values(
        NameCase{"C:\\CALLS\\TODAY.TXT", "C:\\CALLS\\TODAY.$$$", "C:\\CALLS\\TODAY.SAV"},
        NameCase{"X.SAV", "X.$$$", "X.SAV"},
        NameCase{"NOTES", "NOTES.$$$", "NOTES.SAV"},
        NameCase{"C:TODAY.LOG", "C:TODAY.$$$", "C:TODAY.SAV"},
        // The base name is cut to eight characters only under a directory.
        NameCase{"\\LOGS\\VERYLONGNAME.TXT", "\\LOGS\\VERYLONG.$$$", "\\LOGS\\VERYLONG.SAV"},
        NameCase{"VERYLONGNAME.TXT", "VERYLONGNAME.$$$", "VERYLONGNAME.SAV"},
        NameCase{"C:VERYLONGNAME", "C:VERYLONGNAME.$$$", "C:VERYLONGNAME.SAV"},
        // A dot in a directory name is no extension.
        NameCase{"CALLS.D\\TODAY", "CALLS.D\\TODAY.$$$", "CALLS.D\\TODAY.SAV"},
        NameCase{"A.B.C", "A.B.$$$", "A.B.SAV"},
        NameCase{"\\.LOG", "\\.$$$", "\\.SAV"},
        // The name is cut at the last dot whatever follows it.
        NameCase{"SESSION.LOGFILE", "SESSION.$$$", "SESSION.SAV"},
        NameCase{"\\CALLS\\LONGERNAME.LOGFILE", "\\CALLS\\LONGERNA.$$$", "\\CALLS\\LONGERNA.SAV"}));

TEST(LogFileName, TooLongToSplitDerivesTheOtherNamesFromTheKeptName) {
    settings = SessionSettings{};
    // 70 characters: the logfile keeps 60 of them, and the work file and the
    // saved copy stay beside it rather than losing directory and base name.
    const std::string name = "\\LOGS\\" + std::string(60, 'A') + ".LOG";
    setLogFileName(name);
    EXPECT_EQ(settings.logFileName.str(), name.substr(0, 60));
    EXPECT_EQ(settings.logTempName.str(), "\\LOGS\\AAAAAAAA.$$$");
    EXPECT_EQ(settings.logSaveName.str(), "\\LOGS\\AAAAAAAA.SAV");
}

TEST(LogNameWithExtension, GivesTheOldNameForALogFileCalledLikeItsSavedCopy) {
    EXPECT_EQ(logNameWithExtension("X.SAV", ".OLD"), "X.OLD");
    EXPECT_EQ(logNameWithExtension("D:\\LOG\\LONGERNAME.SAV", ".OLD"), "D:\\LOG\\LONGERNA.OLD");
}

}  // namespace
