/*
 * Drives the CIS A protocol machine. runMachine carries out each step's doings, then supplies what
 * the step needs: line events through awaitInput, a yes or no for an overwrite or an upload, or a
 * file step through cisAFileStep. It stops when the step is FINISHED. Received bytes come a batch
 * at a time from the serial transfer line. Looks caches the keyboard and carrier answers and is
 * cleared after anything that may have taken keys. hostResendCount carries the host side's re-send
 * figure across the files of one cisASendFiles call.
 */
#include "modem/cis_a_driver.h"

#include <optional>
#include <string>

#include "capture/capture.h"
#include "console/call_status.h"
#include "console/key_bar.h"
#include "console/keyboard.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "files/file_device.h"
#include "files/file_prompt.h"
#include "files/file_search.h"
#include "modem/modem_layer.h"
#include "serial/serial_port.h"
#include "serial/timer_slots.h"
#include "transfer/cancel_key.h"
#include "transfer/cis_a_files.h"
#include "transfer/cis_a_machine.h"
#include "transfer/received_batch.h"
#include "transfer/serial_transfer_line.h"
#include "transfer/transfer_counters.h"

namespace {

constexpr std::string_view TRANSFER_STATUS = " File Transfer (CIS A Protocol)";
constexpr std::string_view FILE_TO_SEND = " File to send (wild cards accepted): ";
constexpr std::string_view NAME_ON_OTHER_SYSTEM = " Filename on other system (\x11\xc4\xd9=same): ";
// While the carrier is watched the sleep is cut short now and then, so that
// a modem whose carrier drops without a word from the line is noticed.
constexpr int CARRIER_LOOK = 100;

// The "Re-sends" figure of the host side, carried from file to file.
std::uint16_t hostResendCount = 0;

// What the keyboard and the carrier said, looked at no more than once per
// batch of received bytes, and again after anything that may have taken keys.
struct Looks {
    // An empty optional means no look has been taken since the last reset. The first test asks,
    // and later tests reuse the answer.
    std::optional<bool> keyWaiting;
    std::optional<bool> carrier;
};

// machine must outlive the Run. step is the machine's latest answer, and files is handed to
// cisAFileStep for every file need.
struct Run {
    CisAMachine& machine;
    CisAStep step;
    CisAFiles files;
    bool timed = false;  // a step started the time-out and no other need came since
    ReceivedBatch batch;
    Looks looks;
};

bool keyLook(Run& run) {
    if (!run.looks.keyWaiting) run.looks.keyWaiting = keyWaiting();
    return *run.looks.keyWaiting;
}

bool carrierLook(Run& run) {
    if (!run.looks.carrier) run.looks.carrier = carrierPresent();
    return *run.looks.carrier;
}

// Doings run in the order the step lists them. DISCARD_INPUT releases the current batch first,
// then drops incoming bytes for doing.number hundredths.
void carryOut(Run& run, const CisAStep& step) {
    for (const CisADoing& doing : step.doings) {
        switch (doing.what) {
        case CisADo::SEND:
            sendBytes(doing.text);
            break;
        case CisADo::SEND_STRING:
            sendString(doing.text);
            break;
        case CisADo::SHOW_LINE:
            printOnNextLine(0, doing.text);
            break;
        case CisADo::NEW_LINE:
            newLine();
            break;
        case CisADo::NOTICE:
            showNotice(doing.text);
            break;
        case CisADo::CAPTURE:
            captureText(doing.text);
            break;
        case CisADo::RECORD_COUNT:
            showRecordCount(doing.number);
            break;
        case CisADo::RESEND_COUNT:
            showResendCount(doing.number);
            break;
        case CisADo::DISCARD_INPUT:
            releaseBatch(run.batch, serialTransferLine());
            (void)discardIncomingFor(doing.number);
            break;
        }
    }
    // A step that did something, or that needs more than input, may have let time pass or taken
    // keys, so the looks are cleared. A bare input step keeps them for the rest of the batch.
    if (!step.doings.empty() || step.need != CisANeed::INPUT) run.looks = Looks{};
}

void feed(Run& run, const CisAInput& input) {
    run.step = cisAFeed(run.machine, input);
    carryOut(run, run.step);
    // A time-out started for an input wait stops counting once the machine needs something else.
    if (run.step.need != CisANeed::INPUT) run.timed = false;
}

// One wait of the machine, polled until one of the events it names happens;
// the tests run in the order the wait lists them. The received bytes come a
// batch at a time, and the keys and the carrier are looked at when a batch
// begins rather than before every byte.
void awaitInput(Run& run) {
    const CisAWait wait = run.step.wait;
    // A restartTimer of 0 leaves any running slot and the timed flag as they were.
    if (wait.restartTimer > 0) {
        startSlot(SLOT_LINE_WAIT, wait.restartTimer);
        run.timed = true;
    }
    for (;;) {
        if (batchUsedUp(run.batch)) {
            (void)refillBatch(run.batch, serialTransferLine());
            // Each new batch starts with fresh looks.
            run.looks = Looks{};
        }
        if (wait.cancelKey && keyLook(run)) {
            const bool cancel = cancelKeyPressed() == CANCEL_KEY_PRESSED;
            // The cancel-key check may have taken the key, so the next look must ask again.
            run.looks.keyWaiting.reset();
            if (cancel) {
                feed(run, cisAEvent(CisAEvent::F10_PRESSED));
                return;
            }
        }
        if (wait.carrier && !carrierLook(run)) {
            feed(run, cisAEvent(CisAEvent::CARRIER_LOST));
            return;
        }
        // A wait that takes no bytes answers CHECKED once the key and carrier tests have passed.
        if (!wait.byte) {
            feed(run, cisAEvent(CisAEvent::CHECKED));
            return;
        }
        std::uint8_t byte = 0;
        const bool received = nextBatchByte(run.batch, byte);
        if (received) feed(run, cisAByte(byte));
        // Feeding the byte may have changed the step, so the any-key test reads the new step's
        // wait, and only while that step still needs input.
        const CisAStep& now = run.step;
        if (now.need == CisANeed::INPUT && now.wait.anyKey && keyLook(run)) {
            feed(run, cisAEvent(CisAEvent::KEY_WAITING));
            return;
        }
        // After a byte, runMachine deals with the new step. The time-out is tested only when
        // nothing came.
        if (received) return;
        if (run.timed && slotRunning(SLOT_LINE_WAIT) == 0) {
            feed(run, cisAEvent(CisAEvent::TIMEOUT));
            return;
        }
        // -1 when untimed. Watching the carrier caps the sleep at CARRIER_LOOK. For example, 350
        // remaining becomes 100, and an untimed -1 also becomes 100.
        int sleep = run.timed ? slotRemaining(SLOT_LINE_WAIT) : -1;
        if (wait.carrier && (sleep < 0 || sleep > CARRIER_LOOK)) sleep = CARRIER_LOOK;
        idleWait(sleep);
    }
}

CisAInput yesOrNo(YesNo answer) {
    return cisAAnswer(answer == ANSWER_YES ? ANSWER_DONE : ANSWER_FAILED);
}

// The first step's doings are carried out before its need is served. Any need not named here goes
// to the file layer. FINISHED releases the batch and answers the step's result.
int runMachine(CisAMachine& machine, CisAStep first) {
    Run run{machine, std::move(first), {}, false, {}, {}};
    carryOut(run, run.step);
    for (;;) {
        switch (run.step.need) {
        case CisANeed::FINISHED:
            releaseBatch(run.batch, serialTransferLine());
            return run.step.result;
        case CisANeed::INPUT:
            awaitInput(run);
            break;
        case CisANeed::ASK_OVERWRITE:
            feed(run, yesOrNo(confirmOverwrite(run.step.fileName)));
            break;
        case CisANeed::ASK_UPLOAD:
            feed(run, yesOrNo(askYesNo("\t" "Send " + run.step.fileName + " to the other system? ")));
            break;
        default:
            feed(run, cisAFileStep(run.files, run.step, fileDevice()));
            break;
        }
    }
}

void showTransferScreen() {
    showStatus(TRANSFER_STATUS);
    drawExitBar();
}

void showCallScreen() {
    showCallStatus();
    drawOnlineKeyBar();
}

// An empty string when the name is too long to split; otherwise base plus extension.
std::string nameWithoutDirectory(std::string_view path) {
    FileNameParts parts;
    if (splitFileName(path, parts) == NAME_TOO_LONG) return {};
    return parts.base + parts.extension;
}

// The find calls write each match's bare name into found, so the pattern's directory is put in
// front for the local path and the bare name is used on the other system. Unreadable matches are
// skipped, and any non-zero send result stops the rest.
void sendMatchingFiles(const std::string& pattern) {
    FileNameParts parts;
    (void)splitFileName(pattern, parts);
    std::string found = pattern;
    for (FindResult match = findFirstFile(found); match == MATCH_FOUND; match = findNextFile(found)) {
        const std::string local = parts.directory + found;
        if (checkReadable(local) == FILE_UNUSABLE) continue;
        if (cisASendFile(found, local) != 0) return;
    }
}

// The other system's name defaults to the local name without its directory. A non-zero answer from
// the prompt replaces it with the typed name, also stripped of its directory.
void sendOneFile(const std::string& local) {
    if (checkReadable(local) == FILE_UNUSABLE) return;
    std::string remote = nameWithoutDirectory(local);
    std::string other;
    if (promptForText(NAME_ON_OTHER_SYSTEM, other) != 0) remote = nameWithoutDirectory(other);
    drawExitBar();
    (void)cisASendFile(remote, local);
}

}  // namespace

CisASessionResult cisASession() {
    showTransferScreen();
    CisAMachine machine;
    const int result = runMachine(machine, cisAStartSession(machine));
    showCallScreen();
    // 0 means left; any other result means abandoned.
    return result == 0 ? CIS_A_SESSION_LEFT : CIS_A_SESSION_ABANDONED;
}

int cisASendFile(std::string_view remote, std::string_view local) {
    showTransferScreen();
    CisAMachine machine;
    // The count goes in so the figure carries on, and the machine's count after the file is kept
    // for the next one.
    const int result = runMachine(machine, cisAStartSendFile(machine, remote, local, hostResendCount));
    hostResendCount = machine.counters.resend;
    return result;
}

void cisASendFiles() {
    // Each call starts the re-send figure from zero.
    hostResendCount = 0;
    std::string answer;
    const int key = promptForFileName(FILE_TO_SEND, answer, true);
    // Esc or a 0 key returns before the transfer screen is shown, so the call screen is left
    // untouched.
    if (key == KEY_ESC || key == 0) return;
    newLine();
    sendString("\n\r");
    // Only '*' picks the match path; any other name is sent as a single file.
    if (answer.find('*') != std::string::npos)
        sendMatchingFiles(answer);
    else
        sendOneFile(answer);
    showCallScreen();
}
