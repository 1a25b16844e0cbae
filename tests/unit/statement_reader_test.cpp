// Splitting control-file bytes into statements, and the keyword table.
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "script/keyword_table.h"
#include "script/statement_scanner.h"

namespace {

// A Statement's parts as plain strings, so whole statements compare with == and print on failure.
// token is the keyword uppercased, upper is the value uppercased, and raw is the value as written.
struct Scanned {
    Keyword keyword;
    std::string token;
    std::string upper;
    std::string raw;

    bool operator==(const Scanned&) const = default;
};

void PrintTo(const Scanned& s, std::ostream* os) {
    *os << "{" << static_cast<int>(s.keyword) << " '" << s.token << "' '" << s.upper << "' '"
        << s.raw << "'}";
}

// Every statement the bytes hold, as one file.
std::vector<Scanned> scanAll(std::string_view bytes) {
    // The same Statement is filled again for each statement, so take copies it as soon as scanByte
    // or scanEnd reports one complete.
    StatementScanner scanner;
    Statement statement;
    std::vector<Scanned> found;
    auto take = [&] {
        found.push_back({statement.keyword, statement.token.str(), statement.upper.str(),
                         statement.raw.str()});
    };
    for (char byte : bytes) {
        if (scanByte(scanner, static_cast<std::uint8_t>(byte), statement)) take();
    }
    // scanEnd gives the last statement when the bytes end without a line end.
    if (scanEnd(scanner, statement)) take();
    return found;
}

struct ScanCase {
    const char* name;
    std::string bytes;
    std::vector<Scanned> expected;
};

class ScanTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanTest, GivesTheStatements) {
    EXPECT_EQ(scanAll(GetParam().bytes), GetParam().expected);
}

using K = Keyword;

// In these cases a line starting with ;, {, *, a digit or a quote is a comment. A brace ends the
// statement and drops the rest of the line. Blanks around a value are dropped and inner blanks
// stay. Bit 7 is stripped from keyword letters, while raw keeps such bytes and upper clears the
// bit. A bit-7 line end ends a comment, but after a keyword it becomes part of the value and shows
// in upper as a plain line end.
INSTANTIATE_TEST_SUITE_P(
    Statements, ScanTest,
    ::testing::Values(
        ScanCase{"CrLfLine", "BAUD 2400\r\n", {{K::BAUD, "BAUD", "2400", "2400"}}},
        ScanCase{"LowerCaseKeywordAndValue", "goto cis\n", {{K::GOTO, "GOTO", "CIS", "cis"}}},
        ScanCase{"BraceRemarkAfterValue",
                 "BAUD 2400 {the fast line} BITS 7\r\nBITS 7\n",
                 {{K::BAUD, "BAUD", "2400", "2400"}, {K::BITS, "BITS", "7", "7"}}},
        ScanCase{"CommentLines",
                 "; semicolon SAY no\n{ brace SAY no\n* star\n9 digit\n\"quote\nSAY yes\n",
                 {{K::SAY, "SAY", "YES", "yes"}}},
        ScanCase{"EmptyAndBlankLinesVanish",
                 "\n\r\n   \t\r\n\f\vSAY x\n\n\n",
                 {{K::SAY, "SAY", "X", "x"}}},
        ScanCase{"BlankOnlyValueIsEmpty",
                 "NUMBER   \t  \r\nUSER\t\r\n",
                 {{K::NUMBER, "NUMBER", "", ""}, {K::USER, "USER", "", ""}}},
        ScanCase{"InnerBlanksKeptOuterDropped",
                 "SAY   a  b\tc  \r\n",
                 {{K::SAY, "SAY", "A  B\tC", "a  b\tc"}}},
        ScanCase{"KeywordEndedByLineEnd",
                 "CLS\nSAY x\n",
                 {{K::CLS, "CLS", "", ""}, {K::SAY, "SAY", "X", "x"}}},
        ScanCase{"KeywordEndedByBrace",
                 "CLS{clear it} SAY no\nSAY x\n",
                 {{K::CLS, "CLS", "", ""}, {K::SAY, "SAY", "X", "x"}}},
        ScanCase{"LastLineWithValueButNoLineEnd",
                 "SAY one\nSAY two",
                 {{K::SAY, "SAY", "ONE", "one"}, {K::SAY, "SAY", "TWO", "two"}}},
        ScanCase{"LastKeywordWithoutValueOrLineEndDropped",
                 "SAY one\nCLS",
                 {{K::SAY, "SAY", "ONE", "one"}}},
        ScanCase{"LastKeywordEndedByBlankIsComplete",
                 "CLS ",
                 {{K::CLS, "CLS", "", ""}}},
        ScanCase{"BitSevenKeywordBytes",
                 "\xC2\xC1\xD5\xC4 1200\n"  // BAUD with bit 7 set on every letter
                 "SA\xD9\xA0hi\n",          // SAY ended by a blank with bit 7
                 {{K::BAUD, "BAUD", "1200", "1200"}, {K::SAY, "SAY", "HI", "hi"}}},
        ScanCase{"RawValueKeepsBitSevenUpperClearsIt",
                 "USER Jo\xE9x\xA0\xA0\n",  // 0xE9 is "i" with bit 7; 0xA0 a blank with it
                 {{K::USER, "USER", "JOIX", "Jo\xE9x"}}},
        ScanCase{"BitSevenLineEndEndsAComment",
                 "; remark\x8ASAY x\n",
                 {{K::SAY, "SAY", "X", "x"}}},
        ScanCase{"PlainByteCommentStartsWithBitSevenDigit",
                 "\xB1 digit one with bit 7\nSAY x\n",
                 {{K::SAY, "SAY", "X", "x"}}},
        ScanCase{"OnlyPlainBlanksAreSkippedBeforeAValue",
                 "SAY \xA0x\n",
                 {{K::SAY, "SAY", " X", "\xA0x"}}},
        ScanCase{"BitSevenLineEndAfterAKeywordBelongsToTheValue",
                 "CLS\x8ASAY x\n",
                 {{K::CLS, "CLS", "\nSAY X", "\x8ASAY x"}}},
        ScanCase{"QuestionValue", "GOTO ?3\n", {{K::GOTO, "GOTO", "?3", "?3"}}},
        ScanCase{"NulInsideValueKept",
                 std::string("SAY a\0b\n", 8),
                 {{K::SAY, "SAY", std::string("A\0B", 3), std::string("a\0b", 3)}}}),
    [](const ::testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

struct LookUpCase {
    const char* token;
    Keyword keyword;
};

class LookUpTest : public ::testing::TestWithParam<LookUpCase> {};

// A token matches a stored name that is a prefix of it, and the first such name in table order
// wins. ENDIF gives ENDIF while ENDI and ENDX give END. A token shorter than every name that could
// match, such as INCLU or BAU, is UNKNOWN.
TEST_P(LookUpTest, FirstStoredPrefixInTableOrderWins) {
    EXPECT_EQ(lookUpKeyword(GetParam().token), GetParam().keyword) << GetParam().token;
}

INSTANTIATE_TEST_SUITE_P(
    Prefixes, LookUpTest,
    ::testing::Values(LookUpCase{"INCLUD", K::INCLUD}, LookUpCase{"INCLUDE", K::INCLUD},
                      LookUpCase{"INCLUDED", K::INCLUD}, LookUpCase{"INCLU", K::UNKNOWN},
                      LookUpCase{"BAU", K::UNKNOWN}, LookUpCase{"BAUDRATE", K::BAUD},
                      LookUpCase{"ANSWER", K::ANSW}, LookUpCase{"ATTENTION", K::ATTEN},
                      LookUpCase{"ENDIF", K::ENDIF}, LookUpCase{"END", K::END},
                      LookUpCase{"ENDX", K::END}, LookUpCase{"ENDI", K::END},
                      LookUpCase{"IFNOT", K::IFNOT}, LookUpCase{"IF", K::IF},
                      LookUpCase{"IFFY", K::IF}, LookUpCase{"INIT2", K::INIT2},
                      LookUpCase{"INIT", K::INIT}, LookUpCase{"INITIAL", K::INIT},
                      LookUpCase{"FK2R,MAIL", K::FK}, LookUpCase{"HARDCOPY", K::HARDC},
                      LookUpCase{"NETWORK", K::NETWOR}, LookUpCase{"PASSWORD", K::PASSW},
                      LookUpCase{"ADDLF", K::ADDLF}, LookUpCase{"WAIT", K::WAIT},
                      LookUpCase{"USEDTR", K::USEDTR}, LookUpCase{"USE", K::UNKNOWN},
                      LookUpCase{"USER", K::USER}, LookUpCase{"", K::UNKNOWN},
                      LookUpCase{"X", K::UNKNOWN}),
    [](const ::testing::TestParamInfo<LookUpCase>& info) {
        // Test names may hold only letters, digits and underscores, so the name keeps the token's
        // alphanumerics behind the index, which keeps names unique. "FK2R,MAIL" at index 18 gives
        // 18_FK2RMAIL, and the empty token at index 27 gives 27_.
        std::string name = std::to_string(info.index) + "_";
        for (const char* c = info.param.token; *c != '\0'; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    });

TEST(StatementScanner, UnknownKeywordKeepsItsTokenAndValue) {
    // An unknown keyword still comes back with its token uppercased and its value.
    EXPECT_EQ(scanAll("bau 1200\n"),
              (std::vector<Scanned>{{K::UNKNOWN, "BAU", "1200", "1200"}}));
}

// Each text is cut to 127 characters while the rest of the line is read and dropped, so the next
// statement starts clean.
TEST(StatementScanner, LinesOfTenThousandCharactersAreCutNotOverrun) {
    const std::string longWord(10000, 'q');
    const std::string longValue(10000, 'v');
    const auto found = scanAll("SAY " + longValue + "\n" + "SAY" + longWord + " x\n" +
                               longWord + " " + longValue + "\nHOLD ok\n");
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].raw, std::string(127, 'v'));
    EXPECT_EQ(found[0].upper, std::string(127, 'V'));
    EXPECT_EQ(found[1].keyword, K::SAY);
    // The token is cut to 127 characters, SAY plus 124 Q's, and still looks up as SAY because SAY
    // is a prefix of it.
    EXPECT_EQ(found[1].token, "SAY" + std::string(124, 'Q'));
    EXPECT_EQ(found[1].raw, "x");
    EXPECT_EQ(found[2].keyword, K::UNKNOWN);
    EXPECT_EQ(found[2].token.size(), 127u);
    EXPECT_EQ(found[2].raw.size(), 127u);
    // The statement after the long lines comes through whole.
    EXPECT_EQ(found[3], (Scanned{K::HOLD, "HOLD", "OK", "ok"}));
}

TEST(StatementScanner, ValueCutBeforeTrailingBlanksGoes) {
    // The value is 141 characters. Cut to 127 they are 120 a's and 7 blanks, and those trailing
    // blanks are then dropped, leaving 120 a's.
    const std::string value = std::string(120, 'a') + std::string(20, ' ') + "b";
    const auto found = scanAll("SAY " + value + "\n");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].raw, std::string(120, 'a'));
}

TEST(StatementScanner, BinaryGarbageGivesBoundedStatements) {
    // A fixed seed gives the same bytes on every run.
    std::mt19937 random(1988);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string garbage;
    for (int i = 0; i < 200000; ++i) garbage.push_back(static_cast<char>(byte(random)));

    const auto found = scanAll(garbage);
    EXPECT_FALSE(found.empty());
    // These rules hold for any input: texts within 127 characters, upper as long as raw, tokens
    // starting with an uppercase letter, no plain line end in raw and no lowercase letter in
    // upper.
    for (const Scanned& s : found) {
        EXPECT_LE(s.token.size(), 127u);
        EXPECT_LE(s.raw.size(), 127u);
        EXPECT_EQ(s.upper.size(), s.raw.size());
        ASSERT_FALSE(s.token.empty());
        EXPECT_TRUE(s.token[0] >= 'A' && s.token[0] <= 'Z');
        EXPECT_EQ(s.raw.find('\n'), std::string::npos);
        EXPECT_EQ(s.upper.find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos);
    }
}

TEST(StatementScanner, ResetForgetsAHalfReadStatement) {
    StatementScanner scanner;
    Statement statement;
    // No line end follows, so this statement is left half read.
    for (char c : std::string("SAY half")) scanByte(scanner, static_cast<std::uint8_t>(c), statement);
    resetScanner(scanner);
    for (char c : std::string("CLS\n")) {
        if (scanByte(scanner, static_cast<std::uint8_t>(c), statement)) break;
    }
    // The first statement completed after the reset is CLS with an empty value, so nothing of "SAY
    // half" was kept.
    EXPECT_EQ(statement.keyword, K::CLS);
    EXPECT_EQ(statement.raw.str(), "");
}

}  // namespace
