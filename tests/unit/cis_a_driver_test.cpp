#include "modem/cis_a_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "console/key_bar.h"
#include "console/screen.h"
#include "fake_file_device.h"
#include "modem_fixture.h"
#include "records/session_settings.h"
#include "transfer/cis_a_files.h"
#include "transfer/cis_a_machine.h"
#include "transfer/cis_a_packet.h"

namespace {

constexpr std::string_view STATUS = " File Transfer (CIS A Protocol)";
constexpr std::string_view NOT_COMPLETED = " ***** NOT completed. *****";
const std::string NAK(1, '\x15');

// The other end of the line as a CIS A machine with its own disk: either
// the host side sending one file, or the personal-computer side that starts
// its session on SI. It answers everything it hears at once.
struct CisAPeer {
    CisAMachine machine;
    CisAStep step;
    CisAFiles open;
    FakeFileDevice disk;
    bool running = false;
    bool sessionOnSi = false;
    std::vector<int> results;
    std::string out;

    void startSendFile(std::string_view name) {
        running = true;
        step = cisAStartSendFile(machine, name, name, 0);
        settle();
    }

    std::string hear(std::string_view bytes) {
        for (char c : bytes) {
            const auto byte = static_cast<std::uint8_t>(c);
            if (running && step.need == CisANeed::INPUT) {
                step = cisAFeed(machine, cisAByte(byte));
                settle();
            } else if (!running && sessionOnSi && byte == CIS_SI) {
                running = true;
                step = cisAStartSession(machine);
                settle();
            }
        }
        return std::exchange(out, {});
    }

    void settle() {
        for (;;) {
            for (const CisADoing& doing : step.doings)
                if (doing.what == CisADo::SEND || doing.what == CisADo::SEND_STRING) out += doing.text;
            step.doings.clear();
            switch (step.need) {
            case CisANeed::FINISHED:
                running = false;
                results.push_back(step.result);
                return;
            case CisANeed::INPUT:
                if (step.wait.byte) return;
                step = cisAFeed(machine, cisAEvent(CisAEvent::CHECKED));
                break;
            case CisANeed::ASK_OVERWRITE:
                step = cisAFeed(machine, cisAAnswer(ANSWER_DONE));
                break;
            default:
                step = cisAFeed(machine, cisAFileStep(open, step, disk));
                break;
            }
        }
    }
};

// Every byte value, several times over, so that masking and the packet
// boundaries are all crossed.
std::string everyByte(std::size_t size) {
    std::string data;
    for (std::size_t i = 0; i < size; ++i) data.push_back(static_cast<char>((i * 7 + i / 256) & 0xFF));
    return data;
}

// ESC A and a header packet of the host with sequence character "1".
std::string hostAsks(char direction, std::string_view name) {
    std::string line = "\x1B" "A" "\x01" "1";
    line += direction;
    line += 'B';
    std::uint8_t checksum = checksumStep(checksumStep(checksumStep(0, '1'), direction), 'B');
    for (char c : name) {
        sendMasked(line, static_cast<std::uint8_t>(c));
        checksum = checksumStep(checksum, static_cast<std::uint8_t>(c));
    }
    line += '\x03';
    sendMasked(line, checksum);
    return line;
}

class CisADriverTest : public ModemLineTest {
protected:
    void SetUp() override {
        ModemLineTest::SetUp();
        setFileDevice(&files);
        callState.online = true;
        callState.callConnected = true;
        enterTerminalScreen();
        drawOnlineKeyBar();
    }

    // What the program sent since the test began.
    std::string sent() { return line.sent(); }
    bool onScreenNow(std::string_view text) {
        for (int row = 0; row < SCREEN_ROWS; ++row)
            if (rowNow(row).find(text) != std::string::npos) return true;
        return false;
    }

    FakeFileDevice files;
    CisAPeer remote;
};

TEST_F(CisADriverTest, DownloadFromAHostLandsByteForByte) {
    const std::string content = everyByte(700);
    remote.disk.files["REPORT.TXT"] = content;
    remote.startSendFile("REPORT.TXT");
    // The online loop has taken everything up to the SI.
    const std::string first = std::exchange(remote.out, {});
    receive(first.substr(first.find('\x0F') + 1));
    std::size_t heard = 0;
    peer = [&](std::string_view bytes) {
        heard += bytes.size();
        return remote.hear(bytes);
    };

    EXPECT_EQ(cisASession(), CIS_A_SESSION_LEFT);
    EXPECT_EQ(files.files["REPORT.TXT"], content);
    EXPECT_EQ(files.files.count("REPORT.$$$"), 0u);
    EXPECT_EQ(files.openCount(), 0);
    EXPECT_TRUE(wasShown(STATUS));
    EXPECT_EQ(rowNow(STATUS_ROW).find(STATUS), std::string::npos) << "the call's status line is back";
    // The host, its end-of-file packet accepted, ends with SO and its " completed." line.
    const std::string last = remote.hear(sent().substr(heard));
    EXPECT_EQ(last, "\x0E completed.\r\n");
    EXPECT_EQ(remote.results, std::vector<int>{0});
}

TEST_F(CisADriverTest, UploadSendsTheFileInPacketsOf64) {
    const std::string content = everyByte(100);
    files.files["NOTES.BIN"] = content;
    receive(hostAsks('U', "NOTES.BIN"));
    pressWhenIdle({'y'});  // the file may go
    peer = [](std::string_view) { return std::string("."); };  // go-ahead, then every packet accepted

    EXPECT_EQ(cisASession(), CIS_A_SESSION_LEFT);
    EXPECT_TRUE(wasShown("Send NOTES.BIN to the other system?"));
    const std::string expected = "." + cisAPacket(PacketKind::DATA, '2', content.substr(0, 64)) +
                                 cisAPacket(PacketKind::DATA, '3', content.substr(64)) +
                                 cisAPacket(PacketKind::END_OF_FILE, '4', {});
    EXPECT_EQ(sent(), expected);
    EXPECT_EQ(files.openCount(), 0);
}

TEST_F(CisADriverTest, F10OrALostCarrierAbandonsADownload) {
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "F10" : "carrier");
        files.files.clear();
        line.carrier = true;
        const std::size_t before = sent().size();
        receive(hostAsks('D', "NOTES.TXT"));
        if (byKey)
            pressAt(now + 500, KEY_F10);
        else
            peer = [this](std::string_view) { line.carrier = false; return std::string(); };

        EXPECT_EQ(cisASession(), CIS_A_SESSION_ABANDONED);
        // The header accepted, then the failed download's NAK and the session's.
        EXPECT_EQ(sent().substr(before), "." + NAK + NAK);
        EXPECT_TRUE(files.files.empty()) << "the work file is gone";
        EXPECT_TRUE(onScreenNow(NOT_COMPLETED));
        peer = nullptr;
    }
}

TEST_F(CisADriverTest, WhatFollowsTheSessionStaysForTheOnlineLoop) {
    receive("\x1BIx\x0E completed.\r\n");  // arrives in one go: the session ends at the I
    EXPECT_EQ(cisASession(), CIS_A_SESSION_LEFT);
    EXPECT_EQ(sent(), "#PCDOS LINKWELL,CC,HC,PA,PL\r");
    EXPECT_EQ(readAll(), "x\x0E completed.\r\n");
}

TEST_F(CisADriverTest, AKeyEndsTheWatchAndStaysForTheOnlineLoop) {
    pressAt(now + 30, 'x');
    EXPECT_EQ(cisASession(), CIS_A_SESSION_ABANDONED);
    EXPECT_EQ(sent(), NAK);
    ASSERT_TRUE(keyWaiting());
    EXPECT_EQ(getKey(), 'x');
}

TEST_F(CisADriverTest, AnUnansweredPacketGoesAgainAfterTheTimeOutUntilF10) {
    files.files["A.B"] = "data";
    pressWhenIdle({'A', '.', 'B', KEY_ENTER, KEY_ENTER});
    // No answer at all: the header goes out at once and again after 32.4 s;
    // F10 then ends the file.
    const std::string header = cisAPacket(PacketKind::HEADER, '1', "A.B");
    long sentAgainAt = -1;
    std::string heard;
    peer = [&](std::string_view bytes) {
        heard += bytes;
        if (heard.ends_with(header + header) && sentAgainAt < 0) {
            sentAgainAt = now;
            keys.queue.push_back(KEY_F10);
        }
        return std::string();
    };
    cisASendFiles();
    EXPECT_EQ(sent(), "\n\rReceiving A.B" + header + header + NAK);
    EXPECT_GE(sentAgainAt, 3240);
    EXPECT_LT(sentAgainAt, 3300);
    EXPECT_TRUE(onScreenNow(NOT_COMPLETED));
}

struct SendCase {
    const char* typed;
    std::vector<std::string> local;   // files on our disk
    std::vector<std::string> landed;  // names they arrive under at the other end
    std::string pattern = "*.TXT";    // what a wild-card answer looks for
};

TEST_F(CisADriverTest, SendFilesReachARemoteLinkwell) {
    const SendCase cases[] = {
        {"A.TXT\r\r", {"A.TXT"}, {"A.TXT"}},
        {"A.TXT\rNEW.DOC\r", {"A.TXT"}, {"NEW.DOC"}},
        {"*.TXT\r", {"A.TXT", "B.TXT"}, {"A.TXT", "B.TXT"}},
        {"files/*.TXT\r", {"files/A.TXT", "files/B.TXT"}, {"A.TXT", "B.TXT"}, "files/*.TXT"},
    };
    for (const SendCase& c : cases) {
        SCOPED_TRACE(c.typed);
        files.files.clear();
        remote = CisAPeer{};
        remote.sessionOnSi = true;
        peer = [this](std::string_view heard) { return remote.hear(heard); };
        for (std::size_t i = 0; i < c.local.size(); ++i) files.files[c.local[i]] = everyByte(150 + i * 200);
        files.matches.clear();
        files.matches[c.pattern] = c.landed;  // found names carry no directory
        for (const char* key = c.typed; *key != '\0'; ++key) pressWhenIdle({static_cast<std::uint8_t>(*key)});

        cisASendFiles();
        ASSERT_EQ(remote.results, std::vector<int>(c.landed.size(), 0));
        for (std::size_t i = 0; i < c.landed.size(); ++i)
            EXPECT_EQ(remote.disk.files[c.landed[i]], files.files[c.local[i]]) << c.landed[i];
        EXPECT_EQ(files.openCount(), 0);
    }
}

}  // namespace
