/*
 * Carries out the file needs a CIS A step asks for on a FileDevice and turns each outcome into the
 * answer input fed back to the machine. CisAFiles holds the single open handle. Both needs that
 * open a file close the previous one first, and closing always resets the handle to NO_FILE.
 * Downloads are written to a work file that is later renamed to the host's name, while uploads and
 * the host side read the named file.
 */
#include "transfer/cis_a_files.h"

#include <string>

#include "files/work_file.h"

namespace {

CisAInput answer(bool done) {
    return cisAAnswer(done ? ANSWER_DONE : ANSWER_FAILED);
}

int closeFile(CisAFiles& files, FileDevice& device) {
    // With nothing open, the close counts as done; otherwise the device's result is passed on.
    const int closed = files.file >= 0 ? device.close(files.file) : 0;
    files.file = NO_FILE;
    return closed;
}

CisAInput openWorkFile(CisAFiles& files, const CisAStep& step, FileDevice& device) {
    closeFile(files, device);
    // createWorkFile gets a modifiable copy of the name, and the answer carries the name as it
    // leaves it.
    std::string workName = step.workFileName;
    files.file = createWorkFile(device, workName);
    if (files.file < 0) return answer(false);
    // The target is only opened to learn whether it exists, so the machine can ask before
    // overwriting it.
    const FileHandle existing = device.open(step.fileName, OpenMode::READ);
    if (existing < 0) return cisAAnswer(ANSWER_DONE, workName);
    device.close(existing);
    return cisAAnswer(ANSWER_DONE_FILE_EXISTS, workName);
}

CisAInput closeWorkFile(CisAFiles& files, const CisAStep& step, FileDevice& device) {
    if (closeFile(files, device) == 0) return answer(true);
    // After a failed close the work file is removed, and a failed removal is reported with its own
    // answer.
    return cisAAnswer(device.remove(step.workFileName) == 0 ? ANSWER_FAILED : ANSWER_FAILED_NOT_DELETED);
}

CisAInput readData(CisAFiles& files, const CisAStep& step, FileDevice& device) {
    // Up to step.count bytes are read, and the data shrinks to what was read. A read of zero gives
    // empty data, which the reader takes as the end of the file.
    std::string data(step.count, '\0');
    const long got = device.read(files.file, data.data(), static_cast<long>(data.size()));
    if (got < 0) return answer(false);
    data.resize(static_cast<std::size_t>(got));
    return cisAAnswer(ANSWER_DONE, std::move(data));
}

}  // namespace

CisAInput cisAFileStep(CisAFiles& files, const CisAStep& step, FileDevice& device) {
    switch (step.need) {
    case CisANeed::OPEN_WORK_FILE:
        return openWorkFile(files, step, device);
    case CisANeed::WRITE_DATA: {
        const long size = static_cast<long>(step.data.size());
        return answer(device.write(files.file, step.data.data(), size) == size);
    }
    case CisANeed::CLOSE_WORK_FILE:
        return closeWorkFile(files, step, device);
    case CisANeed::DELETE_WORK_FILE:
        closeFile(files, device);
        return answer(device.remove(step.workFileName) == 0);
    case CisANeed::INSTALL_FILE:
        // The old file is removed first with its result ignored, so a missing target does not stop
        // the rename.
        device.remove(step.fileName);
        return answer(device.rename(step.workFileName, step.fileName) == 0);
    case CisANeed::OPEN_TO_READ:
        closeFile(files, device);
        files.file = device.open(step.fileName, OpenMode::READ);
        // A file that exists but will not open gets its own answer, apart from a missing one.
        if (files.file < 0 && device.exists(step.fileName)) return cisAAnswer(ANSWER_FAILED_FILE_EXISTS);
        return answer(files.file >= 0);
    case CisANeed::READ_DATA:
        return readData(files, step, device);
    case CisANeed::CLOSE_FILE:
        return answer(closeFile(files, device) == 0);
    // Needs that are not file work fall through to a failure answer.
    case CisANeed::INPUT:
    case CisANeed::ASK_OVERWRITE:
    case CisANeed::ASK_UPLOAD:
    case CisANeed::FINISHED:
        break;
    }
    return answer(false);
}
