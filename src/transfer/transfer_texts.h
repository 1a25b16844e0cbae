// Texts that both file-transfer protocols show.
#pragma once

#include <string_view>

// A file being sent stopped reading; the transfer has been abandoned.
inline constexpr std::string_view FILE_READ_ERROR = "\x03" "Error reading the file";
