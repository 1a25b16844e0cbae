#include "app/command_line.h"

#include "records/ascii_case.h"
#include "records/session_settings.h"
#include "files/file_name.h"

namespace {

constexpr std::size_t CHECKED_NAME_LENGTH = 31;
constexpr std::size_t HOST_DIRECTORY_LENGTH = 80;


bool beginsAbove7F(const std::string& word) {
    return !word.empty() && static_cast<unsigned char>(word[0]) > 0x7F;
}

}  // namespace

void readCommandLine(const std::vector<std::string>& arguments, StartupOptions& options) {
    options = StartupOptions{};
    const std::size_t count = arguments.size();

    if (count >= 2 && beginsAbove7F(arguments[0]) && arguments[1].size() >= 2 &&
        static_cast<unsigned char>(arguments[1][1]) == 0x99) {
        options.hostLaunched = true;
        if (count >= 3) {
            std::string directory = arguments[2].substr(0, HOST_DIRECTORY_LENGTH);
            if (directory.empty() || (directory.back() != '\\' && directory.back() != ':')) {
                directory += '\\';
            }
            options.hostDirectory = directory;
            options.hostDirectoryGiven = true;
        }
    }
    if (count >= 1 && beginsAbove7F(arguments[0])) options.colourBlock = arguments[0];

    if (count >= 1) {
        const std::string& first = arguments[0];
        const auto firstByte = static_cast<unsigned char>(first.empty() ? 0 : first[0]);
        if (!first.empty() && firstByte < 0x7F && firstByte != '/') {
            std::string name;
            if (isValidFileName(first.substr(0, CHECKED_NAME_LENGTH), name)) {
                settings.controlFileName = name;
            }
        }
    }

    for (const std::string& argument : arguments) {
        const std::string upper = upperCased(argument);
        if (upper == "/B") options.biosScreen = true;
        if (upper == "/M") options.forceMono = true;
    }

    if (options.hostLaunched && options.hostDirectoryGiven) {
        settings.controlFilePath = options.hostDirectory + settings.controlFileName.str();
    } else {
        settings.controlFilePath = settings.controlFileName.view();
    }
}
