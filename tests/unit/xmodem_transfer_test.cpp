#include "transfer/xmodem_transfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "program_test.h"

#include "capture/capture.h"
#include "capture/logfile.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "records/session_settings.h"
#include "transfer/received_batch.h"
#include "transfer/xmodem_frame.h"
#include "fake_file_device.h"
#include "scripted_user.h"

namespace {

constexpr char ACK = '\x06';
constexpr char NAK = '\x15';
constexpr char EOT = '\x04';

// The far end of the line: what we send reaches `heard`, and a reply rule
// may queue bytes for us to receive; after them come `noise` bytes 0x55, as
// many as are asked for. The status line is noted at every send.
struct ScriptedRemote : TransferLine {
    std::deque<std::uint8_t> incoming;
    std::size_t noise = 0;
    std::string heard;
    std::function<void(std::string_view)> reply;
    std::vector<std::string> statusLines;

    void send(std::string_view bytes) override {
        heard += bytes;
        std::string status;
        for (int column = 0; column < SCREEN_COLUMNS; ++column)
            status.push_back(static_cast<char>(cellAt(STATUS_ROW, column) & 0xFF));
        statusLines.push_back(status);
        if (reply) reply(bytes);
    }
    bool showed(std::string_view text) const {
        for (const std::string& status : statusLines)
            if (status.find(text) != std::string::npos) return true;
        return false;
    }
    std::size_t peek(std::uint8_t* buffer, std::size_t size) override {
        if (incoming.size() < size) {
            const std::size_t added = std::min(noise, size - incoming.size());
            incoming.insert(incoming.end(), added, 0x55);
            noise -= added;
        }
        const std::size_t count = std::min(size, incoming.size());
        std::copy_n(incoming.begin(), count, buffer);
        return count;
    }
    void take(std::size_t count) override { incoming.erase(incoming.begin(), incoming.begin() + count); }
    void queue(std::string_view bytes) { incoming.insert(incoming.end(), bytes.begin(), bytes.end()); }
};

XmodemBlock blockFrom(std::string_view data) {
    XmodemBlock block;
    block.fill(XMODEM_PAD);
    std::copy(data.begin(), data.end(), block.begin());
    return block;
}

class XmodemTransferTest : public ProgramTest {
protected:
    ScriptedUser user;
    FakeFileDevice files;
    ScriptedRemote remote;

    void SetUp() override {
        ProgramTest::SetUp();
        user.install();
        setFileDevice(&files);
        callState.online = true;
        callState.callConnected = true;
        callState.keySet = 1;
    }
    void TearDown() override {
        user.uninstall();
        ProgramTest::TearDown();
    }

    // The remote sends `blocks` the way a sender does: on our first request,
    // and again on every NAK; `damage` changes the first sending of a frame.
    // EOT goes again on a NAK. The user closes the final notice once the
    // remote has sent EOT.
    void remoteSends(std::vector<std::string> blocks, std::function<void(std::size_t, std::string&)> damage = {}) {
        std::vector<bool> damaged(blocks.size());
        remote.reply = [this, blocks = std::move(blocks), damage, damaged = std::move(damaged),
                        next = std::size_t{0}, crc = false, started = false](std::string_view sent) mutable {
            const char answer = sent.back();
            if (next == blocks.size()) {  // EOT has gone out
                if (answer == NAK) remote.queue(std::string(1, EOT));
                return;
            }
            if (!started) {
                if (answer != 'C' && answer != NAK) return;
                started = true;
                crc = answer == 'C';
            } else if (answer == ACK) {
                ++next;
            } else if (answer != NAK) {
                return;
            }
            if (next == blocks.size()) {
                remote.queue(std::string(1, EOT));
                user.press({KEY_ESC});
                return;
            }
            std::string frame = xmodemFrame(static_cast<std::uint8_t>(next + 1), blockFrom(blocks[next]), crc);
            if (damage && !damaged[next]) {
                damaged[next] = true;
                damage(next, frame);
            }
            remote.queue(frame);
        };
    }

    // The remote receives the way a receiver does, asking with 'C'; the user
    // closes the final notice.
    void remoteReceives() {
        remote.queue("C");
        remote.reply = [this](std::string_view sent) {
            if (sent.size() == 133) {
                received.append(sent.substr(3, 128));
                remote.queue(std::string(1, ACK));
            } else if (sent == std::string(1, EOT)) {
                remote.queue(std::string(1, ACK));
                user.press({KEY_ESC});
            }
        };
    }

    std::string received;
};

TEST_F(XmodemTransferTest, ReceivedFileTakesItsNameWhenTheTransferCompletes) {
    files.files["GOT.BIN"] = "old contents";
    remoteSends({std::string(128, 'a'), "tail"});
    user.press("got.bin\r");
    user.press("y");  // replace the old file
    xmodemTransfer(XmodemDirection::RECEIVE, remote);

    EXPECT_EQ(files.files["GOT.BIN"], std::string(128, 'a') + "tail" + std::string(124, '\x1a'));
    EXPECT_EQ(files.files.count("GOT.$$$"), 0u);
    EXPECT_EQ(files.openCount(), 0);
    EXPECT_EQ(remote.heard.substr(0, 1), "\x15");  // PROTOC: checksum
    EXPECT_TRUE(remote.showed(" Receiving: GOT.BIN"));
    EXPECT_TRUE(remote.showed("\xB3 Record 2"));
    EXPECT_TRUE(remote.showed("Re-sends 0"));
    EXPECT_TRUE(user.wasShown("Transfer completed"));
    EXPECT_NE(user.rowNow(24).find("XM Rec"), std::string::npos);  // the online keys are back
}

// A received file whose work name is the live log's (LINKWELL.TXT) or an
// unrelated file's (DATA.TXT beside DATA.$$$) is written under a free name.
TEST_F(XmodemTransferTest, AReceiveNeverWritesIntoAnotherWorkFile) {
    struct Case {
        const char* typed;
        const char* received;
        bool duringALog;
    } cases[] = {
        {"linkwell.txt\r", "LINKWELL.TXT", true},
        {"data.txt\r", "DATA.TXT", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.received);
        files.files.clear();
        resetLogfile();
        files.files["DATA.$$$"] = "half of DATA.CSV";
        if (c.duringALog) {
            openLogFile();
            callState.loggingOn = true;
            captureText("before ");
            flushLog();
        }
        remoteSends({"received"});
        user.press(c.typed);
        xmodemTransfer(XmodemDirection::RECEIVE, remote);
        EXPECT_TRUE(user.wasShown("Transfer completed"));
        if (c.duringALog) {
            captureText("after");
            closeLogFile();
            EXPECT_EQ(files.files["LINKWELL.LOG"], "before after");
        }
        EXPECT_EQ(files.files[c.received], "received" + std::string(120, '\x1a'));
        EXPECT_EQ(files.files["DATA.$$$"], "half of DATA.CSV");
        EXPECT_EQ(files.files.size(), c.duringALog ? 3u : 2u) << "no work file is left";
    }
}

TEST_F(XmodemTransferTest, CancelledReceiveLeavesTheOldFileAndNoWorkFile) {
    files.files["GOT.BIN"] = "old contents";
    remoteSends({std::string(128, 'a'), std::string(128, 'b')});
    // After the first block the remote goes silent and the user gives up.
    auto sender = remote.reply;
    remote.reply = [&](std::string_view sent) {
        if (sent.back() == ACK) {
            user.press({KEY_F10, KEY_ESC});  // F10, then Esc for the notice
            return;
        }
        sender(sent);
    };
    user.press("got.bin\r");
    user.press("y");
    xmodemTransfer(XmodemDirection::RECEIVE, remote);

    EXPECT_EQ(files.files["GOT.BIN"], "old contents");
    EXPECT_EQ(files.files.count("GOT.$$$"), 0u);
    EXPECT_EQ(remote.heard.back(), '\x18');
    EXPECT_TRUE(user.wasShown("File Transfer NOT completed"));
}

// After the first block the remote never stops sending noise: F10 still
// ends the receive at once, within a batch or two of the key.
TEST_F(XmodemTransferTest, F10EndsAReceiveWhileTheLineFloods) {
    constexpr std::size_t FLOOD = 20'000'000;
    bool started = false;
    remote.reply = [&](std::string_view sent) {
        if (!started) {
            started = true;
            remote.queue(xmodemFrame(1, blockFrom("first"), sent.back() == 'C'));
        } else if (sent.back() == ACK && remote.noise == 0) {
            remote.noise = FLOOD;
            user.keys.push(KEY_F10);
            user.press({KEY_ESC});  // the notice
        }
    };
    user.press("got.bin\r");
    xmodemTransfer(XmodemDirection::RECEIVE, remote);

    EXPECT_EQ(remote.heard.back(), '\x18');
    EXPECT_LT(FLOOD - remote.noise, 4 * RECEIVED_BATCH_SIZE);
    EXPECT_TRUE(user.wasShown("File Transfer NOT completed"));
    EXPECT_EQ(files.files.count("GOT.BIN"), 0u);
}

// A frame refused at its header may carry EOT and SOH in its data; they must
// not be taken for the end of the transfer or the start of a frame.
TEST_F(XmodemTransferTest, RefusedFrameWithEotInItsDataDoesNotEndTheTransfer) {
    std::string data(128, 'd');
    data[10] = EOT;
    data[20] = '\x01';
    remoteSends({data, "end"}, [](std::size_t, std::string& frame) { frame[2] = 0; });
    const FileHandle file = files.create("GOT.BIN", false);
    EXPECT_EQ(xmodemReceive(file, remote), TRANSFER_COMPLETED);
    user.pending.clear();  // no notice here
    EXPECT_EQ(files.files["GOT.BIN"], data + "end" + std::string(125, '\x1a'));
    EXPECT_TRUE(remote.showed("Re-sends 1"));
}

TEST_F(XmodemTransferTest, SendsAFileWithItsLastBlockPadded) {
    settings.xmodemCrc = false;  // the receiver's 'C' decides
    std::string data;
    for (int i = 0; i < 300; ++i) data.push_back(static_cast<char>(i * 7));
    files.files["OUT.BIN"] = data;
    remoteReceives();
    user.press("out.bin\r");
    xmodemTransfer(XmodemDirection::SEND, remote);

    EXPECT_EQ(received, data + std::string(84, '\x1a'));
    EXPECT_EQ(remote.heard.back(), EOT);
    EXPECT_EQ(files.openCount(), 0);
    EXPECT_TRUE(remote.showed(" Sending: OUT.BIN"));
    EXPECT_TRUE(remote.showed("\xB3 Record 3"));
    EXPECT_TRUE(user.wasShown("Transfer completed"));
}

// The receiver has everything but its ACK of the EOT never comes: EOT goes
// again every 10 seconds, 10 times in all, and F10 ends the wait at once.
TEST_F(XmodemTransferTest, AnUnacknowledgedEndIsToldApartFromAFailedSend) {
    files.files["OUT.BIN"] = "data";
    remote.queue("C");
    std::vector<long> eotTimes;  // hundredths since midnight
    const auto at = [this] {
        const ClockReading& r = user.clock.reading;
        return ((r.hour * 60L + r.minute) * 60 + r.second) * 100 + r.hundredth;
    };
    remote.reply = [&](std::string_view sent) {
        if (sent.size() == 133) remote.queue(std::string(1, ACK));
        if (sent == std::string(1, EOT)) eotTimes.push_back(at());
    };
    const FileHandle file = files.open("OUT.BIN", OpenMode::READ);
    EXPECT_EQ(xmodemSend(file, remote), TRANSFER_END_NOT_CONFIRMED);
    files.close(file);
    ASSERT_EQ(eotTimes.size(), 10u);
    for (std::size_t i = 1; i < eotTimes.size(); ++i) {
        EXPECT_GE(eotTimes[i] - eotTimes[i - 1], 1000) << i;
        EXPECT_LE(eotTimes[i] - eotTimes[i - 1], 1010) << i;
    }

    remote.heard.clear();
    remote.queue("C");
    remote.reply = [&](std::string_view sent) {
        if (sent.size() == 133) remote.queue(std::string(1, ACK));
        if (sent == std::string(1, EOT)) user.press({KEY_F10, KEY_ESC});
    };
    user.press("out.bin\r");
    xmodemTransfer(XmodemDirection::SEND, remote);
    EXPECT_EQ(remote.heard.substr(133), std::string(1, EOT) + "\x18");
    EXPECT_TRUE(user.wasShown("File sent, but its end was not confirmed"));
    EXPECT_FALSE(user.wasShown("NOT completed"));
}

TEST_F(XmodemTransferTest, AFileThatCannotBeReadToItsEndIsCancelled) {
    files.files["OUT.BIN"] = std::string(300, 'o');
    remote.queue("C");
    remote.reply = [&](std::string_view sent) {
        if (sent.size() != 133) return;
        files.readFails = true;  // the disk fails after the first block
        remote.queue(std::string(1, ACK));
        user.press({KEY_ESC, KEY_ESC});  // the error, then the outcome
    };
    user.press("out.bin\r");
    xmodemTransfer(XmodemDirection::SEND, remote);
    EXPECT_EQ(remote.heard.substr(133), "\x18\x18");
    EXPECT_TRUE(user.wasShown("Error reading the file"));
    EXPECT_TRUE(user.wasShown("File Transfer NOT completed"));
}

TEST_F(XmodemTransferTest, NothingHappensWithoutAFile) {
    files.files["GOT.BIN"] = "old contents";
    user.press("got.bin\r");
    user.press("n");  // keep the old file
    xmodemTransfer(XmodemDirection::RECEIVE, remote);
    user.press({KEY_ESC});  // no name
    xmodemTransfer(XmodemDirection::SEND, remote);
    user.press("missing.bin\r");
    user.press({KEY_ESC});  // the notice
    xmodemTransfer(XmodemDirection::SEND, remote);

    EXPECT_EQ(remote.heard, "");
    EXPECT_EQ(files.files["GOT.BIN"], "old contents");
    EXPECT_TRUE(files.created.empty());
    EXPECT_TRUE(user.wasShown("       Couldn't find file: MISSING.BIN"));
    EXPECT_FALSE(user.wasShown("Transfer"));
}

}  // namespace
