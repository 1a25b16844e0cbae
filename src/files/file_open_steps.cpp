#include "console/prompts.h"
#include "files/file_search.h"
#include "files/work_file.h"

namespace {

FileCheck closeAndAnswerFound(FileHandle handle, std::string_view name) {
    if (handle < 0) {
        showNoticeWithName(COULD_NOT_FIND_FILE, name);
        return FILE_UNUSABLE;
    }
    fileDevice().close(handle);
    return FILE_USABLE;
}
}  // namespace

FileHandle openToSend(std::string_view name) {
    FileHandle handle = fileDevice().open(name, OpenMode::READ);
    if (handle < 0) {
        showNoticeWithName(COULD_NOT_FIND_FILE, name);
        return NO_FILE;
    }
    return handle;
}

FileHandle createToReceive(std::string_view name, std::string& workName) {
    FileHandle existing = fileDevice().open(name, OpenMode::WRITE);
    if (existing >= 0) {
        fileDevice().close(existing);
        if (!confirmOverwrite(name))
            return NO_FILE;
    }
    FileHandle handle = createWorkFile(fileDevice(), workName);
    if (handle < 0) {
        showNoticeWithName(UNABLE_TO_CREATE_FILE, name);
        return NO_FILE;
    }
    return handle;
}

FileCheck checkReadable(std::string_view name) {
    return closeAndAnswerFound(fileDevice().open(name, OpenMode::READ), name);
}

FileCheck checkFindable(std::string_view name) {
    return closeAndAnswerFound(openWithSearch(name, OpenMode::READ), name);
}
