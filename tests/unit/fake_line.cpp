/*
 * Plays a serial line with a scripted remote end. The program side calls readSome, writeSome and
 * the signal methods, while the test acts as the remote through deliver, hangUp and the setters.
 * The incoming bytes, the interrupt and hang-up flags, CTS, the write room and the sent text are
 * all kept under lock_, because readSome blocks on changed_ until bytes, an interrupt or a hang-up
 * arrive. Every change to these wakes the waiters with notify_all. The plain public recorders,
 * such as closes, dtrLevels and breaks, are written without the lock.
 */
#include "fake_line.h"

#include <algorithm>
#include <chrono>

// A non-empty openFailure is returned as the error text, and then the open is not counted and its
// format is not kept.
std::string FakeLine::open(const LineFormat& lineFormat) {
    if (!openFailure.empty()) return openFailure;
    ++opens;
    format = lineFormat;
    return {};
}

void FakeLine::close(bool keepLineUp) {
    closes.push_back(keepLineUp);
}

void FakeLine::setFormat(const LineFormat& lineFormat) {
    formatsSet.push_back(lineFormat);
}

long FakeLine::readSome(std::uint8_t* buffer, std::size_t size) {
    std::unique_lock guard(lock_);
    // The wait ends on an interrupt, on delivered bytes or on a hang-up. The interrupt is checked
    // first and cleared, so it yields one 0 return even when bytes are waiting.
    changed_.wait(guard, [this] { return interrupted_ || !incoming_.empty() || hungUp_; });
    if (interrupted_) {
        interrupted_ = false;
        return 0;
    }
    // This point is reached only after a hang-up with nothing left to hand out, so -1 comes only
    // after every delivered byte has been taken.
    if (incoming_.empty()) return -1;
    // One call takes everything delivered so far, up to size. E.g. with 20 bytes delivered and a
    // 16-byte buffer, this call returns 16 and the next returns 4.
    const std::size_t count = std::min(size, incoming_.size());
    std::copy_n(incoming_.begin(), count, buffer);
    incoming_.erase(incoming_.begin(), incoming_.begin() + static_cast<long>(count));
    ++blocks_;
    // Wakes drained(), which waits for incoming_ to become empty.
    changed_.notify_all();
    return static_cast<long>(count);
}

void FakeLine::interruptRead() {
    std::lock_guard guard(lock_);
    interrupted_ = true;
    changed_.notify_all();
}

long FakeLine::writeSome(const std::uint8_t* bytes, std::size_t size) {
    std::lock_guard guard(lock_);
    std::size_t count = size;
    // A room_ of -1 means no limit. Otherwise the count is cut to the room left and the room
    // shrinks by it, so after setRoom(3) a 5-byte write takes 3 and the next write takes 0.
    if (room_ >= 0) count = std::min<std::size_t>(count, static_cast<std::size_t>(room_));
    sent_.append(reinterpret_cast<const char*>(bytes), count);
    // Writes that take no byte are not counted.
    if (count > 0) ++writes_;
    if (room_ >= 0) room_ -= static_cast<long>(count);
    return static_cast<long>(count);
}

bool FakeLine::sendFlowByte(std::uint8_t byte) {
    // The flow byte goes through writeSome, so it lands in sent_ in its place, counts as a write,
    // and fails once no room is left.
    return writeSome(&byte, 1) == 1;
}

bool FakeLine::waitWritable(int) {
    std::lock_guard guard(lock_);
    // The wait time is ignored and the answer comes at once; it is false only when room_ is
    // exactly 0.
    return room_ != 0;
}

void FakeLine::setDtr(bool raised) {
    dtrLevels.push_back(raised);
}

void FakeLine::setRts(bool raised) {
    rtsLevels.push_back(raised);
}

bool FakeLine::ctsPresent() {
    std::lock_guard guard(lock_);
    ++ctsLooks;
    // ctsAfter_ holds an absolute look number. Once ctsLooks reaches it, cts_ is set, so CTS stays
    // on for every later look.
    if (ctsAfter_ > 0 && ctsLooks >= ctsAfter_) cts_ = true;
    return cts_;
}

bool FakeLine::carrierPresent() {
    ++carrierLooks;
    // carrierAfter counts from the first look ever made. From that look on, DCD is reported
    // whatever carrier says.
    if (carrierAfter > 0 && carrierLooks >= carrierAfter) return true;
    return carrier;
}

void FakeLine::sendBreak(int hundredths) {
    breaks.push_back(hundredths);
}

void FakeLine::deliver(const std::string& bytes) {
    std::lock_guard guard(lock_);
    incoming_.insert(incoming_.end(), bytes.begin(), bytes.end());
    changed_.notify_all();
}

void FakeLine::deliver(std::size_t count, std::uint8_t byte) {
    deliver(std::string(count, static_cast<char>(byte)));
}

void FakeLine::hangUp() {
    std::lock_guard guard(lock_);
    hungUp_ = true;
    changed_.notify_all();
}

bool FakeLine::drained() {
    std::unique_lock guard(lock_);
    // The wait is bounded at five seconds, so a reader that never takes the bytes fails the test
    // rather than hanging it. The result is false on timeout.
    return changed_.wait_for(guard, std::chrono::seconds(5), [this] { return incoming_.empty(); });
}

int FakeLine::blocksRead() {
    std::lock_guard guard(lock_);
    return blocks_;
}

void FakeLine::setCts(bool present) {
    std::lock_guard guard(lock_);
    cts_ = present;
    ctsAfter_ = -1;
}

void FakeLine::ctsAfter(int looks) {
    std::lock_guard guard(lock_);
    cts_ = false;
    // The target counts from the looks already made. E.g. after 3 looks, ctsAfter(2) makes CTS
    // appear on the 5th look.
    ctsAfter_ = ctsLooks + looks;
}

void FakeLine::setRoom(long bytes) {
    std::lock_guard guard(lock_);
    room_ = bytes;
}

std::string FakeLine::sent() {
    std::lock_guard guard(lock_);
    return sent_;
}

int FakeLine::writes() {
    std::lock_guard guard(lock_);
    return writes_;
}
