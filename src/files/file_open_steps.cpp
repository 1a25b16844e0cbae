/*
 * Opens, probes and creates the files of the transfers, and turns a failed open into the
 * find-or-read notice. The probes open a file only to learn whether it opens, then close it again
 * at once.
 */
#include "console/prompts.h"
#include "files/file_search.h"
#include "files/work_file.h"

namespace {

FileCheck closeAndAnswerFound(FileHandle handle, std::string_view name, NameLookup lookup) {
    if (handle < 0) {
        showNotOpened(name, lookup);
        return FILE_UNUSABLE;
    }
    fileDevice().close(handle);
    return FILE_USABLE;
}
}  // namespace

void showNotOpened(std::string_view name, NameLookup lookup, std::string_view notFound) {
    // The existence check uses the same lookup as the failed open, so for ALONG_SEARCH a file
    // found only along the search path still counts as there.
    const bool there = lookup == NameLookup::AS_WRITTEN ? fileDevice().exists(name) : existsWithSearch(name);
    showNoticeWithName(there ? COULD_NOT_READ_FILE : notFound, name);
}

FileHandle openToSend(std::string_view name) {
    FileHandle handle = fileDevice().open(name, OpenMode::READ);
    if (handle < 0) {
        showNotOpened(name, NameLookup::AS_WRITTEN);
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
    // The data goes to workName, not name, so an existing file of that name stays whole until the
    // caller renames the work file at the end.
    FileHandle handle = createWorkFile(fileDevice(), workName);
    if (handle < 0) {
        showNoticeWithName(UNABLE_TO_CREATE_FILE, name);
        return NO_FILE;
    }
    return handle;
}

FileCheck checkReadable(std::string_view name) {
    return closeAndAnswerFound(fileDevice().open(name, OpenMode::READ), name, NameLookup::AS_WRITTEN);
}

FileCheck checkFindable(std::string_view name) {
    return closeAndAnswerFound(openWithSearch(name, OpenMode::READ), name, NameLookup::ALONG_SEARCH);
}
