#include "capture/log_names.h"

#include "core/session_settings.h"

namespace {

constexpr std::size_t EXTENSION_LENGTH = 4;  // the dot and three characters
constexpr std::size_t BASE_NAME_LENGTH = 8;
constexpr std::size_t LOG_FILE_NAME_LENGTH = 60;

}  // namespace

std::string logNameWithExtension(std::string_view logFile, std::string_view extension) {
    std::size_t end = logFile.size();
    const std::size_t dot = logFile.rfind('.');
    if (dot != std::string_view::npos && logFile.size() - dot <= EXTENSION_LENGTH &&
        logFile.find('\\', dot) == std::string_view::npos) {
        end = dot;
    }

    const std::string_view stem = logFile.substr(0, end);
    const std::size_t backslash = stem.rfind('\\');
    const bool hasDirectory = backslash != std::string_view::npos;
    std::size_t start = 0;
    if (hasDirectory) {
        start = backslash + 1;
    } else if (const std::size_t colon = stem.rfind(':'); colon != std::string_view::npos) {
        start = colon + 1;
    }

    std::string_view base = stem.substr(start);
    if (hasDirectory) base = base.substr(0, BASE_NAME_LENGTH);

    std::string name(logFile.substr(0, start));
    name += base;
    name += extension;
    return name;
}

void setLogFileName(std::string_view name) {
    settings.logFileName = name.substr(0, LOG_FILE_NAME_LENGTH);
    settings.logTempName = logNameWithExtension(name, ".$$$");
    settings.logSaveName = logNameWithExtension(name, ".SAV");
}
