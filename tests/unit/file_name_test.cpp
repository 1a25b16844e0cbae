/*
 * Checks isValidFileName through two tables. The accepted table shows leading spaces, tabs and CR
 * skipped, the name cut at the first blank, tab or line end and put into capitals, and 64
 * characters still allowed. The rejected table covers empty or all-blank input, 65 characters,
 * wildcards, and a leading LF that leaves nothing usable.
 */
#include "files/file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(IsValidFileName, NormalisesUsableNames) {
    struct Case {
        std::string name;
        std::string normalised;
    } cases[] = {
        {"linkwell.sys", "LINKWELL.SYS"},
        {"   news.tel", "NEWS.TEL"},
        {" \t\r name", "NAME"},
        {"log.txt  extra words", "LOG.TXT"},
        {"log\tx", "LOG"},
        {"cis.tel\r\n", "CIS.TEL"},
        {"ab\ncd", "AB"},
        {"c:\\comm\\mci.tel", "C:\\COMM\\MCI.TEL"},
        {"\xE9t\xFF\x80" "e", "TE"},
        {"prn", "PRN"},
        {std::string(64, 'a'), std::string(64, 'A')},
    };
    for (const Case& c : cases) {
        // out starts as "stale", so each accepted call is shown to overwrite it.
        std::string out = "stale";
        EXPECT_TRUE(isValidFileName(c.name, out)) << c.name;
        EXPECT_EQ(out, c.normalised) << c.name;
    }
}

TEST(IsValidFileName, RejectsEmptyTooLongAndWildcardNames) {
    const std::string cases[] = {
        "",
        std::string(65, 'a'),
        "      ",
        "\xC1\xC2",
        "\nname",
        "*.tel",
        "data?.txt",
        "  a*",
    };
    for (const std::string& name : cases) {
        std::string out;
        EXPECT_FALSE(isValidFileName(name, out)) << name;
    }
}

}  // namespace
