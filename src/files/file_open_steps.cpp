#include "console/prompts.h"
#include "files/file_search.h"

namespace {

int closeAndAnswerFound(FileHandle handle, std::string_view name) {
    if (handle < 0) {
        showNoticeWithName(COULD_NOT_FIND_FILE, name);
        return 0;
    }
    fileDevice().close(handle);
    return 1;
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

FileHandle createToReceive(std::string_view name) {
    FileHandle existing = fileDevice().open(name, OpenMode::WRITE);
    if (existing >= 0) {
        fileDevice().close(existing);
        if (!confirmOverwrite(name))
            return NO_FILE;
    }
    FileHandle handle = fileDevice().create(name, false);
    if (handle < 0) {
        showNoticeWithName(UNABLE_TO_CREATE_FILE, name);
        return NO_FILE;
    }
    return handle;
}

int checkReadable(std::string_view name) {
    return closeAndAnswerFound(fileDevice().open(name, OpenMode::READ), name);
}

int checkFindable(std::string_view name) {
    return closeAndAnswerFound(openWithSearch(name, OpenMode::READ), name);
}
