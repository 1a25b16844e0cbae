// The script being run: the main control file with up to four included files
// stacked on it, and the value held by HOLD. Reading, skipping and rewinding
// act on the top file only.
#pragma once

#include <array>
#include <cstdint>

#include "script/statement.h"
#include "script/statement_scanner.h"
#include "files/file_device.h"

constexpr int MAX_INCLUDE_DEPTH = 4;
constexpr int MAX_SCRIPT_FILES = MAX_INCLUDE_DEPTH + 1;
constexpr int SCRIPT_BUFFER_SIZE = 512;

struct ScriptFile {
    FileHandle handle = NO_FILE;
    StatementScanner scanner;
    std::array<std::uint8_t, SCRIPT_BUFFER_SIZE> buffer{};
    int count = 0;     // bytes in the buffer
    int position = 0;  // next byte to scan
};

struct ControlFile {
    std::array<ScriptFile, MAX_SCRIPT_FILES> files;
    int fileCount = 0;  // open files; the top one is files[fileCount - 1]
    StatementText held;
};

extern ControlFile controlFile;

// Puts an open file on top of the stack (there must be room) and makes it the
// current file; closing it returns to the file below, just after where it stood.
void pushScriptFile(ControlFile& script, FileHandle file);
void closeCurrentFile(ControlFile& script);

// The next statement of the current file; false at its end.
bool readStatement(ControlFile& script, Statement& statement);

// Reads statements of the current file without executing them until one of
// the two keywords; that statement is consumed and delivered. False when the
// file ends first.
bool skipTo(ControlFile& script, Keyword first, Keyword second, Statement& statement);

// Back to the first byte of the current file.
void rewind(ControlFile& script);

// Ends the script: every open file is closed, so the script loop ends
// after the statement being executed.
void stop(ControlFile& script);

// INCLUD: continue with the named file, then come back after this statement.
void includeStatement(const Statement& statement);
