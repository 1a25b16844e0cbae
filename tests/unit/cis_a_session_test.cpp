// One CIS A machine at a time, fed by hand: the session's watch, the header
// search, the waits the F10 key ends, and the host side's answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keyboard.h"
#include "fake_devices.h"
#include "program_test.h"
#include "transfer/cancel_key.h"
#include "transfer/cis_a_machine.h"

namespace {

// NAK is a one-byte string so it can be compared with, and appended to, the bytes a machine sent.
const std::string NAK(1, '\x15');
// The line shown when a transfer ends in error, with its leading byte included, so it can be
// compared directly with SHOW_LINE texts.
const std::string TRANSFER_ERROR = "\x03" "File transfer error.  Transfer terminated.";

// Machine wraps one CisAMachine. step holds only the latest step (its need, wait, result and file
// names), while doings keeps every step's doings in order, so one check can cover everything sent
// or shown across many feeds.
struct Machine {
    CisAMachine machine;
    CisAStep step;
    std::vector<CisADoing> doings;

    void session() { keep(cisAStartSession(machine)); }
    // Starts the host side sending the local file under the remote name, passing 0 as the last
    // argument.
    void sendFile(std::string_view remote, std::string_view local) {
        keep(cisAStartSendFile(machine, remote, local, 0));
    }
    // Every start and feed goes through keep. Doings are appended and never reset, so sent() and
    // texts() see the whole run from the start.
    void keep(CisAStep next) {
        step = std::move(next);
        doings.insert(doings.end(), step.doings.begin(), step.doings.end());
    }
    void feed(const CisAInput& input) { keep(cisAFeed(machine, input)); }
    // Feeds the line one byte at a time through the same path as any other input. The uint8_t cast
    // keeps bytes above 0x7F, such as "\x8E", at their own value.
    void bytes(std::string_view line) {
        for (char c : line) feed(cisAByte(static_cast<std::uint8_t>(c)));
    }
    void event(CisAEvent e) { feed(cisAEvent(e)); }
    void answer(CisAAnswer a, std::string data = {}) { feed(cisAAnswer(a, std::move(data))); }
    // Answers every file need with success (reads find the end of the file) until the end.
    void finishWithFiles() {
        // The loop answers ANSWER_DONE to each need until the machine finishes or waits for input
        // again. The cap of 20 rounds keeps a machine that never finishes from looping without
        // end.
        for (int i = 0; i < 20 && step.need != CisANeed::FINISHED && step.need != CisANeed::INPUT; ++i)
            answer(ANSWER_DONE);
    }

    // Concatenates the text of the SEND and SEND_STRING doings, which gives every byte the machine
    // put on the line, in order.
    std::string sent() const {
        std::string all;
        for (const CisADoing& d : doings)
            if (d.what == CisADo::SEND || d.what == CisADo::SEND_STRING) all += d.text;
        return all;
    }
    // Collects the text of every doing of one kind, such as the lines shown or the captures, in
    // the order they happened.
    std::vector<std::string> texts(CisADo what) const {
        std::vector<std::string> all;
        for (const CisADoing& d : doings)
            if (d.what == what) all.push_back(d.text);
        return all;
    }
    // True only when the latest step is FINISHED and carries this exact result; a finished step
    // with another result does not count.
    bool finished(int result) const { return step.need == CisANeed::FINISHED && step.result == result; }
};

// A header packet as it follows ESC A, with sequence "1" and file type "B".
std::string afterEscA(char direction, std::string_view name) {
    // The packet opens with SOH and the sequence byte. The framing bytes SOH and ETX are appended
    // raw and are not part of the checksum.
    std::string line = "\x01" "1";
    line += direction;
    line += 'B';
    // The checksum starts at 0 and runs over the sequence, the direction and the type, then over
    // each name byte.
    std::uint8_t checksum = checksumStep(checksumStep(checksumStep(0, '1'), direction), 'B');
    for (char c : name) {
        // Name bytes go out through sendMasked, so the line may hold more bytes than the name. The
        // checksum still runs over the byte itself, not over what sendMasked appended.
        sendMasked(line, static_cast<std::uint8_t>(c));
        checksum = checksumStep(checksum, static_cast<std::uint8_t>(c));
    }
    line += '\x03';
    // The checksum follows the ETX and goes through sendMasked like a name byte.
    sendMasked(line, checksum);
    return line;
}

TEST(CisASession, WatchesForIdentificationTransferOrTheEnd) {
    const std::string identification = "#PCDOS LINKWELL,CC,HC,PA,PL\r";
    // Each case gives the bytes fed after the session starts, the result the session must finish
    // with, the exact bytes it must send, and the lines it must show.
    struct Case {
        std::string line;
        int result;
        std::string sent;
        std::vector<std::string> lines;
    } cases[] = {
        {"\x0E", 0, "", {}},
        {"\x8E", 0, "", {}},  // bit 7 is cleared
        {"\x0F\x0E", 0, "", {}},
        {"\x1BI", 0, identification, {}},
        {"\x1BxyI", 0, identification, {}},  // only A or I uses up the escape
        {"I\x0E", 0, "", {}},
        {"\x15", -1, "", {"\x03Other system canceled the file transfer"}},
    };
    // Each case runs on a fresh Machine, so no doings or escape state carry over from the case
    // before it.
    for (const Case& c : cases) {
        Machine run;
        run.session();
        run.bytes(c.line);
        EXPECT_TRUE(run.finished(c.result)) << c.line;
        EXPECT_EQ(run.sent(), c.sent) << c.line;
        EXPECT_EQ(run.texts(CisADo::SHOW_LINE), c.lines) << c.line;
    }
}

// While the watch runs, any key counts, not just the cancel key. Even with an escape half read, a
// waiting key ends the session with -1 and one NAK.
TEST(CisASession, AWaitingKeyEndsTheWatchWithNak) {
    Machine run;
    run.session();
    EXPECT_TRUE(run.step.wait.anyKey);
    EXPECT_FALSE(run.step.wait.cancelKey);
    run.bytes("\x1B");
    run.event(CisAEvent::KEY_WAITING);
    EXPECT_TRUE(run.finished(-1));
    EXPECT_EQ(run.sent(), NAK);
}

TEST(CisASession, EscapeLetterAStartsTheHeaderSearchEvenAfterOtherBytes) {
    Machine run;
    run.session();
    run.bytes("\x1Bx");
    EXPECT_TRUE(run.step.wait.anyKey);
    run.bytes("A");
    EXPECT_EQ(run.step.need, CisANeed::INPUT);
    EXPECT_FALSE(run.step.wait.anyKey);
    EXPECT_TRUE(run.step.wait.cancelKey);
}

TEST(CisASession, TheHeaderSearchLooksAtTwentyBytes) {
    // Each case gives the bytes after ESC A, whether the session ended, its result if it did, the
    // bytes sent and the lines shown. 19 stray bytes keep the search going, and a twentieth ends
    // it. A NAK from the other side is answered with a NAK and no line. A damaged header is
    // refused with "/". A header whose direction is neither D nor U ends the session.
    struct Case {
        std::string afterEscA;
        bool ended;
        int result;
        std::string sent;
        std::vector<std::string> lines;
    } cases[] = {
        {std::string(19, 'x'), false, 0, "", {}},
        {std::string(20, 'x'), true, -1, NAK, {TRANSFER_ERROR}},
        {"xx\x15", true, -1, NAK, {}},
        // A damaged header is refused and the search goes on ...
        {"\x01" "1DBNAME\x03" "Z", false, 0, "/", {}},
        // ... unless its SOH was the twentieth byte.
        {std::string(19, 'x') + "\x01" "1DBNAME\x03" "Z", true, -1, "/" + NAK, {TRANSFER_ERROR}},
        {afterEscA('X', "N"), true, -1, NAK, {TRANSFER_ERROR}},
    };
    // Each case feeds ESC A and its own bytes to a fresh session.
    for (const Case& c : cases) {
        Machine run;
        run.session();
        run.bytes("\x1B" "A" + c.afterEscA);
        EXPECT_EQ(run.step.need == CisANeed::FINISHED, c.ended) << c.afterEscA;
        if (c.ended) {
            EXPECT_EQ(run.step.result, c.result) << c.afterEscA;
        }
        EXPECT_EQ(run.sent(), c.sent) << c.afterEscA;
        EXPECT_EQ(run.texts(CisADo::SHOW_LINE), c.lines) << c.afterEscA;
    }

    // After a refused header, a good one starts the download.
    Machine run;
    run.session();
    // A refused header, then a good download header. The machine asks to open a work file, named
    // from the part of the name before the first dot plus ".$$$" ("NAME" gives "NAME.$$$").
    run.bytes("\x1B" "A" "\x01" "1DBNAME\x03" "Z" + afterEscA('D', "NAME"));
    EXPECT_EQ(run.step.need, CisANeed::OPEN_WORK_FILE);
    EXPECT_EQ(run.step.fileName, "NAME");
    EXPECT_EQ(run.step.workFileName, "NAME.$$$");
}

// The line up to a wait of the personal-computer side that has no time limit.
struct UnlimitedWait {
    // Label passed to SCOPED_TRACE so a failure names the wait.
    const char* where;
    // Drives a fresh session, started with session(), up to the wait.
    void (*reach)(Machine&);
    std::size_t naks;  // sent once F10 has ended it
};

// For each wait, the machine needs input, listens for the cancel key and has no restart timer. F10
// must end the run with -1 and send exactly naks NAKs. Past a DLE in a download that is two: one
// more than at the header search.
TEST(CisASession, F10EndsEveryWaitWithoutATimeLimit) {
    const UnlimitedWait waits[] = {
        {"header search", [](Machine& r) { r.bytes("\x1B" "Axx"); }, 1},
        {"inside the header", [](Machine& r) { r.bytes("\x1B" "A\x01" "1DBNA"); }, 1},
        {"byte after a DLE", [](Machine& r) {
             r.bytes("\x1B" "A" + afterEscA('D', "F.BIN"));
             r.answer(ANSWER_DONE);  // work file created
             r.bytes("\x01" "2ab\x10");
         }, 2},
        {"upload go-ahead", [](Machine& r) {
             r.bytes("\x1B" "A" + afterEscA('U', "F.BIN"));
             r.answer(ANSWER_DONE);          // opened
             r.answer(ANSWER_DONE, "data");  // first bytes read
             r.answer(ANSWER_DONE);          // the user lets the file go
         }, 1},
    };
    for (const UnlimitedWait& w : waits) {
        SCOPED_TRACE(w.where);
        Machine run;
        run.session();
        w.reach(run);
        ASSERT_EQ(run.step.need, CisANeed::INPUT);
        EXPECT_TRUE(run.step.wait.cancelKey);
        EXPECT_EQ(run.step.wait.restartTimer, 0);
        // Only bytes sent after F10 are compared, so acceptances sent earlier (such as "." for a
        // header) do not count.
        const std::size_t sentBefore = run.sent().size();
        run.event(CisAEvent::F10_PRESSED);
        // A cancel can lead to file steps, such as closing and deleting the work file. These are
        // answered here until the machine finishes.
        run.finishWithFiles();
        EXPECT_TRUE(run.finished(-1));
        EXPECT_EQ(run.sent().substr(sentBefore), std::string(w.naks, '\x15'));
    }
}

// A download whose work file is open, waiting for the first data packet.
Machine downloading() {
    Machine run;
    run.session();
    run.bytes("\x1B" "A" + afterEscA('D', "F.BIN"));
    run.answer(ANSWER_DONE);
    return run;
}

// While waiting for packet bytes, the carrier is watched, except for the single byte that follows
// a DLE. When the carrier is lost, the machine captures NOT completed, closes and then deletes the
// work file, and finishes with -1 after two NAKs.
TEST(CisASession, PacketWaitsWatchTheCarrierExceptAfterADle) {
    Machine run = downloading();
    EXPECT_EQ(run.sent(), ".");
    EXPECT_TRUE(run.step.wait.carrier);
    // SOH, sequence "2", one body byte, then DLE. The carrier watch is off until the byte after
    // the DLE arrives.
    run.bytes("\x01" "2a\x10");
    EXPECT_FALSE(run.step.wait.carrier);
    run.bytes("A");
    EXPECT_TRUE(run.step.wait.carrier);
    run.event(CisAEvent::CARRIER_LOST);
    EXPECT_EQ(run.texts(CisADo::CAPTURE), std::vector<std::string>{" ***** NOT completed. *****\r\n"});
    EXPECT_EQ(run.step.need, CisANeed::CLOSE_WORK_FILE);
    run.answer(ANSWER_DONE);
    EXPECT_EQ(run.step.need, CisANeed::DELETE_WORK_FILE);
    run.answer(ANSWER_DONE);
    EXPECT_TRUE(run.finished(-1));
    EXPECT_EQ(run.sent(), "." + NAK + NAK);
}

TEST(CisASession, AWholePacketIsTakenOnlyAfterOneMoreLookForF10) {
    // cisAPacket builds a correctly framed packet with checksum, so the machine takes it as whole.
    const std::string packet = cisAPacket(PacketKind::DATA, '2', "abc");
    Machine run = downloading();
    // Once the whole packet is in, the machine stops waiting for bytes and listens only for the
    // cancel key. A CHECKED event is needed before the body goes on to be written.
    run.bytes(packet);
    EXPECT_EQ(run.step.need, CisANeed::INPUT);
    EXPECT_FALSE(run.step.wait.byte);
    EXPECT_TRUE(run.step.wait.cancelKey);
    run.event(CisAEvent::CHECKED);
    EXPECT_EQ(run.step.need, CisANeed::WRITE_DATA);
    EXPECT_EQ(run.step.data, "abc");

    Machine cancelled = downloading();
    cancelled.bytes(packet);
    // F10 at that point wins over the packet: the work file is closed and "abc" is never written.
    cancelled.event(CisAEvent::F10_PRESSED);
    EXPECT_EQ(cancelled.step.need, CisANeed::CLOSE_WORK_FILE);
}

// Sequence "3" arrives where "2" is due. The download closes its work file straight away.
TEST(CisASession, APacketOutOfTurnEndsTheDownloadAtOnce) {
    Machine run = downloading();
    run.bytes("\x01" "3");
    EXPECT_EQ(run.step.need, CisANeed::CLOSE_WORK_FILE);
    EXPECT_EQ(run.sent(), ".");  // no refusal, no retry
}

// The SEND_STRING shows "Receiving X.TXT" with the directories dropped from the remote name, and
// the header carries the same name. The 30 time-outs each send the header again. The 19 stray
// bytes that follow still leave the file going, while twenty of them end it in the test below. So
// a time-out resend does not count against the tries.
TEST(CisAHostSide, SilenceResendsThePacketWithoutUsingATry) {
    Machine run;
    run.sendFile("..\\DIR\\X.TXT", "X.TXT");
    EXPECT_EQ(run.texts(CisADo::SEND_STRING), std::vector<std::string>{"Receiving X.TXT"});
    run.answer(ANSWER_DONE);
    const std::string header = cisAPacket(PacketKind::HEADER, '1', "X.TXT");
    EXPECT_EQ(run.sent(), "Receiving X.TXT" + header);
    EXPECT_EQ(run.step.wait.restartTimer, 3240);

    // Something the wait does not listen for leaves the timer running.
    run.event(CisAEvent::CARRIER_LOST);
    EXPECT_EQ(run.step.wait.restartTimer, 0);
    EXPECT_EQ(run.sent(), "Receiving X.TXT" + header);

    // 30 time-outs plus the first header make the 31 copies counted below.
    for (int i = 0; i < 30; ++i) run.event(CisAEvent::TIMEOUT);
    run.bytes("xxxxxxxxxxxxxxxxxxx");  // 19 tries used
    // The "." accepts the header, and the machine asks for the first 128 bytes of the file.
    run.bytes(".");
    EXPECT_EQ(run.step.need, CisANeed::READ_DATA);
    EXPECT_EQ(run.step.count, 128u);
    std::string expected = "Receiving X.TXT";
    for (int i = 0; i < 31; ++i) expected += header;  // the first and one for each time-out
    EXPECT_EQ(run.sent(), expected);
}

// Each case feeds the answers after the header is sent. Every case reaches CLOSE_FILE. After the
// close answer, the file is finished with 1, or with -1 for F10, with NOT completed captured and
// 200 as the last doing's number, where that doing is DISCARD_INPUT.
TEST(CisAHostSide, AnswersThatEndTheFile) {
    struct Case {
        const char* what;
        std::string answers;
        bool f10;
        int result;
        std::string lastSent;
    } cases[] = {
        {"twenty other bytes", std::string(20, '?'), false, 1, ""},
        {"twenty refusals", std::string(20, '/'), false, 1, ""},
        {"NAK", "\x95", false, 1, ""},  // bit 7 cleared
        {"F10", "", true, -1, NAK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Machine run;
        run.sendFile("X.TXT", "X.TXT");
        run.answer(ANSWER_DONE);
        run.bytes(c.answers);
        if (c.f10) run.event(CisAEvent::F10_PRESSED);
        ASSERT_EQ(run.step.need, CisANeed::CLOSE_FILE);
        // Only the F10 case names a last byte: the NAK sent when F10 ends the file.
        if (!c.lastSent.empty()) {
            EXPECT_EQ(run.sent().substr(run.sent().size() - 1), c.lastSent);
        }
        run.answer(ANSWER_DONE);
        EXPECT_TRUE(run.finished(c.result));
        EXPECT_EQ(run.texts(CisADo::CAPTURE).back(), " ***** NOT completed. *****\r\n");
        EXPECT_EQ(run.doings.back().what, CisADo::DISCARD_INPUT);
        EXPECT_EQ(run.doings.back().number, 200);
    }

    Machine unreadable;
    unreadable.sendFile("X.TXT", "X.TXT");
    // A failed open ends the file at once with SEND_FILE_NOT_READABLE, and no header goes out.
    unreadable.answer(ANSWER_FAILED);
    EXPECT_TRUE(unreadable.finished(SEND_FILE_NOT_READABLE));
}

// The fixture installs a scripted FakeKeyboard as the keyboard device, so cancelKeyPressed reads
// from the script.
class CancelKeyTest : public ProgramTest {
protected:
    FakeKeyboard keys;
    void SetUp() override {
        ProgramTest::SetUp();
        setKeyboardDevice(&keys);
    }
};

// The first call takes 'a' and F1 without reporting them and stops at F10, leaving 'c'. The second
// call takes 'c' and finds no F10. With no keys left, the answer is still NO_CANCEL_KEY.
TEST_F(CancelKeyTest, TakesKeysUntilF10AndThrowsTheOthersAway) {
    keys.script({'a', KEY_F1, KEY_F10, 'c'});
    EXPECT_EQ(cancelKeyPressed(), CANCEL_KEY_PRESSED);
    EXPECT_EQ(keys.remaining(), 1u);
    EXPECT_EQ(cancelKeyPressed(), NO_CANCEL_KEY);
    EXPECT_EQ(keys.remaining(), 0u);
    EXPECT_EQ(cancelKeyPressed(), NO_CANCEL_KEY);
}

}  // namespace
