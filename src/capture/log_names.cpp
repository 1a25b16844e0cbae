#include "capture/log_names.h"

#include "capture/logfile.h"
#include "files/file_search.h"
#include "records/session_settings.h"

namespace {

constexpr std::size_t LOG_FILE_NAME_LENGTH = 60;

}  // namespace

std::string logNameWithExtension(std::string_view logFile, std::string_view extension) {
    FileNameParts parts;
    if (splitFileName(logFile, parts) == NAME_TOO_LONG) return std::string(extension);
    return parts.directory + parts.base + std::string(extension);
}

void setLogFileName(std::string_view name) {
    closeLogFile();
    settings.logFileName = name.substr(0, LOG_FILE_NAME_LENGTH);
    // A name too long to split would leave the work file and the saved copy
    // without directory or base name; they follow the name that is kept.
    FileNameParts parts;
    const std::string_view source = splitFileName(name, parts) ? name : settings.logFileName.view();
    settings.logTempName = logNameWithExtension(source, ".$$$");
    settings.logSaveName = logNameWithExtension(source, ".SAV");
}
