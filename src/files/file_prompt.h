// The file-name question of the transfer and display keys.
#pragma once

#include <string>
#include <string_view>

// Asks until the answer is Esc, an empty Enter, a pattern that matches a file
// (when wildcards are allowed) or a usable file name, which the buffer then
// holds in its normalised form.
[[nodiscard]] int promptForFileName(std::string_view prompt, std::string& buffer, bool wildcards);
