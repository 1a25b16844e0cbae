// The personal-computer side: the session entered on SI, the header, the
// download into a work file and the upload of a file the host asks for.
#include "transfer/cis_a_machine.h"

#include <utility>

#include "transfer/cis_a_machine_parts.h"
#include "transfer/transfer_texts.h"

namespace {

// The limit on bytes counted in bytesSearched while looking for the header's SOH. headerInput also
// checks it after a bad header. Only searchHeader's phase counts bytes, and nothing resets the
// count until the next ESC "A", so a retry gets only what remains of the 20.
constexpr int HEADER_SEARCH_BYTES = 20;

constexpr std::string_view OTHER_SIDE_CANCELLED = "\x03Other system canceled the file transfer";
constexpr std::string_view TRANSFER_ERROR = "\x03" "File transfer error.  Transfer terminated.";
constexpr std::string_view NO_WORK_FILE = "Can't open temporary work file for transfer.";
constexpr std::string_view NOT_COMPLETED = " ***** NOT completed. *****\r\n";
constexpr std::string_view WRITE_ERROR = "       Error writing to file (disk may be full) ";
constexpr std::string_view CLOSE_ERROR = "Can't close temporary file ";
constexpr std::string_view ERASE_ERROR = "Can't erase it either; you should probably ";
constexpr std::string_view CHECK_DISK = "stop the program and check your disk space.";

using Machine = CisAMachine;

// Replaces the whole wait, so only a received byte or a waiting key ends it. The cancel key and
// carrier checks are off, and no timer is restarted.
void watch(CisAStep& step) {
    step.need = CisANeed::INPUT;
    step.wait = CisAWait{};
    step.wait.anyKey = true;
}

// Does not reset bytesSearched, so a search resumed after a bad header keeps counting from where
// it stopped.
void searchHeader(Machine& machine, CisAStep& step) {
    machine.phase = Machine::HEADER_SEARCH;
    awaitBytes(step, true);
}

// Ends through endPersonal with -1, which also sends NAK after the message.
void failWith(Machine& machine, CisAStep& step, std::string_view message) {
    doText(step, CisADo::SHOW_LINE, message);
    endPersonal(machine, step, -1);
}

// --- the session ----------------------------------------------------------

void watchingInput(Machine& machine, const CisAInput& input, CisAStep& step) {
    // A key pressed during the session sends NAK and ends with -1.
    if (input.event == CisAEvent::KEY_WAITING) {
        doSendByte(step, CIS_NAK);
        finish(machine, step, -1);
        return;
    }
    if (input.event == CisAEvent::BYTE) {
        // Only the low seven bits are compared, so 0x8E counts as SO and 0xC1 as 'A'.
        const std::uint8_t byte = input.byte & 0x7F;
        if (byte == CIS_SO) {
            finish(machine, step, 0);
            return;
        }
        if (byte == CIS_NAK) {
            doText(step, CisADo::SHOW_LINE, OTHER_SIDE_CANCELLED);
            finish(machine, step, -1);
            return;
        }
        // ESC arms escapeSeen for a following 'A' or 'I'. Other bytes leave it as it is.
        if (byte == CIS_ESC) {
            machine.escapeSeen = true;
        } else if (byte == 'A' && machine.escapeSeen) {
            machine.escapeSeen = false;
            machine.bytesSearched = 0;
            searchHeader(machine, step);
            return;
        } else if (byte == 'I' && machine.escapeSeen) {
            // ESC "I" answers with the identification string through the string sender and ends
            // the session with 0.
            doText(step, CisADo::SEND_STRING, CIS_A_IDENTIFICATION);
            finish(machine, step, 0);
            return;
        }
    }
    watch(step);
}

// --- the header -----------------------------------------------------------

void startDownload(Machine& machine, CisAStep& step) {
    // A download writes to a work file; the data reaches the host's file name only in INSTALLING,
    // after a clean close.
    machine.phase = Machine::OPENING_WORK_FILE;
    needFile(step, CisANeed::OPEN_WORK_FILE, machine.header.hostFileName, machine.header.workFileName);
}

void startUpload(Machine& machine, CisAStep& step) {
    machine.phase = Machine::OPENING_UPLOAD;
    needFile(step, CisANeed::OPEN_TO_READ, machine.header.hostFileName);
}

void headerSearchInput(Machine& machine, const CisAInput& input, CisAStep& step) {
    if (input.event == CisAEvent::F10_PRESSED) {
        endPersonal(machine, step, -1);
        return;
    }
    if (input.event == CisAEvent::BYTE) {
        ++machine.bytesSearched;
        // Unlike watchingInput, this compares the full byte, parity bit included.
        if (input.byte == CIS_SOH) {
            startHeaderPacket(machine.headerReader);
            machine.phase = Machine::HEADER;
            awaitBytes(step, true);
            return;
        }
        if (input.byte == CIS_NAK) {
            endPersonal(machine, step, -1);
            return;
        }
        // The SOH test comes before this one, so an SOH as the 20th byte still starts the header,
        // while a 20th byte that is anything else ends the transfer with TRANSFER_ERROR.
        if (machine.bytesSearched >= HEADER_SEARCH_BYTES) {
            failWith(machine, step, TRANSFER_ERROR);
            return;
        }
    }
    awaitBytes(step, true);
}

void headerInput(Machine& machine, const CisAInput& input, CisAStep& step) {
    if (input.event == CisAEvent::F10_PRESSED) {
        endPersonal(machine, step, -1);
        return;
    }
    // Time-outs and other events are ignored here, and the wait goes on.
    if (input.event != CisAEvent::BYTE) {
        awaitBytes(step, true);
        return;
    }
    switch (readPacketByte(machine.headerReader, input.byte)) {
    case PacketProgress::GOOD: {
        machine.counters.record = 1;
        machine.header = cisAHeaderFrom(machine.headerReader);
        // The header's sequence becomes the base: the first data packet in either direction uses
        // nextSequence of it.
        machine.sequence = machine.header.sequence;
        std::string message;
        if (cisACheckHeader(machine.header, message) == HEADER_REFUSED) {
            failWith(machine, step, message);
        } else if (machine.header.direction == 'U') {
            startUpload(machine, step);
        } else {
            startDownload(machine, step);
        }
        return;
    }
    case PacketProgress::BAD:
        // A bad header is answered with PACKET_REFUSED, and the search resumes for the host's
        // resend unless the 20-byte limit is spent.
        doSendByte(step, PACKET_REFUSED);
        if (machine.bytesSearched >= HEADER_SEARCH_BYTES) {
            failWith(machine, step, TRANSFER_ERROR);
            return;
        }
        searchHeader(machine, step);
        return;
    // Only MORE reaches here: readPacketByte gives WRONG_SEQUENCE and NAK_RECEIVED only for data
    // packets.
    default:
        awaitBytes(step, true);
        return;
    }
}

// --- the download ---------------------------------------------------------

void receiveNext(Machine& machine, CisAStep& step) {
    machine.phase = Machine::RECEIVING;
    startReceiving(machine.receiver, step);
}

void beginPackets(Machine& machine, CisAStep& step) {
    // The header is acknowledged with PACKET_ACCEPTED only here, once the work file is open and
    // any overwrite is agreed. The status line starts at record 1 with 0 re-sends.
    machine.counters = CisACounters{};
    doNumber(step, CisADo::RECORD_COUNT, 1);
    doNumber(step, CisADo::RESEND_COUNT, 0);
    doSendByte(step, PACKET_ACCEPTED);
    // For example, header sequence '4' makes '5' the expected sequence, and '9' wraps to '0'.
    machine.receiver.expectedSequence = nextSequence(machine.sequence);
    // Cleared so that the close leads to INSTALLING unless a later error sets it.
    machine.failed = false;
    receiveNext(machine, step);
}

void closeWorkFile(Machine& machine, CisAStep& step) {
    machine.phase = Machine::CLOSING_WORK_FILE;
    needFile(step, CisANeed::CLOSE_WORK_FILE, machine.header.hostFileName, machine.header.workFileName);
}

void failDownload(Machine& machine, CisAStep& step) {
    machine.failed = true;
    closeWorkFile(machine, step);
}

void packetWritten(Machine& machine, CisAStep& step) {
    // The end-of-file packet is not acknowledged here. Its PACKET_ACCEPTED goes out in INSTALLING,
    // after the close and rename.
    if (machine.endOfFile) {
        closeWorkFile(machine, step);
        return;
    }
    doSendByte(step, PACKET_ACCEPTED);
    receiveNext(machine, step);
}

void downloadInput(Machine& machine, const CisAInput& input, CisAStep& step) {
    const CisAHeader& header = machine.header;
    switch (machine.phase) {
    case Machine::OPENING_WORK_FILE:
        if (input.answer == ANSWER_FAILED) {
            failWith(machine, step, NO_WORK_FILE);
            return;
        }
        // The work name was taken: the file was made under a free one.
        if (!input.data.empty()) machine.header.workFileName = input.data;
        // The work file is open, but a file with the host's name already exists, so the user
        // confirms before any packet is accepted.
        if (input.answer == ANSWER_DONE_FILE_EXISTS) {
            machine.phase = Machine::ASKING_OVERWRITE;
            needFile(step, CisANeed::ASK_OVERWRITE, header.hostFileName);
        } else {
            beginPackets(machine, step);
        }
        return;

    case Machine::ASKING_OVERWRITE:
        if (input.answer == ANSWER_DONE) {
            beginPackets(machine, step);
            return;
        }
        // A "no" deletes the work file just made. DECLINING then ends with -1, whatever the delete
        // answered.
        machine.phase = Machine::DECLINING;
        needFile(step, CisANeed::DELETE_WORK_FILE, header.hostFileName, header.workFileName);
        return;

    case Machine::DECLINING:
        endPersonal(machine, step, -1);
        return;

    case Machine::RECEIVING:
        switch (receivingInput(machine.receiver, input, machine.counters, step)) {
        // WAITING means receivingInput has already filled in the step.
        case ReceiveProgress::WAITING:
            return;
        case ReceiveProgress::FAILED:
            doText(step, CisADo::CAPTURE, NOT_COMPLETED);
            doText(step, CisADo::NEW_LINE, {});
            failDownload(machine, step);
            return;
        case ReceiveProgress::RECEIVED:
            machine.endOfFile = machine.receiver.reader.endOfFile;
            // A packet with no data, such as the end-of-file packet, skips the write.
            if (machine.receiver.reader.body.empty()) {
                packetWritten(machine, step);
                return;
            }
            machine.phase = Machine::WRITING;
            step.need = CisANeed::WRITE_DATA;
            // The caller writes this copy of the body. The answer arrives in WRITING.
            step.data = machine.receiver.reader.body;
            return;
        }
        return;

    case Machine::WRITING:
        if (input.answer == ANSWER_DONE) {
            packetWritten(machine, step);
            return;
        }
        doText(step, CisADo::SHOW_LINE, WRITE_ERROR);
        failDownload(machine, step);
        return;

    case Machine::CLOSING_WORK_FILE:
        // A failed close ends the transfer at once, with no delete or install step. With
        // ANSWER_FAILED_NOT_DELETED the user also learns that the work file is still on disk.
        if (input.answer != ANSWER_DONE) {
            doText(step, CisADo::SHOW_LINE, std::string(CLOSE_ERROR) + header.workFileName);
            if (input.answer == ANSWER_FAILED_NOT_DELETED) {
                doText(step, CisADo::SHOW_LINE, ERASE_ERROR);
                doText(step, CisADo::SHOW_LINE, CHECK_DISK);
            }
            doSendByte(step, CIS_NAK);
            endPersonal(machine, step, -1);
        } else if (machine.failed) {
            machine.phase = Machine::DISCARDING;
            needFile(step, CisANeed::DELETE_WORK_FILE, header.hostFileName, header.workFileName);
        } else {
            machine.phase = Machine::INSTALLING;
            needFile(step, CisANeed::INSTALL_FILE, header.hostFileName, header.workFileName);
        }
        return;

    case Machine::DISCARDING:
        doSendByte(step, CIS_NAK);
        endPersonal(machine, step, -1);
        return;

    case Machine::INSTALLING:
        // A failed rename still ends with 0 and PACKET_ACCEPTED to the host; the data stays under
        // the work file's name.
        if (input.answer != ANSWER_DONE) {
            doText(step, CisADo::SHOW_LINE, "Error renaming file " + header.workFileName + " to filename " +
                                                header.hostFileName + ".");
            doText(step, CisADo::SHOW_LINE, "  Leaving file from host as filename " + header.workFileName);
        }
        doSendByte(step, PACKET_ACCEPTED);
        endPersonal(machine, step, 0);
        return;

    default:
        return;
    }
}

// --- the upload -----------------------------------------------------------

void sendUploadPacket(Machine& machine, CisAStep& step, PacketKind kind, std::string_view data) {
    machine.phase = Machine::SENDING;
    // Recorded so that SENDING knows whether the packet it finished was the last one.
    machine.sending = kind;
    startSending(machine.sender, cisAPacket(kind, machine.sequence, data), step);
}

// The file stopped reading: the host is told to abandon the upload.
void readFailed(Machine& machine, CisAStep& step) {
    doText(step, CisADo::SHOW_LINE, FILE_READ_ERROR);
    closeThenEnd(machine, step, -1);
}

void uploadInput(Machine& machine, const CisAInput& input, CisAStep& step) {
    const std::string& name = machine.header.hostFileName;
    switch (machine.phase) {
    case Machine::OPENING_UPLOAD:
        // A file that exists but cannot be read gets a different notice from one that is missing.
        // Both end with NAK and -1.
        if (input.answer == ANSWER_FAILED_FILE_EXISTS) {
            doText(step, CisADo::NOTICE, "   Couldn't read file " + name + ".");
            endPersonal(machine, step, -1);
            return;
        }
        if (input.answer != ANSWER_DONE) {
            doText(step, CisADo::NOTICE, "   Couldn't find file " + name + ".  Check directory and retry.");
            endPersonal(machine, step, -1);
            return;
        }
        // The first block is read before the user is asked, so an empty file is refused without a
        // question.
        needRead(machine, step, UPLOAD_PACKET_SIZE);
        machine.phase = Machine::READING_FIRST;
        return;

    case Machine::READING_FIRST:
        if (input.answer != ANSWER_DONE) {
            readFailed(machine, step);
            return;
        }
        if (input.data.empty()) {
            doText(step, CisADo::SHOW_LINE, "File \"" + name + "\" is empty, nothing there to upload");
            closeThenEnd(machine, step, -1);
            return;
        }
        // The first block is held here until the host's go-ahead arrives.
        machine.firstData = input.data;
        machine.phase = Machine::ASKING_UPLOAD;
        needFile(step, CisANeed::ASK_UPLOAD, name);
        return;

    case Machine::ASKING_UPLOAD:
        if (input.answer != ANSWER_DONE) {
            closeThenEnd(machine, step, -1);
            return;
        }
        // PACKET_ACCEPTED accepts the host's upload header; the first data packet waits for the
        // host's own PACKET_ACCEPTED.
        doSendByte(step, PACKET_ACCEPTED);
        machine.phase = Machine::AWAITING_GO_AHEAD;
        awaitBytes(step, true);
        return;

    case Machine::AWAITING_GO_AHEAD:
        // F10, or any byte other than PACKET_ACCEPTED, abandons the upload. Time-outs and other
        // events keep the wait going.
        if (input.event == CisAEvent::F10_PRESSED || (input.event == CisAEvent::BYTE && input.byte != PACKET_ACCEPTED)) {
            closeThenEnd(machine, step, -1);
            return;
        }
        if (input.event != CisAEvent::BYTE) {
            awaitBytes(step, true);
            return;
        }
        // For example, header sequence '9' makes the first data packet '0'.
        machine.sequence = nextSequence(machine.sequence);
        machine.counters.resend = 0;
        doNumber(step, CisADo::RESEND_COUNT, 0);
        sendUploadPacket(machine, step, PacketKind::DATA, machine.firstData);
        return;

    case Machine::SENDING: {
        const SendProgress progress =
            sendingInput(machine.sender, input, machine.sequence, machine.counters, step);
        if (progress == SendProgress::WAITING) return;
        // Once the end-of-file packet stops WAITING, the upload ends with 0, whatever the
        // progress.
        if (machine.sending == PacketKind::END_OF_FILE) {
            doText(step, CisADo::NEW_LINE, {});
            endPersonal(machine, step, 0);
        } else if (progress == SendProgress::ACCEPTED) {
            needRead(machine, step, UPLOAD_PACKET_SIZE);
        } else {
            closeThenEnd(machine, step, -1);
        }
        return;
    }

    case Machine::READING:
        if (input.answer != ANSWER_DONE) {
            readFailed(machine, step);
            return;
        }
        if (!input.data.empty()) {
            sendUploadPacket(machine, step, PacketKind::DATA, input.data);
            return;
        }
        // An empty read means the file is used up. The file is closed before the end-of-file
        // packet goes out.
        machine.phase = Machine::CLOSING_BEFORE_END;
        step.need = CisANeed::CLOSE_FILE;
        return;

    case Machine::CLOSING_BEFORE_END:
        // The end-of-file packet goes out whatever the close answered.
        sendUploadPacket(machine, step, PacketKind::END_OF_FILE, {});
        return;

    default:
        return;
    }
}

// Sorts the phases after the header: these go to uploadInput and all others to downloadInput. An
// upload phase left out here would land in downloadInput's default and be ignored.
bool uploading(CisAMachine::Phase phase) {
    switch (phase) {
    case Machine::OPENING_UPLOAD:
    case Machine::READING_FIRST:
    case Machine::ASKING_UPLOAD:
    case Machine::AWAITING_GO_AHEAD:
    case Machine::SENDING:
    case Machine::READING:
    case Machine::CLOSING_BEFORE_END:
        return true;
    default:
        return false;
    }
}

}  // namespace

CisAStep cisAStartSession(CisAMachine& machine) {
    // Replaces the whole machine, so nothing from a previous session carries over.
    machine = CisAMachine{};
    machine.phase = Machine::WATCHING;
    CisAStep step;
    watch(step);
    return handOut(machine, std::move(step));
}

void personalInput(CisAMachine& machine, const CisAInput& input, CisAStep& step) {
    switch (machine.phase) {
    case Machine::WATCHING:
        watchingInput(machine, input, step);
        return;
    case Machine::HEADER_SEARCH:
        headerSearchInput(machine, input, step);
        return;
    case Machine::HEADER:
        headerInput(machine, input, step);
        return;
    default:
        if (uploading(machine.phase))
            uploadInput(machine, input, step);
        else
            downloadInput(machine, input, step);
        return;
    }
}

void endPersonal(CisAMachine& machine, CisAStep& step, int result) {
    // Every failing end tells the host with NAK; a result of 0 finishes without it.
    if (result != 0) doSendByte(step, CIS_NAK);
    finish(machine, step, result);
}
