/*
 * Checks the document reader by storing byte strings in a fake file device and collecting each
 * character the reader hands out. CountingFiles wraps the fake device's read so a test can bound
 * how many reads reach it. readAll sets the service, opens the stored bytes, calls openDocument
 * and then nextDocumentChar until DOCUMENT_END, dropping DOCUMENT_NOTHING. Parameterised cases in
 * two suites, Classic and Coded, compare that text with the expected string, and two fixture tests
 * cover block reading and state left over from an earlier document.
 */
#include "capture/document_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "program_test.h"

#include "records/session_settings.h"
#include "fake_file_device.h"

namespace {

// Counts the reads that reach the device.
class CountingFiles : public FakeFileDevice {
public:
    // Counts every call, whatever it returns, before handing it to the fake device.
    long read(FileHandle file, void* buffer, long count) override {
        ++reads;
        return FakeFileDevice::read(file, buffer, count);
    }
    // ReadsTheFileInBlocks caps this at 12 for 5000 bytes, so the reader must average at least 417
    // bytes per read.
    int reads = 0;
};

class DocumentReaderTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // Routes the reader's file access through files, so reads counts it.
        setFileDevice(&files);
    }

    // The document's text as handed out; results of 0 are skipped, as callers do.
    std::string readAll(const std::string& bytes, ServiceType service = ServiceType::CIS) {
        // Set before openDocument; the Classic cases show the service decides whether dot commands
        // are dropped (CIS) or kept (ITT).
        settings.service = service;
        files.files["DOC"] = bytes;
        const FileHandle file = files.open("DOC", OpenMode::READ);
        openDocument(reader, file);
        std::string text;
        // The 100000-call cap ends the loop if DOCUMENT_END never comes, returning whatever text
        // was gathered instead of hanging the test.
        for (int i = 0; i < 100000; ++i) {
            const int c = nextDocumentChar(reader);
            if (c == DOCUMENT_END) break;
            // The char cast keeps bytes above 0x7F, so cases such as HighBytesUnchanged compare
            // them as they were produced.
            if (c != DOCUMENT_NOTHING) text.push_back(static_cast<char>(c));
        }
        // Closing the handle lets readAll run again in the same test, as
        // NothingCarriesOverToTheNextDocument does.
        files.close(file);
        return text;
    }

    // Declared before reader, so it is constructed first and destroyed last.
    CountingFiles files;
    DocumentReader reader;
};

// service defaults to CIS, so only the telex case needs to name one.
struct DocumentCase {
    const char* name;
    std::string bytes;
    std::string text;
    ServiceType service = ServiceType::CIS;
};

// Used by gtest when it prints a parameter, so failures show the case name instead of a dump of
// its bytes.
void PrintTo(const DocumentCase& c, std::ostream* out) {
    *out << c.name;
}

class DocumentTextTest : public DocumentReaderTest, public ::testing::WithParamInterface<DocumentCase> {};

TEST_P(DocumentTextTest, ReadsAsPlainText) {
    EXPECT_EQ(readAll(GetParam().bytes, GetParam().service), GetParam().text);
}

std::string spaces(std::size_t count) {
    return std::string(count, ' ');
}

// Tab stops fall every 8 columns and CR resets the column while LF does not: in "A\rB\tC\nD\tE", B
// ends at column 1, the tab goes to 8, C ends at 9, D ends at 10, and the tab to 16 gives 6
// spaces. The extended-record strings pass an explicit length of 15 or 9 because they hold NUL
// bytes, which would otherwise end the literal.
INSTANTIATE_TEST_SUITE_P(
    Classic, DocumentTextTest,
    ::testing::Values(
        DocumentCase{"TabToTheNextMultipleOf8", "AB\tC", "AB" + spaces(6) + "C"},
        DocumentCase{"TabAtAMultipleOf8GoesAWholeStop", "ABCDEFGH\tI", "ABCDEFGH" + spaces(8) + "I"},
        DocumentCase{"CrResetsTheColumnLfDoesNot", "A\rB\tC\nD\tE", "A\rB" + spaces(7) + "C\nD" + spaces(6) + "E"},
        DocumentCase{"DotCommandDroppedForAnInteractiveService", ".PA\r\nText\r\n.CP 3\r\nEnd",
                     "\r\nText\r\n\r\nEnd"},
        DocumentCase{"DotCommandKeptForTelex", ".PA\r\nText", ".PA\r\nText", ServiceType::ITT},
        DocumentCase{"DotInsideALineIsText", "A.B\r\n x.y", "A.B\r\n x.y"},
        DocumentCase{"DotCommandAfterAFormFeed", "A\x8A.PA\rB", "A\x0C\rB"},
        DocumentCase{"DotCommandCutShort", "A\r.PA", "A\r"},
        DocumentCase{"SoftReturnAndPageBreak", "A\x8D\x0A" "B\x8A", "A\r\nB\x0C"},
        DocumentCase{"SoftHyphenAndNonBreakSpace", "co\x1Fop\x0Fx", "co-op x"},
        DocumentCase{"SubEndsTheText", "AB\x1A" "CD", "AB"},
        DocumentCase{"EscTakesTheNextByteAsItIsAndDropsOne", "\x1B\x82\x1CZ", "\x82Z"},
        DocumentCase{"HighBitCleared", "\xE1\xC2", "aB"},
        DocumentCase{"DeleteAndOtherControlsGiveNothing", "A\x7F\xFF\x07\x01" "B\x08", "AB\x08"},
        DocumentCase{"ExtendedTabRecordOwesItsWidth",
                     std::string("A\x1D\x0A\x00\x09\x00\x00\x00\x00\x00\x04\x00\x00\x00" "B", 15), "A    B"},
        DocumentCase{"ExtendedTabRecordOfWidthOne",
                     std::string("A\x1D\x0A\x00\x09\x00\x00\x00\x00\x00\x01\x00\x00\x00" "B", 15), "A B"},
        DocumentCase{"OtherExtendedRecordIsSkipped", std::string("A\x1D\x04\x00\x05xyzB", 9), "AB"}),
    [](const auto& info) { return std::string(info.param.name); });

// The shortest header the Coded cases put before their text; WithoutHeaderEndIsEmpty shows that a
// leading 0x7F with no header end yields no text at all.
const std::string CODED = "\x7F" "header v\x7F";

// Each embedded code is its body between two 0x7F bytes; the first body byte picks the code, and
// CodeParametersAreSkipped shows the bytes after it produce no text.
std::string code(std::string body) {
    return "\x7F" + body + "\x7F";
}

// A layout record: left margin 10, right margin 60, tab stops at 20 (kind 1)
// and 30 (kind 3, which ends the table there), then one at 40 never reached.
std::string layout() {
    std::string record = "\x5B" + std::string(64, 'p') + "\x0B\x3D";
    record += std::string("\x01\x15\x03\x1F\x01\x29\xFF", 7);
    record += "qq";
    return code(record);
}

// Without a layout record, the expected text puts tab stops every 5 columns: "AB\tC\tD" pads 3
// spaces from column 2 to 5, then 4 from column 6 to 10. In the centred cases, one kept trailing
// blank makes "TITLE " six characters long, which starts it one column further left (29 spaces
// instead of 30).
INSTANTIATE_TEST_SUITE_P(
    Coded, DocumentTextTest,
    ::testing::Values(
        DocumentCase{"WithoutHeaderEndIsEmpty", "\x7F" "no end of header here", ""},
        DocumentCase{"HeaderEndAfterAnotherV", "\x7F" "vv\x7F" "Text", "Text"},
        DocumentCase{"LineFeedGivesCrLfAndTheIndent", CODED + "A\nB", "A\r\nB"},
        DocumentCase{"OtherControlsCrIncludedGiveNothing", CODED + "A\x07\r\x01" "B", "AB"},
        DocumentCase{"HighBytesUnchanged", CODED + "\xE1\xFF", "\xE1\xFF"},
        DocumentCase{"TabToTheNextStop", CODED + "AB\tC\tD", "AB   C    D"},
        DocumentCase{"IndentAtLineStart", CODED + code("\x14xyz") + "A\nB", "     A\r\n     B"},
        DocumentCase{"IndentInsideALineTakesEffectAfterIt", CODED + "A" + code("\x15") + "B\nC", "AB\r\n     C"},
        DocumentCase{"OutdentWithoutIndentGivesNothing", CODED + "A" + code("\x16") + "B", "AB"},
        DocumentCase{"OutdentAtLineStart", CODED + code("\x14") + code("\x14") + "A\n" + code("\x16") + "B",
                     spaces(10) + "A\r\n" + spaces(10) + "\r" + spaces(5) + "B"},
        DocumentCase{"EndOfIndenting", CODED + code("\x14") + "A\n" + code("\x17") + "B\nC",
                     "     A\r\n" + spaces(5) + "\rB\r\nC"},
        DocumentCase{"LineBreakUsesTheHangingIndent", CODED + code("\x28") + "A" + code("\x03") + "B\nC",
                     "A\r\n     B\r\nC"},
        DocumentCase{"CentredLine", CODED + code("\x13") + "TITLE\nX", "\r" + spaces(30) + "TITLE\r\nX"},
        DocumentCase{"CentredLineCountsOneTrailingBlank", CODED + code("\x13") + "TITLE   \n",
                     "\r" + spaces(29) + "TITLE   \r\n"},
        DocumentCase{"CentredLineDropsItsCodes", CODED + code("\x13") + "TI" + code("\x1E") + "TLE\n",
                     "\r" + spaces(30) + "TITLE\r\n"},
        DocumentCase{"CentredLineAtTheEnd", CODED + code("\x13") + "END", "\r" + spaces(31) + "END"},
        DocumentCase{"HyphensAndPageBreak", CODED + "a" + code("\x1E") + "b" + code("\x1F") + code("\x48"),
                     "a-b-\x0C"},
        DocumentCase{"CodeParametersAreSkipped", CODED + "A" + code("\x02xyz") + code("\x99 any") + "B", "AB"},
        DocumentCase{"EndCode", CODED + "A" + code("\x01") + "B", "A"},
        DocumentCase{"RegionIsSkipped", CODED + "A" + code("\x40") + "hidden" + code("\x41") + "more" + code("\x40") + "B",
                     "AB"},
        DocumentCase{"UnclosedRegionSwallowsTheRest", CODED + "A" + code("\x6B") + "the rest" + code("\x6C"), "A"},
        DocumentCase{"LayoutRecordSetsMarginsAndStops", CODED + layout() + "A\tB\tC\n" + code("\x13") + "MID\n",
                     "\r" + spaces(10) + "A" + spaces(9) + "BC\r\n" + spaces(10) + "\r" + spaces(34) + "MID\r\n" +
                         spaces(10)}),
    [](const auto& info) { return std::string(info.param.name); });

// 5000 plain bytes must come back unchanged while reaching the device at most 12 times.
TEST_F(DocumentReaderTest, ReadsTheFileInBlocks) {
    const std::string text(5000, 'x');
    EXPECT_EQ(readAll(text), text);
    EXPECT_LE(files.reads, 12);
}

TEST_F(DocumentReaderTest, NothingCarriesOverToTheNextDocument) {
    settings.service = ServiceType::CIS;
    files.files["FIRST"] = CODED + code("\x14") + "A\nB";
    const FileHandle first = files.open("FIRST", OpenMode::READ);
    openDocument(reader, first);
    for (int i = 0; i < 8; ++i) (void)nextDocumentChar(reader);  // into the indented line
    // A coded document opened after one left inside an indented line must start unindented.
    EXPECT_EQ(readAll(CODED + "C\nD"), "C\r\nD");
    // A classic document read next must use 8-column tab stops again, not the coded document's
    // stops every 5.
    EXPECT_EQ(readAll("\tE"), spaces(8) + "E");
}

}  // namespace
