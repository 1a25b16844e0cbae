// The commands of one line after "AT", run left to right. A command that is
// not understood stops the line with ERROR; the ones before it keep their
// effect. D, A and O end the line: their result comes from the call.
#include <algorithm>
#include <cstdio>
#include <optional>

#include "hayes/hayes_modem.h"

namespace {

// Runs the text after "AT" as a string of commands, left to right. runHayesCommandLine skips
// blanks, takes one letter in upper case and hands it to runCommand, which sends it to a helper.
// Each helper reads its own arguments from the same Cursor and returns a Step: NEXT reads on, DONE
// ends the line with the result already sent, and FAILED ends it with ERROR. Changes made to
// HayesModem by earlier commands stay in place. Dialing, answering and hanging up are only
// appended to HayesOutput as requests for the caller to carry out.
enum class Step : std::uint8_t { NEXT, DONE, FAILED };

// Holds a reference to the text, so the string must outlive the cursor. pos only ever moves
// forward.
struct Cursor {
    const std::string& text;
    std::size_t pos = 0;

    bool atEnd() const { return pos >= text.size(); }
    void skipSpaces() {
        while (!atEnd() && text[pos] == ' ') ++pos;
    }
};

// Folds ASCII letters only and does not depend on the locale.
char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The decimal number at the cursor (blanks before it skipped), or none.
// Numbers too large for any register read as 1000.
std::optional<unsigned> readNumber(Cursor& c) {
    c.skipSpaces();
    if (c.atEnd() || c.text[c.pos] < '0' || c.text[c.pos] > '9') return std::nullopt;
    unsigned value = 0;
    while (!c.atEnd() && c.text[c.pos] >= '0' && c.text[c.pos] <= '9') {
        // Clamping at every digit keeps the value from overflowing. For "99999" it goes 9, 99,
        // 999, then 1000 for the rest. 1000 is above every limit checked later (1, 9, 255 and the
        // register count), so such a number always fails.
        value = std::min(1000u, value * 10 + static_cast<unsigned>(c.text[c.pos] - '0'));
        ++c.pos;
    }
    return value;
}

// E, Q and V: no digit means 0; only 0 and 1 are allowed.
Step setSwitch(bool& field, Cursor& c) {
    // "E" alone gives 0 and "E1" gives true. "E2" fails and leaves the field unchanged.
    const unsigned value = readNumber(c).value_or(0);
    if (value > 1) return Step::FAILED;
    field = value == 1;
    return Step::NEXT;
}

// Builds a freshly reset modem and copies only its registers and its three switches. Mode, DTR,
// connectSpeed, ringing and the line state are left as they are.
void factorySettings(HayesModem& m) {
    HayesModem fresh;
    resetHayesModem(fresh);
    // The ring count in S1 is kept, so &F or Z while a caller rings does not lose the count of
    // rings.
    const std::uint8_t rings = m.registers[S_RING_COUNT];
    m.registers = fresh.registers;
    m.registers[S_RING_COUNT] = rings;
    m.echo = fresh.echo;
    m.quiet = fresh.quiet;
    m.verbose = fresh.verbose;
}

void hangUp(HayesModem& m, HayesOutput& out) {
    // Only a call held by the escape is hung up. In COMMAND mode nothing is requested, so a
    // ringing caller is not dropped by H or Z.
    if (m.mode != HayesMode::ONLINE_COMMAND) return;
    m.mode = HayesMode::COMMAND;
    out.requests.push_back({HayesRequestKind::HANG_UP, {}});
}

// D: the rest of the line is the number, after an optional T (tone) or P
// (pulse), blanks trimmed.
Step dial(HayesModem& m, Cursor& c, HayesMillis now, HayesOutput& out) {
    // Dialing is refused with ERROR while a call is held in ONLINE_COMMAND.
    if (m.mode != HayesMode::COMMAND) return Step::FAILED;
    c.skipSpaces();
    if (!c.atEnd() && (upper(c.text[c.pos]) == 'T' || upper(c.text[c.pos]) == 'P')) ++c.pos;
    // min keeps substr from throwing if pos has passed the end. With pos equal to the size the
    // result is empty.
    std::string number = c.text.substr(std::min(c.pos, c.text.size()));
    const std::size_t first = number.find_first_not_of(' ');
    const std::size_t last = number.find_last_not_of(' ');
    // "  555 1212 " becomes "555 1212": the blanks inside the number are kept.
    number = first == std::string::npos ? std::string() : number.substr(first, last - first + 1);
    // A D with no number gives NO CARRIER, not ERROR.
    if (number.empty()) {
        sendHayesResult(m, HayesResult::NO_CARRIER, out);
        return Step::DONE;
    }
    // Dialing while a caller rings turns the caller away: ringing and S1 are cleared and the host
    // is asked to hang up before the DIAL request.
    if (m.ringing) {
        hayesCallerLeft(m);
        out.requests.push_back({HayesRequestKind::HANG_UP, {}});
    }
    // DIALING starts now with the S7 deadline. The result (CONNECT or NO CARRIER) comes later from
    // hayesConnected, hayesCarrierLost or hayesTick.
    hayesAwaitCarrier(m, HayesMode::DIALING, now);
    out.requests.push_back({HayesRequestKind::DIAL, number});
    return Step::DONE;
}

// A: take the caller that is ringing, or wait S7 seconds for one.
Step answer(HayesModem& m, HayesMillis now, HayesOutput& out) {
    if (m.mode != HayesMode::COMMAND) return Step::FAILED;
    // ATA with nobody ringing still enters ANSWERING. A caller who arrives later is taken by
    // hayesIncomingCall. If none arrives, hayesTick gives NO CARRIER when S7 runs out.
    hayesAwaitCarrier(m, HayesMode::ANSWERING, now);
    if (m.ringing) {
        m.ringing = false;
        out.requests.push_back({HayesRequestKind::ANSWER, {}});
    }
    return Step::DONE;
}

// O: back to the call left by the escape.
Step goOnline(HayesModem& m, Cursor& c, HayesMillis now, HayesOutput& out) {
    // O and O1 are accepted. Without a held call the answer is NO CARRIER.
    if (readNumber(c).value_or(0) > 1) return Step::FAILED;
    if (m.mode != HayesMode::ONLINE_COMMAND) {
        sendHayesResult(m, HayesResult::NO_CARRIER, out);
        return Step::DONE;
    }
    m.mode = HayesMode::ONLINE;
    // Clearing the count and restarting lastDataAt means a new escape needs a full guard time of
    // silence counted from now.
    m.escapeCount = 0;
    m.lastDataAt = now;
    sendHayesResult(m, HayesResult::CONNECT, out);
    return Step::DONE;
}

// Unlike sendHayesResult, this ignores quiet. The CR and LF come from S3 and S4.
void sendInfo(const HayesModem& m, const std::string& text, HayesOutput& out) {
    const char cr = static_cast<char>(m.registers[S_CR_CHAR]);
    const char lf = static_cast<char>(m.registers[S_LF_CHAR]);
    if (m.verbose) {
        out.toDte.push_back(cr);
        out.toDte.push_back(lf);
    }
    out.toDte += text;
    out.toDte.push_back(cr);
    out.toDte.push_back(lf);
}

// Sn=v sets a register, Sn? shows it as three digits.
Step registerCommand(HayesModem& m, Cursor& c, HayesOutput& out) {
    const std::optional<unsigned> number = readNumber(c);
    // The register number must be below HAYES_REGISTER_COUNT, that is 0 to 31.
    if (!number || *number >= HAYES_REGISTER_COUNT) return Step::FAILED;
    c.skipSpaces();
    if (c.atEnd()) return Step::FAILED;
    const char op = c.text[c.pos++];
    if (op == '=') {
        // "S7=" with no digits stores 0. 256 and above fail and leave the register unchanged.
        const unsigned value = readNumber(c).value_or(0);
        if (value > 255) return Step::FAILED;
        m.registers[*number] = static_cast<std::uint8_t>(value);
        return Step::NEXT;
    }
    if (op == '?') {
        char digits[4];
        // Registers hold at most 255, so three digits and the terminator fit in four bytes. For
        // example, 50 is shown as "050".
        std::snprintf(digits, sizeof digits, "%03u", static_cast<unsigned>(m.registers[*number]));
        sendInfo(m, digits, out);
        return Step::NEXT;
    }
    return Step::FAILED;
}

// &F restores the factory settings and ignores any digits after it. &C, &D, &K and &W accept 0 to
// 9 but change nothing.
Step ampersandCommand(HayesModem& m, Cursor& c) {
    c.skipSpaces();
    if (c.atEnd()) return Step::FAILED;
    const char letter = upper(c.text[c.pos++]);
    const std::optional<unsigned> value = readNumber(c);
    switch (letter) {
    case 'F':
        factorySettings(m);
        return Step::NEXT;
    case 'C':
    case 'D':
    case 'K':
    case 'W':
        return value.value_or(0) > 9 ? Step::FAILED : Step::NEXT;
    default:
        return Step::FAILED;
    }
}

Step runCommand(HayesModem& m, char command, Cursor& c, HayesMillis now, HayesOutput& out) {
    switch (command) {
    case 'A':
        return answer(m, now, out);
    case 'D':
        return dial(m, c, now, out);
    case 'O':
        return goOnline(m, c, now, out);
    case 'E':
        return setSwitch(m.echo, c);
    case 'Q':
        return setSwitch(m.quiet, c);
    case 'V':
        return setSwitch(m.verbose, c);
    // H and H0 hang up a held call. H1 is accepted and does nothing.
    case 'H': {
        const unsigned value = readNumber(c).value_or(0);
        if (value > 1) return Step::FAILED;
        if (value == 0) hangUp(m, out);
        return Step::NEXT;
    }
    case 'Z':
        // Z returns DONE, so commands after it on the line are not run. The OK is sent after the
        // reset, so it follows the factory quiet and verbose settings.
        if (readNumber(c).value_or(0) > 1) return Step::FAILED;
        hangUp(m, out);
        factorySettings(m);
        sendHayesResult(m, HayesResult::OK, out);
        return Step::DONE;
    case 'L':
    case 'M':
    case 'X':
        // These accept 0 to 9 and change no state.
        return readNumber(c).value_or(0) > 9 ? Step::FAILED : Step::NEXT;
    case '&':
        return ampersandCommand(m, c);
    case 'S':
        return registerCommand(m, c, out);
    default:
        return Step::FAILED;
    }
}

}  // namespace

void runHayesCommandLine(HayesModem& m, const std::string& text, HayesMillis now,
                         HayesOutput& out) {
    Cursor c{text};
    for (;;) {
        c.skipSpaces();
        // An empty or all-blank line, or the end of a line of NEXT steps, ends with OK.
        if (c.atEnd()) {
            sendHayesResult(m, HayesResult::OK, out);
            return;
        }
        // The letter is consumed before dispatch, so each helper starts at its own arguments.
        const char command = upper(c.text[c.pos++]);
        switch (runCommand(m, command, c, now, out)) {
        case Step::NEXT:
            break;
        case Step::DONE:
            return;
        case Step::FAILED:
            sendHayesResult(m, HayesResult::ERROR, out);
            return;
        }
    }
}
