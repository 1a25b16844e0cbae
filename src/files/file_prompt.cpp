/*
 * Repeats the file-name prompt until an answer is acceptable or the user gives up, and keeps the
 * cursor where it was.
 */
#include "files/file_prompt.h"

#include "console/screen.h"
#include "console/prompts.h"
#include "files/file_name.h"
#include "files/file_search.h"

int promptForFileName(std::string_view prompt, std::string& buffer, bool wildcards) {
    pushCursor();
    int result;
    for (;;) {
        result = promptForText(prompt, buffer);
        if (result == KEY_ESC || result == 0) break;

        // A pattern with "*" stays as typed, not normalised, and starts the shared find-first
        // list. A pattern with only "?" falls through and is refused as a name.
        if (wildcards && buffer.find('*') != std::string::npos) {
            std::string found = buffer;
            if (findFirstFile(found)) break;
            showNoticeWithName(COULD_NOT_FIND_FILE, buffer);
            continue;
        }
        std::string normalised;
        if (isValidFileName(buffer, normalised)) {
            buffer = normalised;
            break;
        }
        showNoticeWithName("               Invalid filename: ", buffer);
    }
    popCursor();
    return result;
}

