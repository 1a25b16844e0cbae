/*
 * Drives the modem byte by byte and over time. hayesFromDte routes each byte by mode. Online bytes
 * go to passOnline, which forwards them and watches for the escape. While dialing or answering,
 * any byte gives up the call. In the two command modes, bytes go to commandByte, which assembles
 * the "AT" line and runs it with runHayesCommandLine. Time-driven events happen in hayesTick, and
 * hayesNextDeadline tells the host when to call it next. The host reports what happens to the
 * connection through hayesConnected, hayesCarrierLost, hayesIncomingCall, hayesCallerLeft and
 * hayesSetDtr. All results go through sendHayesResult, which follows the quiet and verbose
 * switches.
 */
#include "hayes/hayes_modem.h"

#include <algorithm>
#include <utility>

namespace {

struct RegisterDefault {
    std::uint8_t number;
    std::uint8_t value;
};

// Registers not listed start at 0.
constexpr RegisterDefault REGISTER_DEFAULTS[] = {
    {0, 0},    // rings before answering; 0 never answers by itself
    {1, 0},    // rings counted
    {2, '+'},  // escape character
    {3, '\r'}, // end of a command line
    {4, '\n'}, // line feed in replies
    {5, '\b'}, // backspace
    {6, 2},    // seconds to wait for dial tone
    {7, 50},   // seconds to wait for carrier
    {8, 2},    // seconds of a comma pause
    {9, 6},    // carrier detect time, tenths
    {10, 14},  // carrier loss time, tenths
    {11, 95},  // touch-tone duration, thousandths
    {12, 50},  // escape guard time, fiftieths
};
// Every default must index inside the registers array.
static_assert(std::all_of(std::begin(REGISTER_DEFAULTS), std::end(REGISTER_DEFAULTS),
                          [](const RegisterDefault& d) { return d.number < HAYES_REGISTER_COUNT; }));

struct ResultText {
    HayesResult result;
    const char* text;
};

constexpr ResultText RESULT_TEXTS[] = {
    {HayesResult::OK, "OK"},
    {HayesResult::CONNECT, "CONNECT"},
    {HayesResult::RING, "RING"},
    {HayesResult::NO_CARRIER, "NO CARRIER"},
    {HayesResult::ERROR, "ERROR"},
};
// The table has one entry for each of the five results. resultText still falls back to "ERROR".
static_assert(std::size(RESULT_TEXTS) == 5);

const char* resultText(HayesResult result) {
    for (const ResultText& entry : RESULT_TEXTS)
        if (entry.result == result) return entry.text;
    return "ERROR";
}

char upper(std::uint8_t b) {
    return b >= 'a' && b <= 'z' ? static_cast<char>(b - 'a' + 'A') : static_cast<char>(b);
}

HayesMillis guardTime(const HayesModem& m) {
    // S12 counts fiftieths of a second, so each unit is 20 ms. The default 50 gives 1000 ms, and
    // the largest value, 255, gives 5100 ms.
    return static_cast<HayesMillis>(m.registers[S_ESCAPE_GUARD]) * 20;
}

void echoByte(const HayesModem& m, std::uint8_t b, HayesOutput& out) {
    if (m.echo) out.toDte.push_back(static_cast<char>(b));
}

// Clearing sawA and inLine makes the next typed bytes start a fresh "AT". Clearing the escape
// count keeps hayesTick from entering command mode again.
void enterCommandMode(HayesModem& m, HayesOutput& out) {
    m.mode = HayesMode::ONLINE_COMMAND;
    m.escapeCount = 0;
    m.sawA = false;
    m.inLine = false;
    sendHayesResult(m, HayesResult::OK, out);
}

void ring(HayesModem& m, HayesMillis now, HayesOutput& out) {
    // S1 saturates at 255 instead of wrapping around to 0.
    if (m.registers[S_RING_COUNT] < 255) ++m.registers[S_RING_COUNT];
    sendHayesResult(m, HayesResult::RING, out);
    const std::uint8_t answerAfter = m.registers[S_RINGS_TO_ANSWER];
    // Auto-answer needs DTR raised, S0 nonzero and S0 rings counted. With S0=2, the first ring
    // sets S1 to 1 and schedules the next ring 2000 ms later; that second ring reaches 2 and
    // answers.
    if (m.dtr && answerAfter > 0 && m.registers[S_RING_COUNT] >= answerAfter) {
        m.ringing = false;
        hayesAwaitCarrier(m, HayesMode::ANSWERING, now);
        out.requests.push_back({HayesRequestKind::ANSWER, {}});
        return;
    }
    m.nextRingAt = now + HAYES_RING_INTERVAL;
}

// Online bytes go straight to the line; on the way the escape is watched
// for: a guard time of silence, three escape characters each within the
// guard time of the one before, and (checked by hayesTick) a guard time of
// silence again. Returns how many bytes were taken; fewer than size only
// when a zero guard time ended the escape at once.
std::size_t passOnline(HayesModem& m, const std::uint8_t* bytes, std::size_t size,
                       HayesMillis now, HayesOutput& out) {
    const HayesMillis guard = guardTime(m);
    const std::uint8_t escape = m.registers[S_ESCAPE_CHAR];
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t b = bytes[i];
        // Each byte is forwarded before it is checked, so the escape characters themselves also
        // reach the far end.
        out.toLine.push_back(static_cast<char>(b));
        // An escape character above 127 turns escape detection off.
        const bool escapeChar = escape <= 127 && b == escape;
        const bool startsEscape =
            m.escapeCount == 0 && (guard == 0 || now - m.lastDataAt >= guard);
        // A fourth escape character fails the escapeCount < 3 test and resets the count to 0. For
        // example, with a 1000 ms guard: data at 0, then '+' at 1200, 1500 and 1800. hayesTick at
        // 2800 or later, with no byte in between, enters command mode.
        const bool continuesEscape = m.escapeCount > 0 && m.escapeCount < 3 &&
                                     (guard == 0 || now - m.lastEscapeAt < guard);
        if (escapeChar && (startsEscape || continuesEscape)) {
            ++m.escapeCount;
            m.lastEscapeAt = now;
        } else {
            m.escapeCount = 0;
        }
        m.lastDataAt = now;
        // With no guard time there is no closing silence to wait for. The rest of the bytes go
        // back to hayesFromDte's loop, which reads them in command mode.
        if (m.escapeCount == 3 && guard == 0) {
            enterCommandMode(m, out);
            return i + 1;
        }
    }
    return size;
}

void commandByte(HayesModem& m, std::uint8_t b, HayesMillis now, HayesOutput& out) {
    if (!m.inLine) {
        echoByte(m, b, out);
        // sawA is cleared for every byte and set again only by an 'A', so "AAT" still starts a
        // line. Both letters match in either case.
        const bool afterA = std::exchange(m.sawA, false);
        if (afterA && upper(b) == 'T') {
            m.inLine = true;
            m.line.clear();
            m.lineOverflow = false;
            return;
        }
        // A/ reruns the last line without storing it again. The echo of '/' goes out before the
        // results.
        if (afterA && b == '/') {
            const std::string repeat = m.lastCommand;
            runHayesCommandLine(m, repeat, now, out);
            return;
        }
        m.sawA = upper(b) == 'A';
        return;
    }
    // The line ends on the S3 character, so changing S3 changes the terminator. A line that
    // overflowed gives ERROR and leaves lastCommand as it was.
    if (b == m.registers[S_CR_CHAR]) {
        echoByte(m, b, out);
        m.inLine = false;
        if (m.lineOverflow) {
            sendHayesResult(m, HayesResult::ERROR, out);
            return;
        }
        m.lastCommand = m.line;
        const std::string text = m.line;
        runHayesCommandLine(m, text, now, out);
        return;
    }
    // The BS, space, BS echo erases the character on the terminal. On an empty line nothing is
    // echoed.
    if (b == m.registers[S_BS_CHAR]) {
        if (!m.line.empty()) {
            m.line.pop_back();
            echoByte(m, b, out);
            echoByte(m, ' ', out);
            echoByte(m, b, out);
        }
        return;
    }
    // Other control characters are dropped without echo. Beyond HAYES_LINE_CAPACITY characters are
    // echoed but not stored.
    if (b < 0x20 || b == 0x7F) return;
    echoByte(m, b, out);
    if (m.line.size() < HAYES_LINE_CAPACITY)
        m.line.push_back(static_cast<char>(b));
    else
        m.lineOverflow = true;
}

}  // namespace

void resetHayesModem(HayesModem& modem) {
    // Value-initialising first leaves every register not listed in REGISTER_DEFAULTS at 0.
    modem = HayesModem{};
    for (const RegisterDefault& d : REGISTER_DEFAULTS) modem.registers[d.number] = d.value;
}

void hayesFromDte(HayesModem& m, const std::uint8_t* bytes, std::size_t size, HayesMillis now,
                  HayesOutput& out) {
    // An escape whose closing guard time has passed ends before these bytes
    // are looked at, even when no tick came in between.
    hayesTick(m, now, out);
    std::size_t i = 0;
    while (i < size) {
        switch (m.mode) {
        case HayesMode::ONLINE:
            // passOnline may take fewer bytes than offered when the escape ends. The loop then
            // hands the rest to commandByte under the new mode.
            i += passOnline(m, bytes + i, size - i, now, out);
            break;
        case HayesMode::DIALING:
        case HayesMode::ANSWERING:
            // Any key while waiting for carrier gives up the call.
            m.mode = HayesMode::COMMAND;
            out.requests.push_back({HayesRequestKind::HANG_UP, {}});
            sendHayesResult(m, HayesResult::NO_CARRIER, out);
            // Only the key that gave up the call is consumed. The bytes after it are read in
            // COMMAND mode.
            ++i;
            break;
        case HayesMode::COMMAND:
        case HayesMode::ONLINE_COMMAND:
            commandByte(m, bytes[i++], now, out);
            break;
        }
    }
}

void hayesFromLine(HayesModem& m, const std::uint8_t* bytes, std::size_t size, HayesOutput& out) {
    // In command mode with the call up, what the far side sends is dropped.
    if (m.mode == HayesMode::ONLINE) out.toDte.append(reinterpret_cast<const char*>(bytes), size);
}

void hayesTick(HayesModem& m, HayesMillis now, HayesOutput& out) {
    // This finishes the escape begun in passOnline. Any byte sent before the guard time has passed
    // resets escapeCount, which is why hayesFromDte ticks first.
    if (m.mode == HayesMode::ONLINE && m.escapeCount == 3 && now - m.lastEscapeAt >= guardTime(m))
        enterCommandMode(m, out);
    // Rings repeat every HAYES_RING_INTERVAL until the caller is answered or leaves.
    if (m.ringing && now >= m.nextRingAt) ring(m, now, out);
    if ((m.mode == HayesMode::DIALING || m.mode == HayesMode::ANSWERING) &&
        now >= m.carrierDeadline) {
        m.mode = HayesMode::COMMAND;
        out.requests.push_back({HayesRequestKind::HANG_UP, {}});
        sendHayesResult(m, HayesResult::NO_CARRIER, out);
    }
}

std::optional<HayesMillis> hayesNextDeadline(const HayesModem& m) {
    std::optional<HayesMillis> next;
    // Keeps the earliest of the pending deadlines. When none applies the result stays empty, and
    // the host can wait without a timeout.
    auto consider = [&next](HayesMillis t) { next = next ? std::min(*next, t) : t; };
    if (m.mode == HayesMode::ONLINE && m.escapeCount == 3) consider(m.lastEscapeAt + guardTime(m));
    if (m.ringing) consider(m.nextRingAt);
    if (m.mode == HayesMode::DIALING || m.mode == HayesMode::ANSWERING) consider(m.carrierDeadline);
    return next;
}

void hayesConnected(HayesModem& m, HayesMillis now, HayesOutput& out) {
    // A connection reported while the modem is not waiting for one is ignored.
    if (m.mode != HayesMode::DIALING && m.mode != HayesMode::ANSWERING) return;
    m.mode = HayesMode::ONLINE;
    m.escapeCount = 0;
    m.lastDataAt = now;
    sendHayesResult(m, HayesResult::CONNECT, out);
}

void hayesCarrierLost(HayesModem& m, HayesOutput& out) {
    // Ends DIALING, ANSWERING and both online modes with NO CARRIER. No HANG_UP is requested,
    // since the connection is already gone.
    if (m.mode == HayesMode::COMMAND) return;
    m.mode = HayesMode::COMMAND;
    m.escapeCount = 0;
    sendHayesResult(m, HayesResult::NO_CARRIER, out);
}

bool hayesIncomingCall(HayesModem& m, HayesMillis now, HayesOutput& out) {
    // ATA was given before the caller came, so the caller is taken at once without ringing.
    if (m.mode == HayesMode::ANSWERING && !m.ringing) {
        out.requests.push_back({HayesRequestKind::ANSWER, {}});
        return true;
    }
    // Callers are refused in any mode but COMMAND, or while another one rings. Otherwise S1
    // restarts at 0 and the first ring sounds immediately.
    if (m.mode != HayesMode::COMMAND || m.ringing) return false;
    m.ringing = true;
    m.registers[S_RING_COUNT] = 0;
    ring(m, now, out);
    return true;
}

void hayesCallerLeft(HayesModem& m) {
    if (!m.ringing) return;
    m.ringing = false;
    m.registers[S_RING_COUNT] = 0;
}

void hayesSetDtr(HayesModem& m, bool raised, HayesOutput& out) {
    m.dtr = raised;
    // Raising DTR never changes the mode. Dropping it in COMMAND mode leaves a ringing caller
    // alone, though DTR also gates auto-answer in ring.
    if (raised || m.mode == HayesMode::COMMAND) return;
    m.mode = HayesMode::COMMAND;
    m.escapeCount = 0;
    out.requests.push_back({HayesRequestKind::HANG_UP, {}});
    sendHayesResult(m, HayesResult::NO_CARRIER, out);
}

void hayesAwaitCarrier(HayesModem& m, HayesMode mode, HayesMillis now) {
    m.mode = mode;
    // S7=0 still allows one second, as on the modems it imitates.
    const HayesMillis seconds = std::max<HayesMillis>(1, m.registers[S_CARRIER_WAIT]);
    // The default S7 of 50 gives a deadline 50000 ms from now.
    m.carrierDeadline = now + seconds * 1000;
}

bool hayesCarrier(const HayesModem& m) {
    // A call held by the escape still counts as carrier.
    return m.mode == HayesMode::ONLINE || m.mode == HayesMode::ONLINE_COMMAND;
}

void sendHayesResult(HayesModem& m, HayesResult result, HayesOutput& out) {
    if (m.quiet) return;
    const char cr = static_cast<char>(m.registers[S_CR_CHAR]);
    const char lf = static_cast<char>(m.registers[S_LF_CHAR]);
    // The numeric form is the digit followed by CR only: NO_CARRIER gives "3" then CR.
    if (!m.verbose) {
        out.toDte += std::to_string(static_cast<int>(result));
        out.toDte.push_back(cr);
        return;
    }
    out.toDte.push_back(cr);
    out.toDte.push_back(lf);
    out.toDte += resultText(result);
    // With connectSpeed 9600 this gives "CONNECT 9600".
    if (result == HayesResult::CONNECT && m.connectSpeed > 0)
        out.toDte += " " + std::to_string(m.connectSpeed);
    out.toDte.push_back(cr);
    out.toDte.push_back(lf);
}
