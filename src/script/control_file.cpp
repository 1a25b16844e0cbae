/*
 * Reads the control script from a stack of open files. pushScriptFile adds a level and
 * closeCurrentFile removes the top one. readStatement always reads from the top file, through that
 * file's buffer and scanner. skipTo, rewind and stop work on the same stack, and stop closes every
 * level.
 */
#include "script/control_file.h"

ControlFile controlFile;

void pushScriptFile(ControlFile& script, FileHandle file) {
    // The caller must keep fileCount below the capacity of files before pushing.
    ScriptFile& top = script.files[script.fileCount++];
    top.handle = file;
    top.count = 0;
    top.position = 0;
    resetScanner(top.scanner);
}

void closeCurrentFile(ControlFile& script) {
    if (script.fileCount == 0) return;
    ScriptFile& top = script.files[--script.fileCount];
    if (top.handle != NO_FILE) fileDevice().close(top.handle);
    top.handle = NO_FILE;
}

bool readStatement(ControlFile& script, Statement& statement) {
    if (script.fileCount == 0) return false;
    ScriptFile& file = script.files[script.fileCount - 1];
    for (;;) {
        // The buffer is refilled once every byte read has been scanned.
        if (file.position >= file.count) {
            const long got = fileDevice().read(file.handle, file.buffer.data(), SCRIPT_BUFFER_SIZE);
            // At end of file or on a read error, scanEnd gives any statement left unfinished.
            if (got <= 0) {
                file.count = 0;
                file.position = 0;
                return scanEnd(file.scanner, statement);
            }
            file.count = static_cast<int>(got);
            file.position = 0;
        }
        if (scanByte(file.scanner, file.buffer[file.position++], statement)) return true;
    }
}

bool skipTo(ControlFile& script, Keyword first, Keyword second, Statement& statement) {
    while (readStatement(script, statement)) {
        if (statement.keyword == first || statement.keyword == second) return true;
    }
    return false;
}

void rewind(ControlFile& script) {
    if (script.fileCount == 0) return;
    ScriptFile& file = script.files[script.fileCount - 1];
    // The buffer and scanner are emptied too, so no bytes read before the rewind are scanned
    // again.
    fileDevice().seek(file.handle, 0, SeekFrom::START);
    file.count = 0;
    file.position = 0;
    resetScanner(file.scanner);
}

void stop(ControlFile& script) {
    while (script.fileCount > 0) closeCurrentFile(script);
}
