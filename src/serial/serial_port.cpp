#include "serial/serial_port.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "serial/flow_control.h"
#include "serial/line_device.h"
#include "serial/receive_ring.h"

namespace {

constexpr std::array<std::uint32_t, 8> SUPPORTED_BAUD_RATES{110, 150, 300, 600, 1200, 2400, 4800, 9600};

constexpr std::uint16_t DTR_PULSE = 25;   // hundredths
constexpr std::uint16_t BREAK_LENGTH = 50;
constexpr int CARRIER_EXTRA_READS = 5000;
// How long a blocked sender sleeps before it looks at the line and the keys again.
constexpr std::uint16_t SEND_RETRY = 5;
constexpr int REPLY_RETRIES = 100;  // of SEND_RETRY each: 5 seconds
// The reader reads in blocks; it waits for this much room rather than read
// a byte at a time while the program drains a full ring.
constexpr std::size_t READ_MIN_ROOM = 256;
constexpr std::size_t READ_BLOCK = 4096;
// A reader waiting for room is told after the program has read this many
// more bytes, so that it refills the ring while the program works.
constexpr std::uint32_t ROOM_NOTICE_BYTES = 2048;

char parityLetter(Parity parity) {
    switch (parity) {
    case Parity::ODD:
        return 'O';
    case Parity::EVEN:
        return 'E';
    case Parity::ONE:
        return 'M';
    case Parity::ZERO:
        return 'S';
    case Parity::NONE:
        break;
    }
    return 'N';
}

// The bytes the program has seen waiting in the ring, which it reads
// without taking the lock: the reader only ever stores into slots that are
// not counted, and these stay counted until the program has read them.
// `consumed` runs on with every byte read; under the lock, whichever side
// holds it frees what was read since `committed` (`commitConsumed`), so the
// ring's count is exact whenever the flow rules look at it.
struct ReadWindow {
    std::uint16_t slot = 1;    // the next byte's slot
    std::uint16_t left = 0;    // bytes seen and not read yet
    std::uint32_t read = 0;    // the program's own copy of `consumed`
    std::uint32_t sinceNotice = 0;
    std::atomic<std::uint32_t> consumed{0};
    std::uint32_t committed = 0;  // under the lock
};

// The port, its reader thread and the state they share. Declared in one
// record so that at exit the thread is stopped before the lock goes away.
struct Driver {
    // Touched by the reader thread: only under `lock`.
    std::mutex lock;
    std::condition_variable bytesArrived;
    std::condition_variable roomMade;
    FlowControl flow;
    bool stopping = false;
    bool lineEnded = false;
    bool rtsRaised = true;
    ReadWindow window;
    // What the flow rules ask of the program, readable without the lock:
    // something is owed to the line (XOFF, XON, an RTS change), and the
    // remote is being held back (an XON may come due as the ring drains).
    std::atomic<bool> flowOwed{false};
    std::atomic<bool> remoteHeld{false};
    std::atomic<bool> readerWaiting{false};

    // The main program's own; the reader reads `line`, which stays as it is
    // while the reader runs.
    PortEntry entries[PORT_COUNT];
    LineDevice* line = nullptr;      // the open port's line
    LineDevice* heldLine = nullptr;  // closed with the line kept up
    bool carrierForced = false;
    std::string failure;
    bool (*keyWaiting)() = nullptr;
    int (*delay)(std::uint16_t) = nullptr;
    void (*wake)() = nullptr;
    std::thread reader;

    ~Driver() { shutDownPort(); }
};

Driver driver;

bool keyIsWaiting() {
    return driver.keyWaiting != nullptr && driver.keyWaiting();
}

// 1 when a key cut the wait short.
int keyDelay(std::uint16_t hundredths) {
    if (driver.delay != nullptr) return driver.delay(hundredths);
    std::this_thread::sleep_for(std::chrono::milliseconds(hundredths * 10));
    return 0;
}

// With the lock held: the bytes the program has read leave the ring.
void commitConsumed() {
    ReadWindow& window = driver.window;
    const std::uint32_t consumed = window.consumed.load(std::memory_order_acquire);
    (void)ringDrop(receiveRing, consumed - window.committed);
    window.committed = consumed;
}

// With the lock held: the window starts again at the oldest byte and takes
// in everything waiting.
void refreshWindow() {
    commitConsumed();
    driver.window.slot = receiveRing.tail;
    driver.window.left = receiveRing.count;
}

// With the lock held, after the flow state may have changed.
void publishFlow() {
    const FlowControl& flow = driver.flow;
    const bool rtsOwed = flow.mode == HandshakeMode::RTS_CTS && driver.line != nullptr &&
                         driver.rtsRaised != flow.remoteMaySend;
    driver.flowOwed.store(flow.xoffPending || flow.xonPending || rtsOwed, std::memory_order_release);
    driver.remoteHeld.store(!flow.remoteMaySend, std::memory_order_release);
}

// Whether the program must take the lock before its next byte: the line is
// owed something, or the ring may have drained below the low-water mark
// while the remote is held back (the bytes still in the window are a floor
// on what waits).
bool flowNeedsLook() {
    return driver.flowOwed.load(std::memory_order_acquire) ||
           (driver.remoteHeld.load(std::memory_order_acquire) && driver.window.left < RING_LOW_WATER);
}

void wakeMainProgram() {
    driver.bytesArrived.notify_all();
    if (driver.wake != nullptr) driver.wake();
}

// A flow-control byte goes out when the line can take it now, ahead of what
// waits to be sent; otherwise it stays owed for the next check.
bool putFlowByte(std::uint8_t byte) {
    return driver.line->ctsPresent() && driver.line->sendFlowByte(byte);
}

// With the lock held: what the flow rules owe the remote goes on the line.
// Both sides call it: the reader at once when a block crosses the mark, so
// the remote is held back whatever the program is doing, and the program
// when its reading lets the remote go again.
void settleLine() {
    if (driver.line == nullptr) return;
    FlowControl& flow = driver.flow;
    if (flow.xoffPending && putFlowByte(XOFF)) flow.xoffPending = false;
    if (!flow.xoffPending && flow.xonPending && putFlowByte(XON)) flow.xonPending = false;
    if (flow.mode == HandshakeMode::RTS_CTS && driver.rtsRaised != flow.remoteMaySend) {
        driver.line->setRts(flow.remoteMaySend);
        driver.rtsRaised = flow.remoteMaySend;
    }
    publishFlow();
}

// The receive interrupt: blocks from the line go through the interrupt's
// rules into the ring. A full ring is not read from, so nothing is dropped;
// the device and the flow control hold the rest.
void readerLoop(LineDevice* line) {
    std::array<std::uint8_t, READ_BLOCK> block;
    for (;;) {
        std::size_t room;
        {
            std::unique_lock guard(driver.lock);
            driver.readerWaiting.store(true, std::memory_order_relaxed);
            driver.roomMade.wait(guard, [] {
                // Pairs with the fence in takeFromWindow: either the program
                // sees this reader waiting, or this reader sees its reads.
                std::atomic_thread_fence(std::memory_order_seq_cst);
                commitConsumed();
                return driver.stopping || std::size_t{RING_CAPACITY} - receiveRing.count >= READ_MIN_ROOM;
            });
            driver.readerWaiting.store(false, std::memory_order_relaxed);
            if (driver.stopping) return;
            room = RING_CAPACITY - receiveRing.count;
        }
        const long got = line->readSome(block.data(), std::min(room, block.size()));
        if (got < 0) {
            {
                std::lock_guard guard(driver.lock);
                driver.lineEnded = true;
            }
            wakeMainProgram();
            return;
        }
        if (got == 0) continue;
        {
            std::lock_guard guard(driver.lock);
            commitConsumed();
            (void)receiveBlock(driver.flow, receiveRing, block.data(), static_cast<std::size_t>(got));
            settleLine();
        }
        wakeMainProgram();
    }
}

void startReader() {
    {
        std::lock_guard guard(driver.lock);
        driver.stopping = false;
        driver.lineEnded = false;
        driver.rtsRaised = true;
    }
    driver.reader = std::thread(readerLoop, driver.line);
}

void stopReader() {
    if (!driver.reader.joinable()) return;
    {
        std::lock_guard guard(driver.lock);
        driver.stopping = true;
    }
    driver.roomMade.notify_all();
    driver.line->interruptRead();
    driver.reader.join();
}

void madeRoom() {
    if (std::size_t{RING_CAPACITY} - receiveRing.count >= READ_MIN_ROOM) driver.roomMade.notify_one();
}

// With the lock held: the window takes in what waits, the flow rules look
// at the exact count, and a waiting reader hears of the room. Answers the
// bytes waiting.
std::uint16_t lookUnderLock() {
    refreshWindow();
    (void)checkFlow(driver.flow, receiveRing);
    settleLine();
    madeRoom();
    return driver.window.left;
}

// The next byte of the window, which must hold one.
std::uint8_t takeFromWindow() {
    ReadWindow& window = driver.window;
    const std::uint8_t byte = receiveRing.slots[window.slot];
    window.slot = ringNextSlot(window.slot);
    --window.left;
    window.consumed.store(++window.read, std::memory_order_release);
    if (++window.sinceNotice >= ROOM_NOTICE_BYTES) {
        window.sinceNotice = 0;
        std::atomic_thread_fence(std::memory_order_seq_cst);
        if (driver.readerWaiting.load(std::memory_order_relaxed)) {
            std::lock_guard guard(driver.lock);
            commitConsumed();
            madeRoom();
        }
    }
    return byte;
}

void emptyRing() {
    ringEmpty(receiveRing);
    driver.window.slot = receiveRing.tail;
    driver.window.left = 0;
    driver.window.committed = driver.window.read;
}

void releaseHeldLine() {
    if (driver.heldLine == nullptr) return;
    driver.heldLine->close(true);
    driver.heldLine = nullptr;
}

// Puts as many of the bytes on the line as it takes now, after what the flow
// rules owe the remote: the count, 0 when the line cannot take any (CTS low
// counts as that), -1 when it has failed. A line whose other end has gone
// takes nothing more, however long a sender waits for it (a pseudo-terminal
// shows no CTS then).
long trySend(const std::uint8_t* bytes, std::size_t size) {
    {
        std::lock_guard guard(driver.lock);
        if (driver.lineEnded) return -1;
        settleLine();
    }
    if (!driver.line->ctsPresent()) return 0;
    return driver.line->writeSome(bytes, size);
}

// Sleeps a moment for the line: until it has room, or (CTS low, which
// nothing announces) for the retry time. Answers 1 when a key cut it short.
int waitForLine(bool keysEndIt) {
    if (driver.line->ctsPresent()) {
        (void)driver.line->waitWritable(SEND_RETRY);
        return 0;
    }
    if (keysEndIt) return keyDelay(SEND_RETRY);
    std::this_thread::sleep_for(std::chrono::milliseconds(SEND_RETRY * 10));
    return 0;
}

}  // namespace

void setPortEntry(int index, PortEntry entry) {
    driver.entries[index] = std::move(entry);
}

void setKeyHooks(bool (*keyWaiting)(), int (*delay)(std::uint16_t hundredths)) {
    driver.keyWaiting = keyWaiting;
    driver.delay = delay;
}

void setLineWake(void (*wake)()) {
    driver.wake = wake;
}

bool isSupportedBaud(std::uint32_t baud) {
    return std::find(SUPPORTED_BAUD_RATES.begin(), SUPPORTED_BAUD_RATES.end(), baud) != SUPPORTED_BAUD_RATES.end();
}

OpenPortResult openPort(int portIndex, std::uint32_t baud, int dataBits, int stopBits, Parity parity,
                        HandshakeMode handshake) {
    if (!isSupportedBaud(baud)) return OpenPortResult::BAUD_NOT_SUPPORTED;
    closePort(true);
    {
        std::lock_guard guard(driver.lock);
        startFlow(driver.flow, handshake);
        publishFlow();
    }
    driver.carrierForced = false;

    auto isEmpty = [](const PortEntry& entry) { return entry.line == nullptr && entry.unavailable.empty(); };
    const PortEntry* entry = &driver.entries[portIndex];
    if (isEmpty(*entry)) entry = &driver.entries[0];
    driver.failure = entry->unavailable;
    if (entry->line == nullptr) return OpenPortResult::NO_SERIAL_PORT;

    {
        std::lock_guard guard(driver.lock);
        emptyRing();
    }
    const LineFormat format{baud, static_cast<std::uint8_t>(dataBits == 7 ? 7 : 8),
                            static_cast<std::uint8_t>(stopBits == 2 ? 2 : 1), parityLetter(parity)};
    LineDevice* line = entry->line;
    if (driver.heldLine == line) {
        driver.heldLine = nullptr;
        line->setFormat(format);
        line->setDtr(true);
        line->setRts(true);
    } else {
        releaseHeldLine();
        driver.failure = line->open(format);
        if (!driver.failure.empty()) return OpenPortResult::NO_SERIAL_PORT;
    }
    driver.line = line;
    startReader();
    return OpenPortResult::OPENED;
}

const std::string& portFailureText() {
    return driver.failure;
}

AnswerPoint listenForCalls() {
    if (driver.line == nullptr) return {};
    return driver.line->listenForCalls();
}

bool callOutlivesProgram() {
    return driver.line == nullptr || driver.line->callOutlivesProgram();
}

bool lineLeftUp() {
    return driver.heldLine != nullptr;
}

void closePort(bool keepLineUp) {
    if (driver.line == nullptr) return;
    stopReader();
    if (keepLineUp) {
        driver.heldLine = driver.line;
    } else {
        driver.line->close(false);
    }
    driver.line = nullptr;
}

void shutDownPort() {
    closePort(true);
    releaseHeldLine();
}

void resetSerialPort() {
    shutDownPort();
    std::lock_guard guard(driver.lock);
    emptyRing();
    driver.flow = FlowControl{};
    publishFlow();
    driver.carrierForced = false;
    driver.failure.clear();
}

void sendByte(std::uint8_t byte) {
    sendBytes(std::string_view(reinterpret_cast<const char*>(&byte), 1));
}

void sendBytes(std::string_view bytes) {
    if (driver.line == nullptr) return;
    const auto* next = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::size_t left = bytes.size();
    while (left > 0) {
        const long written = trySend(next, left);
        if (written < 0) return;
        next += written;
        left -= static_cast<std::size_t>(written);
        if (left == 0) return;
        if (keyIsWaiting()) return;
        if (waitForLine(true) != 0) return;
    }
}

void sendReply(std::string_view bytes) {
    if (driver.line == nullptr) return;
    const auto* next = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::size_t left = bytes.size();
    int tries = 0;
    while (left > 0) {
        const long written = trySend(next, left);
        if (written < 0) return;
        if (written > 0) {
            next += written;
            left -= static_cast<std::size_t>(written);
            tries = 0;
            continue;
        }
        if (tries++ == REPLY_RETRIES) return;
        (void)waitForLine(false);
    }
}

std::size_t sendWhatFits(std::string_view bytes) {
    if (driver.line == nullptr || bytes.empty()) return bytes.size();
    const long written = trySend(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return written < 0 ? bytes.size() : static_cast<std::size_t>(written);
}

void sendByteNow(std::uint8_t byte) {
    LineDevice* line = driver.line != nullptr ? driver.line : driver.heldLine;
    if (line == nullptr) return;
    if (line->writeSome(&byte, 1) == 0 && line->waitWritable(SEND_RETRY)) (void)line->writeSome(&byte, 1);
}

// Within a burst the bytes are taken from the window without the lock; it
// is taken when the window is used up or the flow rules need a look.
int pollReceive() {
    if (driver.window.left > 0 && !flowNeedsLook()) return 1;
    std::lock_guard guard(driver.lock);
    return lookUnderLock() > 0 ? 1 : 0;
}

std::uint8_t readByte() {
    if (driver.window.left > 0 && !flowNeedsLook()) return takeFromWindow();
    std::unique_lock guard(driver.lock);
    for (;;) {
        if (lookUnderLock() > 0) {
            guard.unlock();
            return takeFromWindow();
        }
        if (driver.line == nullptr || driver.lineEnded) return 0;
        driver.bytesArrived.wait(guard);
    }
}

std::size_t readBytes(std::uint8_t* buffer, std::size_t size) {
    std::lock_guard guard(driver.lock);
    (void)lookUnderLock();
    const std::size_t taken = ringTakeSome(receiveRing, buffer, size);
    refreshWindow();
    madeRoom();
    return taken;
}

std::size_t peekBytes(std::uint8_t* buffer, std::size_t size) {
    std::lock_guard guard(driver.lock);
    (void)lookUnderLock();
    return ringPeek(receiveRing, buffer, size);
}

void skipBytes(std::size_t count) {
    std::lock_guard guard(driver.lock);
    commitConsumed();
    (void)ringDrop(receiveRing, count);
    refreshWindow();
    madeRoom();
}

bool carrierPresent() {
    if (driver.carrierForced) return true;
    if (driver.line == nullptr) return false;
    if (driver.line->carrierPresent()) return true;
    for (int i = 0; i < CARRIER_EXTRA_READS; ++i) {
        if (driver.line->carrierPresent()) return true;
    }
    return false;
}

void pulseDtr() {
    if (driver.line == nullptr) return;
    driver.line->setDtr(false);
    (void)keyDelay(DTR_PULSE);
    driver.line->setDtr(true);
}

void sendBreak() {
    if (driver.line != nullptr) driver.line->sendBreak(BREAK_LENGTH);
}

void forceCarrier() {
    driver.carrierForced = true;
}

bool xoffReceived() {
    std::lock_guard guard(driver.lock);
    return driver.flow.xoffReceived;
}

void clearXoffReceived() {
    std::lock_guard guard(driver.lock);
    driver.flow.xoffReceived = false;
}
