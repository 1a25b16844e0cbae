/*
 * Tests how a CIS A header packet becomes a host file name and a work file name, and how such a
 * header is accepted or refused. readHeader builds the bytes that follow SOH the way a host sends
 * them, feeds them one at a time to a PacketReader started for a header, and converts the result
 * with cisAHeaderFrom. The tests then check the names, or pass the header to cisACheckHeader and
 * check its verdict, the file type it settles and the message it gives.
 */
#include "transfer/cis_a_header.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A header as read from the line after its SOH: sequence "1", the direction,
// the type and the name bytes, with the right checksum.
CisAHeader readHeader(char direction, char type, const std::string& name) {
    // Sequence, direction and type go on the line unmasked; only the name bytes and the checksum
    // pass through sendMasked.
    std::string afterSoh{'1', direction, type};
    std::uint8_t checksum = 0;
    for (char c : afterSoh) checksum = checksumStep(checksum, static_cast<std::uint8_t>(c));
    for (char c : name) {
        sendMasked(afterSoh, static_cast<std::uint8_t>(c));
        // The checksum runs over the raw name byte, not its DLE-masked form, so a control byte
        // adds one value, not two.
        checksum = checksumStep(checksum, static_cast<std::uint8_t>(c));
    }
    // ETX closes the body, so the checksum byte comes next.
    afterSoh.push_back(static_cast<char>(CIS_ETX));
    sendMasked(afterSoh, checksum);

    PacketReader reader;
    startHeaderPacket(reader);
    PacketProgress progress = PacketProgress::MORE;
    // Only the progress after the last byte counts; it must reach GOOD once the checksum is read.
    for (char c : afterSoh) progress = readPacketByte(reader, static_cast<std::uint8_t>(c));
    EXPECT_EQ(progress, PacketProgress::GOOD) << name;
    return cisAHeaderFrom(reader);
}

TEST(CisAHeader, NamesAreUpperCasedFilteredAndLoseDirectoryAndDrive) {
    struct Case {
        std::string received;
        std::string name;
        std::string work;
    } cases[] = {
        {"report.txt", "REPORT.TXT", "REPORT.$$$"},
        {".TXT", ".TXT", ".$$$"},
        {"NO\x07TE\x8D.DOC\r", "NOTE.DOC", "NOTE.$$$"},  // control and high bytes leave the name
        {"my file.tar.gz", "MY FILE.TAR.GZ", "MY FILE.$$$"},
        {"..\\..\\x", "X", "X.$$$"},
        {"C:\\AUTOEXEC.BAT", "AUTOEXEC.BAT", "AUTOEXEC.$$$"},
        {"/etc/passwd", "PASSWD", "PASSWD.$$$"},
        {"a:b.c\\d.e/f.g", "F.G", "F.$$$"},
        {"C:NAME", "NAME", "NAME.$$$"},
        {"dir.ext\\plain", "PLAIN", "PLAIN.$$$"},  // the work name comes from what is kept
    };
    // The work name swaps everything from the first dot for ".$$$", so "my file.tar.gz" gives "MY
    // FILE.$$$".
    for (const Case& c : cases) {
        const CisAHeader header = readHeader('D', 'A', c.received);
        EXPECT_EQ(header.hostFileName, c.name) << c.received;
        EXPECT_EQ(header.workFileName, c.work) << c.received;
    }
}

TEST(CisAHeader, AcceptableHeadersSettleTheFileType) {
    // Any type other than 'A', even 'X' or 0x01, settles to binary 'B'.
    for (char type : {'A', 'B', 'X', '\x01'}) {
        CisAHeader header = readHeader('U', type, "DATA.BIN");
        std::string message;
        EXPECT_EQ(cisACheckHeader(header, message), HEADER_ACCEPTED);
        EXPECT_EQ(header.fileType, type == 'A' ? 'A' : 'B');
        EXPECT_EQ(message, "");
    }
}

TEST(CisAHeader, RefusedHeadersSayWhy) {
    const std::string noName = "\x03No filename specified for your system";
    const std::string transferError = "\x03" "File transfer error.  Transfer terminated.";
    struct Case {
        char direction;
        std::string received;
        std::string message;
    } cases[] = {
        {'X', "GOOD.TXT", transferError},
        {'d', "GOOD.TXT", transferError},
        {'D', "", noName},
        {'D', "\x01\x02\xFF", noName},
        {'U', "C:\\", noName},
        {'D', "..", noName},
        {'U', "..\\..\\..", noName},
        {'D', " . ", noName},
        {'D', std::string(96, 'N'), transferError},
        {'D', std::string(200, '\\') + std::string(96, 'N'), transferError},
        {'D', "KEEP.$$$", transferError},  // it would be its own work file
    };
    // Every refusal message starts with ETX (0x03).
    for (const Case& c : cases) {
        CisAHeader header = readHeader(c.direction, 'B', c.received);
        std::string message;
        EXPECT_EQ(cisACheckHeader(header, message), HEADER_REFUSED) << c.received;
        EXPECT_EQ(message, c.message) << c.received;
    }
}

TEST(CisAHeader, LongPathsAreJudgedByTheNameThatIsLeft) {
    // Here 95 N's are left after the last backslash and pass, while 96 N's are refused in
    // RefusedHeadersSayWhy.
    CisAHeader header = readHeader('D', 'B', std::string(300, 'd') + "\\" + std::string(95, 'N'));
    std::string message;
    EXPECT_EQ(cisACheckHeader(header, message), HEADER_ACCEPTED);
    EXPECT_EQ(header.hostFileName, std::string(95, 'N'));

    // A body longer than a packet holds is refused, whatever it ends with.
    header = readHeader('D', 'B', std::string(PACKET_DATA_SIZE, 'd') + "\\N");
    EXPECT_EQ(cisACheckHeader(header, message), HEADER_REFUSED);

    // An upload of a file called like a work file is fine.
    header = readHeader('U', 'B', "KEEP.$$$");
    // The clash with a work file is refused only for downloads ('D').
    EXPECT_EQ(cisACheckHeader(header, message), HEADER_ACCEPTED);
}

}  // namespace
