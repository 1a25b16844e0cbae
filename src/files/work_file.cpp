#include "files/work_file.h"

namespace {

constexpr int LAST_NUMBER = 99;

// The name with the extension $01 to $99 in place of its own.
std::string numberedName(std::string_view name, int number) {
    const std::size_t dot = name.find_last_of(".\\/:");
    std::string numbered(dot != std::string_view::npos && name[dot] == '.' ? name.substr(0, dot) : name);
    numbered += ".$";
    numbered += static_cast<char>('0' + number / 10);
    numbered += static_cast<char>('0' + number % 10);
    return numbered;
}

}  // namespace

FileHandle createWorkFile(FileDevice& device, std::string& name) {
    const std::string wanted = name;
    for (int number = 0; number <= LAST_NUMBER; ++number) {
        const std::string candidate = number == 0 ? wanted : numberedName(wanted, number);
        const FileHandle file = device.createNew(candidate);
        if (file == NAME_TAKEN) continue;
        if (file >= 0) name = candidate;
        return file < 0 ? NO_FILE : file;
    }
    return NO_FILE;
}

// A rename never replaces a file, so the first one that works found a free name.
bool moveToFreeWorkName(FileDevice& device, std::string_view name, std::string& kept) {
    for (int number = 1; number <= LAST_NUMBER; ++number) {
        const std::string candidate = numberedName(name, number);
        if (device.rename(name, candidate) == 0) {
            kept = candidate;
            return true;
        }
    }
    return false;
}
