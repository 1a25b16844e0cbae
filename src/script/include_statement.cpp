/*
 * Opens the file an INCLUD statement names, found through openWithSearch, and pushes it on the
 * control file's stack, so it is read next and the including file resumes after it ends.
 */
#include <string>

#include "console/prompts.h"
#include "console/screen.h"
#include "script/control_file.h"
#include "files/file_name.h"
#include "files/file_search.h"

void includeStatement(const Statement& statement) {
    // With MAX_INCLUDE_DEPTH at 4, a push still happens when four files are open, filling all five
    // slots; a fifth open file refuses more.
    if (controlFile.fileCount > MAX_INCLUDE_DEPTH) {
        printOnNextLine(0, "Nested INCLUDE statements too deep--ignored");
        return;
    }
    std::string name;
    if (!isValidFileName(statement.upper.view(), name)) {
        showNoticeWithName("               Invalid filename: ", statement.upper.view());
        return;
    }
    const FileHandle file = openWithSearch(name, OpenMode::READ);
    if (file < 0) {
        printOnNextLine(0, "Included file " + name + " not found--ignored.");
        return;
    }
    pushScriptFile(controlFile, file);
}
