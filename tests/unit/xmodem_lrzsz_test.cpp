// XMODEM against lrzsz: the transfer loop on one end of a socket pair, rx or
// sx of lrzsz on the other, each side working on its own file.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "program_test.h"

#include "console/keyboard.h"
#include "console/screen.h"
#include "host/system_clock.h"
#include "records/session_settings.h"
#include "transfer/xmodem_transfer.h"
#include "fake_devices.h"
#include "fake_file_device.h"

namespace {

using Clock = std::chrono::steady_clock;

// rx or sx in a directory of its own, talking on its standard input and
// output. It is also the keyboard: nobody types, but once the peer has gone
// or the time allowed has passed, F10 is pressed so that no test hangs.
class LrzszPeer : public TransferLine, public KeyboardDevice {
public:
    LrzszPeer(std::vector<std::string> command, const std::filesystem::path& directory)
        : deadline_(Clock::now() + std::chrono::seconds(30)) {
        int pair[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(pair[1], 0);
            dup2(pair[1], 1);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, 2);
            close(pair[0]);
            if (chdir(directory.c_str()) != 0) _exit(126);
            std::vector<char*> argv;
            for (std::string& word : command) argv.push_back(word.data());
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        close(pair[1]);
        fd_ = pair[0];
        fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
    }

    ~LrzszPeer() override {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (fd_ >= 0) close(fd_);
    }

    // The exit status once the peer has ended (it is given 10 seconds).
    int finish() {
        const auto limit = Clock::now() + std::chrono::seconds(10);
        int status = 0;
        while (Clock::now() < limit) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                reaped_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            poll(nullptr, 0, 20);
        }
        return -1;
    }

    void send(std::string_view bytes) override {
        sent += bytes;
        while (!bytes.empty()) {
            const ssize_t written = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (written > 0) {
                bytes.remove_prefix(static_cast<std::size_t>(written));
            } else if (written < 0 && errno == EAGAIN) {
                pollfd writable{fd_, POLLOUT, 0};
                poll(&writable, 1, 100);
            } else {
                return;  // the peer has gone
            }
        }
    }

    // What the peer has written, read from the socket whenever nothing
    // read before is left.
    std::size_t peek(std::uint8_t* buffer, std::size_t size) override {
        if (next_ == buffer_.size()) {
            buffer_.resize(4096);
            const ssize_t got = read(fd_, buffer_.data(), buffer_.size());
            if (got == 0) ended_ = true;
            buffer_.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
            next_ = 0;
        }
        const std::size_t count = std::min(size, buffer_.size() - next_);
        std::copy_n(buffer_.begin() + static_cast<std::ptrdiff_t>(next_), count, buffer);
        return count;
    }
    void take(std::size_t count) override { next_ += std::min(count, buffer_.size() - next_); }

    bool keyWaiting() override { return !gaveUp && (ended_ || Clock::now() >= deadline_); }
    std::uint8_t takeKey() override {
        gaveUp = true;
        return KEY_F10;
    }
    void waitForActivity(int hundredths) override {
        if (keyWaiting()) return;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
        const long limit = hundredths < 0 ? left : std::min<long>(left, hundredths * 10L);
        pollfd readable{fd_, POLLIN, 0};
        poll(&readable, 1, static_cast<int>(std::max<long>(limit, 0)));
    }

    std::string sent;     // everything our side sent
    bool gaveUp = false;  // F10 was pressed for us

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    bool reaped_ = false;
    bool ended_ = false;
    std::vector<std::uint8_t> buffer_;
    std::size_t next_ = 0;
    Clock::time_point deadline_;
};

// Not a multiple of 128, and every byte value, XMODEM's own among them.
std::string testData() {
    std::string data;
    for (int i = 0; i < 1000; ++i) data.push_back(static_cast<char>((i * 37 + i / 256) & 0xFF));
    return data;
}

class XmodemLrzszTest : public ProgramTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        setVideoDevice(&video);
        setClockDevice(&clock);
        setFileDevice(&files);
        initScreen("", false);
        char pattern[] = "/tmp/linkwell-xmodem-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
    }
    void TearDown() override {
        std::filesystem::remove_all(directory);
        ProgramTest::TearDown();
    }

    FakeVideo video;
    SystemClock clock;
    FakeFileDevice files;
    std::filesystem::path directory;
    const std::string data = testData();
};

TEST_P(XmodemLrzszTest, RxReceivesWhatWeSend) {
    const bool crc = GetParam();
    files.files["IN.BIN"] = data;
    LrzszPeer rx(crc ? std::vector<std::string>{"rx", "-q", "-c", "out.bin"}
                     : std::vector<std::string>{"rx", "-q", "out.bin"},
                 directory);
    setKeyboardDevice(&rx);
    const FileHandle file = files.open("IN.BIN", OpenMode::READ);
    // rx may leave without its ACK of the EOT reaching us: once it has gone,
    // F10 ends the wait, and the file counts as sent without its end confirmed.
    const XmodemResult result = xmodemSend(file, rx);
    if (result == TRANSFER_END_NOT_CONFIRMED)
        EXPECT_TRUE(rx.gaveUp);
    else
        EXPECT_EQ(result, TRANSFER_COMPLETED);
    EXPECT_EQ(rx.finish(), 0);

    // Eight frames of the mode rx asked for, then EOT (and the CAN of F10).
    const std::size_t frame = crc ? 133 : 132;
    EXPECT_EQ(rx.sent.size(), 8 * frame + (result == TRANSFER_COMPLETED ? 1 : 2));
    std::ifstream written(directory / "out.bin", std::ios::binary);
    const std::string received{std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>()};
    ASSERT_EQ(received.size(), 1024u);
    EXPECT_EQ(received.substr(0, data.size()), data);
    EXPECT_EQ(received.substr(data.size()), std::string(24, '\x1a'));
}

TEST_P(XmodemLrzszTest, WeReceiveWhatSxSends) {
    const bool crc = GetParam();
    settings.xmodemCrc = crc;
    std::ofstream(directory / "in.bin", std::ios::binary) << data;
    LrzszPeer sx({"sx", "-q", "in.bin"}, directory);
    setKeyboardDevice(&sx);
    const FileHandle file = files.create("OUT.BIN", false);
    EXPECT_EQ(xmodemReceive(file, sx), TRANSFER_COMPLETED);
    EXPECT_FALSE(sx.gaveUp);
    EXPECT_EQ(sx.finish(), 0);

    ASSERT_FALSE(sx.sent.empty());
    EXPECT_EQ(sx.sent[0], crc ? 'C' : '\x15');
    const std::string& received = files.files["OUT.BIN"];
    ASSERT_EQ(received.size(), 1024u);
    EXPECT_EQ(received.substr(0, data.size()), data);
    EXPECT_EQ(received.substr(data.size()), std::string(24, '\x1a'));
}

// sx -k sends blocks of 1024 (STX), the last one padded; 3000 bytes make three.
TEST_P(XmodemLrzszTest, WeReceiveWhatSxSendsInBlocksOf1024) {
    const bool crc = GetParam();
    settings.xmodemCrc = crc;
    std::string longData;
    for (int i = 0; i < 3000; ++i) longData.push_back(static_cast<char>((i * 101 + i / 256) & 0xFF));
    std::ofstream(directory / "in.bin", std::ios::binary) << longData;
    LrzszPeer sx({"sx", "-q", "-k", "in.bin"}, directory);
    setKeyboardDevice(&sx);
    const FileHandle file = files.create("OUT.BIN", false);
    EXPECT_EQ(xmodemReceive(file, sx), TRANSFER_COMPLETED);
    EXPECT_FALSE(sx.gaveUp);
    EXPECT_EQ(sx.finish(), 0);

    // Three frames and the EOT acknowledged, each frame once.
    EXPECT_EQ(std::count(sx.sent.begin(), sx.sent.end(), '\x06'), 3 + 3);
    const std::string& received = files.files["OUT.BIN"];
    ASSERT_EQ(received.size(), 3072u);
    EXPECT_EQ(received.substr(0, longData.size()), longData);
    EXPECT_EQ(received.substr(longData.size()), std::string(72, '\x1a'));
}

INSTANTIATE_TEST_SUITE_P(Modes, XmodemLrzszTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Crc" : "Checksum"; });

}  // namespace
