// Two machines against each other: the host side sending files to the
// personal-computer side, and the personal-computer side uploading to a host.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cis_a_pump.h"
#include "transfer/cis_a_packet.h"

namespace {

// NAK is a one-byte string so it can be searched for, compared with and appended to sent bytes.
const std::string NAK(1, '\x15');
// The capture text a side writes when a transfer is not completed.
const std::string NOT_COMPLETED = " ***** NOT completed. *****\r\n";

// Byte i is (7i + i/256) mod 256. Seven is odd, so each 256-byte block holds every byte value
// once, and the i/256 term shifts each block by one. For example, i = 1 gives 7, i = 37 gives 259
// & 0xFF = 3, and i = 256 gives 1793 & 0xFF = 1.
std::string everyByte(std::size_t size) {
    std::string data;
    for (std::size_t i = 0; i < size; ++i) data.push_back(static_cast<char>((i * 7 + i / 256) & 0xFF));
    return data;
}

// Counts one byte in a string, for example the "/" refusals or the NAKs among the bytes a side
// sent.
std::size_t countOf(const std::string& text, char c) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), c));
}

// Every byte one side sent, in order.
std::string sent(const CisASide& side) {
    std::string all;
    for (const CisADoing& doing : side.done)
        if (doing.what == CisADo::SEND || doing.what == CisADo::SEND_STRING) all += doing.text;
    return all;
}

// Turns a list of literals into the vector<string> that did() is compared with.
std::vector<std::string> list(std::initializer_list<const char*> texts) {
    return {texts.begin(), texts.end()};
}

// The work name is taken (another download's, or the live log's): the
// download goes through a free one, and the file there is left alone.
TEST(CisATransfer, ADownloadNeverWritesIntoAnotherWorkFile) {
    // DATA.TXT and LINKWELL.TXT each have their work name already present with other content
    // before the download starts.
    for (const char* name : {"DATA.TXT", "LINKWELL.TXT"}) {
        SCOPED_TRACE(name);
        CisAPump pump;
        // The work name is the part before the first dot plus ".$$$", so "DATA.TXT" gives
        // "DATA.$$$".
        const std::string workName = std::string(name).substr(0, std::string(name).find('.')) + ".$$$";
        pump.pc.files.files[workName] = "someone else's";
        pump.host.files.files[name] = "payload";
        pump.startHostFile(name, name);
        pump.run();
        EXPECT_EQ(pump.pc.results, std::vector<int>{0});
        EXPECT_EQ(pump.pc.files.files[name], "payload");
        EXPECT_EQ(pump.pc.files.files[workName], "someone else's");
        // Two entries: the untouched file at the work name and the delivered file, with no third,
        // temporary file left over.
        EXPECT_EQ(pump.pc.files.files.size(), 2u) << "no work file is left";
    }
}

TEST(CisATransfer, AManyPacketDownloadArrivesByteForByte) {
    CisAPump pump;
    // 1500 bytes at 128 per packet is eleven full packets and one of 92.
    const std::string content = everyByte(1500);  // 12 data packets: the sequence goes round
    pump.host.files.files["C:\\OUT\\DATA.BIN"] = content;
    pump.startHostFile("DATA.BIN", "C:\\OUT\\DATA.BIN");
    pump.run();

    EXPECT_EQ(pump.host.results, std::vector<int>{0});
    EXPECT_EQ(pump.pc.results, std::vector<int>{0});
    EXPECT_EQ(pump.pc.files.files["DATA.BIN"], content);
    EXPECT_EQ(pump.pc.files.files.count("DATA.$$$"), 0u);
    EXPECT_EQ(pump.pc.files.openCount(), 0);
    EXPECT_EQ(pump.host.files.openCount(), 0);

    // What the user at each end sees, and what the other side's session shows.
    EXPECT_EQ(pump.host.did(CisADo::CAPTURE), list({"Sending C:\\OUT\\DATA.BIN", " completed.\r\n"}));
    // online is the text the personal-computer side's session shows.
    EXPECT_EQ(pump.pc.online, "Receiving DATA.BIN\x0E completed.\r\n");
    EXPECT_EQ(pump.pc.did(CisADo::RECORD_COUNT),
              list({"1", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"}));
    EXPECT_EQ(pump.pc.did(CisADo::RESEND_COUNT), list({"0"}));
    EXPECT_TRUE(pump.pc.did(CisADo::SHOW_LINE).empty());
    // One "." for the header, each data packet and the end-of-file packet.
    EXPECT_EQ(sent(pump.pc), std::string(14, '.'));
}

TEST(CisATransfer, TheHostSideSends128BytePacketsAndAnEmptyFileAsHeaderAndEndOnly) {
    struct Case {
        std::size_t size;
        std::vector<std::size_t> packets;  // bytes of each data packet
    } cases[] = {{300, {128, 128, 44}}, {256, {128, 128}}, {0, {}}};
    for (const Case& c : cases) {
        CisAPump pump;
        pump.host.files.files["F.BIN"] = std::string(c.size, 'z');
        pump.startHostFile("F.BIN", "F.BIN");
        pump.run();
        EXPECT_EQ(pump.pc.files.files["F.BIN"], std::string(c.size, 'z'));

        std::vector<std::size_t> packets;
        // Keeps the SEND doings that start with SOH and whose byte after the sequence is not EOT.
        // Each one's body length is its size less the four framing bytes.
        for (const CisADoing& doing : pump.host.done)
            if (doing.what == CisADo::SEND && doing.text[0] == CIS_SOH && doing.text[2] != CIS_EOT)
                packets.push_back(doing.text.size() - 4);  // SOH, sequence, ETX, checksum; "z" is never masked
        EXPECT_EQ(packets, c.packets) << c.size;
    }
}

TEST(CisATransfer, ADamagedPacketIsRefusedAndSentAgain) {
    CisAPump pump;
    pump.host.files.files["ABC.TXT"] = std::string(400, 'q');
    int damaged = 0;
    // Changes byte 10 of the first packet with sequence "3", and only that one. The checksum no
    // longer matches, so the personal-computer side refuses it once with "/".
    pump.host.tamper = [&](std::string& bytes) {
        if (damaged == 0 && bytes[0] == CIS_SOH && bytes[1] == '3') {
            bytes[10] = 'Q';
            ++damaged;
        }
    };
    pump.startHostFile("ABC.TXT", "ABC.TXT");
    pump.run();

    EXPECT_EQ(damaged, 1);
    EXPECT_EQ(pump.pc.results, std::vector<int>{0});
    EXPECT_EQ(pump.pc.files.files["ABC.TXT"], std::string(400, 'q'));
    EXPECT_EQ(countOf(sent(pump.pc), '/'), 1u);
    EXPECT_EQ(pump.pc.did(CisADo::RESEND_COUNT), list({"0", "1"}));
    EXPECT_EQ(pump.host.did(CisADo::RESEND_COUNT), list({"0", "1"}));
    // The host shows the packet being retried: record 3 before and after the refusal.
    EXPECT_EQ(pump.host.did(CisADo::RECORD_COUNT), list({"1", "1", "2", "3", "3", "4", "5", "6"}));
}

// The host sends every copy of packet "3" damaged. After 20 refusals, the personal-computer side
// ends with -1 and the host with 1. The old ABC.TXT stays as it was and no work file is left.
TEST(CisATransfer, APacketThatNeverArrivesWholeEndsTheDownloadWithNoFileLeft) {
    CisAPump pump;
    pump.pc.files.files["ABC.TXT"] = "the old copy";
    pump.host.files.files["ABC.TXT"] = std::string(400, 'q');
    pump.host.tamper = [](std::string& bytes) {
        if (bytes[0] == CIS_SOH && bytes[1] == '3') bytes[10] = 'Q';
    };
    pump.startHostFile("ABC.TXT", "ABC.TXT");
    pump.run();

    EXPECT_EQ(pump.pc.results, std::vector<int>{-1});
    EXPECT_EQ(pump.host.results, std::vector<int>{1});
    EXPECT_EQ(countOf(sent(pump.pc), '/'), 20u);
    EXPECT_EQ(pump.pc.files.files["ABC.TXT"], "the old copy");
    EXPECT_EQ(pump.pc.files.files.count("ABC.$$$"), 0u);
    EXPECT_EQ(pump.pc.did(CisADo::CAPTURE), list({" ***** NOT completed. *****\r\n"}));
    EXPECT_EQ(pump.host.did(CisADo::CAPTURE).back(), NOT_COMPLETED);
}

TEST(CisATransfer, F10DuringADownloadCancelsItAndKeepsTheOldFile) {
    CisAPump pump;
    pump.pc.files.files["BIG.BIN"] = "the old copy";
    pump.host.files.files["BIG.BIN"] = everyByte(1000);
    pump.startHostFile("BIG.BIN", "BIG.BIN");
    // Runs until the work file holds at least 256 bytes, two full packets, so F10 lands in the
    // middle of the download.
    pump.run([&] {
        const auto work = pump.pc.files.files.find("BIG.$$$");
        return work != pump.pc.files.files.end() && work->second.size() >= 256;
    });
    // The pending F10 is seen by the personal-computer side when the pump runs again.
    pump.pc.f10Pending = true;
    pump.run();

    EXPECT_EQ(pump.pc.results, std::vector<int>{-1});
    EXPECT_EQ(pump.pc.files.files["BIG.BIN"], "the old copy");
    EXPECT_EQ(pump.pc.files.files.count("BIG.$$$"), 0u);
    EXPECT_EQ(pump.pc.files.openCount(), 0);
    const std::string pcSent = sent(pump.pc);
    EXPECT_EQ(pcSent.substr(pcSent.size() - 2), NAK + NAK);  // the download's and the session's
    EXPECT_EQ(pump.host.results, std::vector<int>{1});
    EXPECT_EQ(pump.host.did(CisADo::SHOW_LINE), list({"\x03Other system canceled the file transfer"}));
    // The host discards its input with 200 as the number after the other side cancels.
    EXPECT_EQ(pump.host.did(CisADo::DISCARD_INPUT), list({"200"}));
    EXPECT_EQ(pump.host.files.openCount(), 0);
}

// A file that stops reading is never passed off as complete: the other side
// is told to abandon the transfer and keeps no part of the file.
TEST(CisATransfer, TheHostSideAbandonsAFileThatCannotBeRead) {
    // For "1", the read after the header fails; for "2", the read after the first data packet
    // fails.
    for (const char packet : {'1', '2'}) {  // the header, the first data packet: the next read fails
        SCOPED_TRACE(packet);
        CisAPump pump;
        pump.host.files.files["DATA.BIN"] = std::string(300, 'd');
        pump.host.tamper = [&](std::string& bytes) {
            // SOH is searched for rather than taken at index 0, so a send with bytes before its
            // SOH is still matched by its sequence.
            const std::size_t soh = bytes.find(static_cast<char>(CIS_SOH));
            if (soh != std::string::npos && bytes[soh + 1] == packet) pump.host.files.readFails = true;
        };
        pump.startHostFile("DATA.BIN", "DATA.BIN");
        pump.run();

        EXPECT_EQ(pump.host.results, std::vector<int>{SEND_FILE_NOT_READABLE});
        EXPECT_EQ(pump.host.did(CisADo::SHOW_LINE), list({"\x03" "Error reading the file"}));
        EXPECT_EQ(pump.host.did(CisADo::CAPTURE), list({"Sending DATA.BIN", " ***** NOT completed. *****\r\n"}));
        EXPECT_NE(sent(pump.host).find(NAK), std::string::npos);
        EXPECT_EQ(pump.host.files.openCount(), 0);
        EXPECT_EQ(pump.pc.results, std::vector<int>{-1});
        EXPECT_EQ(pump.pc.online.find("completed"), std::string::npos);
        EXPECT_EQ(pump.pc.files.files.count("DATA.BIN"), 0u);
        EXPECT_EQ(pump.pc.files.files.count("DATA.$$$"), 0u);
    }
}

// Whatever the service, the host replaces a file only when the user agrees.
TEST(CisATransfer, AnExistingFileIsReplacedOnlyWhenTheUserAgrees) {
    // The same transfer is run with the user answering yes (ANSWER_DONE) and then no
    // (ANSWER_FAILED) to replacing NOTE.TXT. Either way the question is asked exactly once, no
    // work file is left, and a no ends the download with -1.
    for (const CisAAnswer answer : {ANSWER_DONE, ANSWER_FAILED}) {
        CisAPump pump;
        pump.pc.overwrite = answer;
        pump.pc.files.files["NOTE.TXT"] = "old";
        pump.host.files.files["NOTE.TXT"] = "new";
        pump.startHostFile("NOTE.TXT", "NOTE.TXT");
        pump.run();
        EXPECT_EQ(pump.pc.overwriteAsked, 1);
        EXPECT_EQ(pump.pc.files.files["NOTE.TXT"], answer == ANSWER_DONE ? "new" : "old");
        EXPECT_EQ(pump.pc.files.files.count("NOTE.$$$"), 0u);
        EXPECT_EQ(pump.pc.results, std::vector<int>{answer == ANSWER_DONE ? 0 : -1});
    }
}

// Our "." was lost and the host sends the header or a packet again: it is
// accepted again and not stored twice.
TEST(CisATransfer, APacketSentAgainAfterALostAcceptanceIsAcceptedAndDropped) {
    // The count of "." sends picks the one to lose. 1 is the header's acceptance, and 3 is the
    // second data packet's, after the header and the first data packet.
    for (const int lost : {1, 3}) {  // the header's acceptance, the second data packet's
        SCOPED_TRACE(lost);
        CisAPump pump;
        const std::string content = everyByte(400);
        pump.host.files.files["DATA.BIN"] = content;
        int accepted = 0;
        pump.pc.tamper = [&](std::string& bytes) {
            // Clearing the bytes removes that "." from the line, so the host never sees it.
            if (bytes == "." && ++accepted == lost) bytes.clear();
        };
        pump.startHostFile("DATA.BIN", "DATA.BIN");
        pump.run();
        EXPECT_EQ(pump.pc.results, std::vector<int>{0});
        EXPECT_EQ(pump.host.results, std::vector<int>{0});
        EXPECT_EQ(pump.pc.files.files["DATA.BIN"], content);
        // The record count is the same as when nothing is lost, so the copy sent again adds no
        // record and no bytes.
        EXPECT_EQ(pump.pc.did(CisADo::RECORD_COUNT), list({"1", "1", "2", "3", "4", "5"}));
    }
}

TEST(CisATransfer, FailingDiskStepsAreReportedAndLeaveNoHalfFile) {
    struct Case {
        const char* what;
        void (*breakDisk)(FlakyFileDevice&);
        std::vector<std::string> lines;
        int result;
        std::size_t naks;
        bool finalFile;
        bool workFile;
    } cases[] = {
        {"create", [](FlakyFileDevice& d) { d.createFails = true; },
         {"Can't open temporary work file for transfer."}, -1, 1, false, false},
        {"write", [](FlakyFileDevice& d) { d.failWrite = true; },
         {"       Error writing to file (disk may be full) "}, -1, 2, false, false},
        {"close", [](FlakyFileDevice& d) { d.failClose = true; },
         {"Can't close temporary file DATA.$$$"}, -1, 2, false, false},
        {"close and delete", [](FlakyFileDevice& d) { d.failClose = d.failRemove = true; },
         {"Can't close temporary file DATA.$$$", "Can't erase it either; you should probably ",
          "stop the program and check your disk space."}, -1, 2, false, true},
        {"rename", [](FlakyFileDevice& d) { d.failRename = true; },
         {"Error renaming file DATA.$$$ to filename DATA.BIN.", "  Leaving file from host as filename DATA.$$$"},
         0, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CisAPump pump;
        c.breakDisk(pump.pc.files);
        pump.host.files.files["DATA.BIN"] = "payload";
        pump.startHostFile("DATA.BIN", "DATA.BIN");
        pump.run();
        EXPECT_EQ(pump.pc.did(CisADo::SHOW_LINE), c.lines);
        EXPECT_EQ(pump.pc.results, std::vector<int>{c.result});
        EXPECT_EQ(countOf(sent(pump.pc), '\x15'), c.naks);
        EXPECT_EQ(pump.pc.files.files.count("DATA.BIN"), c.finalFile ? 1u : 0u);
        EXPECT_EQ(pump.pc.files.files.count("DATA.$$$"), c.workFile ? 1u : 0u);
    }
}

// A header as a hostile host might send it, in either direction.
std::string hostHeader(char direction, std::string_view name, char sequence = '1') {
    // The 0x0F byte, ESC and A come before the SOH, so the personal-computer session's ESC A watch
    // starts the header search. The sequence can be chosen, and the checksum covers it.
    std::string line = "\x0F\x1B" "A\x01";
    line += sequence;
    line += direction;
    line += 'B';
    std::uint8_t checksum = checksumStep(checksumStep(checksumStep(0, sequence), direction), 'B');
    for (char c : name) {
        sendMasked(line, static_cast<std::uint8_t>(c));
        checksum = checksumStep(checksum, static_cast<std::uint8_t>(c));
    }
    line += '\x03';
    sendMasked(line, checksum);
    return line;
}

TEST(CisATransfer, NamesFromTheHostNeverLeaveTheCurrentDirectory) {
    // Each case gives a name as the host sends it, the work file expected to be created and the
    // file expected to be installed. Each name is reduced to its last part in capitals, such as
    // "/etc/passwd" giving "PASSWD" and "PASSWD.$$$".
    struct Case {
        std::string name;
        std::string work;
        std::string installed;
    } cases[] = {
        {"..\\..\\x", "X.$$$", "X"},
        {"C:\\AUTOEXEC.BAT", "AUTOEXEC.$$$", "AUTOEXEC.BAT"},
        {"/etc/passwd", "PASSWD.$$$", "PASSWD"},
    };
    for (const Case& c : cases) {
        CisAPump pump;
        // Header, one data packet "2" and an end-of-file packet "3" are put straight into the
        // personal-computer side's line. The host side is never started.
        const std::string stream = hostHeader('D', c.name) + cisAPacket(PacketKind::DATA, '2', "evil") +
                                   cisAPacket(PacketKind::END_OF_FILE, '3', {});
        pump.pc.line.assign(stream.begin(), stream.end());
        pump.run();
        EXPECT_EQ(pump.pc.results, std::vector<int>{0}) << c.name;
        EXPECT_EQ(pump.pc.files.created, std::vector<std::string>{c.work}) << c.name;
        // One file only: the installed one, with no work file and nothing written elsewhere.
        EXPECT_EQ(pump.pc.files.files.size(), 1u) << c.name;
        EXPECT_EQ(pump.pc.files.files[c.installed], "evil") << c.name;
    }

    // Asked for /etc/passwd, the personal computer looks in its own directory.
    CisAPump pump;
    const std::string header = hostHeader('U', "/etc/passwd");
    pump.pc.line.assign(header.begin(), header.end());
    pump.run();
    // attempts holds the one name looked up, PASSWD, and no path outside the current directory.
    EXPECT_EQ(pump.pc.files.attempts, std::vector<std::string>{"PASSWD"});
    EXPECT_EQ(pump.pc.did(CisADo::NOTICE), list({"   Couldn't find file PASSWD.  Check directory and retry."}));
    EXPECT_EQ(pump.pc.results, std::vector<int>{-1});
}

// The host's side of an upload, played by the test: header, go-ahead, then
// each packet received with the same receiver the download uses.
struct UploadingHost {
    // pump drives the personal-computer side. The rest plays the host: receiver takes packets as a
    // download does, started is set once the header is accepted, finished once the end-of-file
    // packet arrives, and received and packets hold the body bytes and each data packet's size.
    CisAPump pump;
    PacketReceiver receiver;
    CisACounters counters;
    bool started = false;
    bool finished = false;
    std::string received;
    std::vector<std::size_t> packets;

    void run(std::string_view name) {
        // An upload header with sequence "4", so the first data packet is expected as "5".
        const std::string header = hostHeader('U', name, '4');
        pump.pc.line.assign(header.begin(), header.end());
        // The loop stops once the end-of-file packet is taken and the personal-computer side has
        // stopped running, or after 10000 rounds.
        for (int round = 0; round < 10000 && !(finished && !pump.pc.running); ++round) {
            // If the host's line is empty and advance reports nothing moved, neither side can go
            // on, so run returns.
            const bool moved = CisAPump::advance(pump.pc, pump.host);
            if (pump.host.line.empty()) {
                if (!moved) return;
                continue;
            }
            const std::uint8_t byte = pump.host.line.front();
            pump.host.line.pop_front();
            take(byte);
        }
    }

    void take(std::uint8_t byte) {
        CisAStep step;
        if (!started) {
            // Bytes before the first PACKET_ACCEPTED are dropped. That byte is the
            // personal-computer side accepting the header.
            if (byte != PACKET_ACCEPTED) return;  // the header accepted
            started = true;
            receiver.expectedSequence = '5';
            startReceiving(receiver, step);
            pump.pc.line.push_back(PACKET_ACCEPTED);  // go ahead
            return;
        }
        // A whole packet leaves the receiver waiting without wanting a byte. The CHECKED event
        // then lets it take the packet, as the session's F10 look does.
        ReceiveProgress progress = receivingInput(receiver, cisAByte(byte), counters, step);
        if (progress == ReceiveProgress::WAITING && !step.wait.byte)
            progress = receivingInput(receiver, cisAEvent(CisAEvent::CHECKED), counters, step);
        // SEND doings, such as refusals, go back into the personal-computer side's line.
        for (const CisADoing& doing : step.doings)
            if (doing.what == CisADo::SEND) pump.pc.line.insert(pump.pc.line.end(), doing.text.begin(), doing.text.end());
        if (progress != ReceiveProgress::RECEIVED) return;
        received += receiver.reader.body;
        // The end-of-file packet's body is added to received, but its size is not recorded in
        // packets.
        if (!receiver.reader.endOfFile) packets.push_back(receiver.reader.body.size());
        finished = receiver.reader.endOfFile;
        // Each packet received is accepted and the receiver restarts for the next one.
        pump.pc.line.push_back(PACKET_ACCEPTED);
        startReceiving(receiver, step);
    }
};

TEST(CisATransfer, AnUploadGoesOutIn64BytePacketsByteForByte) {
    UploadingHost host;
    const std::string content = everyByte(150);
    host.pump.pc.files.files["NOTES.TXT"] = content;
    host.run("..\\notes.txt");

    EXPECT_TRUE(host.finished);
    EXPECT_EQ(host.received, content);
    // 150 bytes go out as 64 + 64 + 22.
    EXPECT_EQ(host.packets, (std::vector<std::size_t>{64, 64, 22}));
    EXPECT_EQ(host.pump.pc.results, std::vector<int>{0});
    EXPECT_EQ(host.pump.pc.files.openCount(), 0);
    EXPECT_EQ(host.pump.pc.did(CisADo::RECORD_COUNT), list({"1", "2", "3", "4"}));
    // The user is asked about "NOTES.TXT", the capitalized last part of "..\\notes.txt".
    EXPECT_EQ(host.pump.pc.uploadAsked, list({"NOTES.TXT"}));
}

// The host may ask for any file: the user is asked first, and a "no" is
// the refusal the host gets, with nothing sent before it.
TEST(CisATransfer, AnUploadIsSentOnlyWhenTheUserAgrees) {
    UploadingHost host;
    host.pump.pc.files.files["LINKWELL.SYS"] = "SAY secrets";
    host.pump.pc.upload = ANSWER_FAILED;
    host.run("LINKWELL.SYS");
    EXPECT_EQ(host.pump.pc.uploadAsked, list({"LINKWELL.SYS"}));
    EXPECT_FALSE(host.started);
    // The refusal is a lone NAK: no data packet goes out before it.
    EXPECT_EQ(sent(host.pump.pc), NAK);
    EXPECT_TRUE(host.pump.pc.did(CisADo::NOTICE).empty());
    EXPECT_EQ(host.pump.pc.results, std::vector<int>{-1});
    EXPECT_EQ(host.pump.pc.files.openCount(), 0);
}

TEST(CisATransfer, AnUploadOfAFileThatCannotBeReadSaysSo) {
    UploadingHost host;
    host.pump.pc.files.files["LOCKED.TXT"] = "data";
    host.pump.pc.files.unreadable.insert("LOCKED.TXT");
    host.run("LOCKED.TXT");
    EXPECT_EQ(host.pump.pc.did(CisADo::NOTICE), list({"   Couldn't read file LOCKED.TXT."}));
    // An unreadable file is reported without asking the user first.
    EXPECT_TRUE(host.pump.pc.uploadAsked.empty());
    EXPECT_EQ(sent(host.pump.pc), NAK);
}

TEST(CisATransfer, AnUploadOfAnEmptyFileIsRefused) {
    UploadingHost host;
    host.pump.pc.files.files["EMPTY.TXT"] = "";
    host.run("EMPTY.TXT");
    EXPECT_FALSE(host.started);
    EXPECT_EQ(host.pump.pc.did(CisADo::SHOW_LINE), list({"File \"EMPTY.TXT\" is empty, nothing there to upload"}));
    EXPECT_EQ(host.pump.pc.results, std::vector<int>{-1});
    EXPECT_EQ(sent(host.pump.pc), NAK);
    EXPECT_EQ(host.pump.pc.files.openCount(), 0);
}

TEST(CisATransfer, AnUploadOfAFileThatCannotBeReadToItsEndIsAbandoned) {
    // With firstRead, reads fail from the start and the user is never asked. Otherwise reads begin
    // failing once the personal-computer side has sent its first packet. Either way no byte 0x04
    // is sent, the last byte sent is a NAK, and no file is left open.
    for (const bool firstRead : {true, false}) {
        SCOPED_TRACE(firstRead);
        UploadingHost host;
        host.pump.pc.files.files["NOTES.TXT"] = everyByte(150);
        host.pump.pc.files.readFails = firstRead;
        host.pump.pc.tamper = [&](std::string& bytes) {
            if (bytes[0] == CIS_SOH) host.pump.pc.files.readFails = true;  // after the first packet
        };
        host.run("NOTES.TXT");

        EXPECT_FALSE(host.finished);
        EXPECT_EQ(host.pump.pc.did(CisADo::SHOW_LINE), list({"\x03" "Error reading the file"}));
        EXPECT_EQ(host.pump.pc.results, std::vector<int>{-1});
        const std::string pcSent = sent(host.pump.pc);
        EXPECT_EQ(pcSent.back(), NAK[0]);
        EXPECT_EQ(pcSent.find('\x04'), std::string::npos) << "no end-of-file packet";
        EXPECT_EQ(host.pump.pc.files.openCount(), 0);
        EXPECT_EQ(host.pump.pc.uploadAsked.size(), firstRead ? 0u : 1u);
    }
}

TEST(CisATransfer, AWildcardSeriesCarriesTheResendFigureFromFileToFile) {
    CisAPump pump;
    pump.host.files.files["ONE.TXT"] = "first";
    pump.host.files.files["TWO.TXT"] = "second";
    bool damaged = false;
    pump.host.tamper = [&](std::string& bytes) {
        // Changes byte 2 of the first packet with sequence "2", only once. The packet is refused,
        // which raises the resend figure to 1 during ONE.TXT.
        if (!damaged && bytes[0] == CIS_SOH && bytes[1] == '2') {
            bytes[2] = 'X';
            damaged = true;
        }
    };
    pump.startHostFile("ONE.TXT", "ONE.TXT");
    pump.run();
    // The second file starts from the host's resend figure, so the figures shown are 0, 1 and then
    // 1 again rather than 0.
    pump.startHostFile("TWO.TXT", "TWO.TXT", pump.host.machine.counters.resend);
    pump.run();

    EXPECT_EQ(pump.pc.results, (std::vector<int>{0, 0}));
    EXPECT_EQ(pump.pc.files.files["ONE.TXT"], "first");
    EXPECT_EQ(pump.pc.files.files["TWO.TXT"], "second");
    EXPECT_EQ(pump.host.did(CisADo::RESEND_COUNT), list({"0", "1", "1"}));
}

}  // namespace
