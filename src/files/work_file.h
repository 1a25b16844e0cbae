// Work files: a file is received, and a log written, under a work name
// (NAME.$$$) and given its own name only once it is complete.
#pragma once

#include <string>
#include <string_view>

#include "files/file_device.h"

// Makes the work file new under `name`, never over anything that stands
// there already: when the name is taken, under the first free one of the
// same name with the extension $01 to $99. `name` becomes the name used.
// NO_FILE when no file could be made.
FileHandle createWorkFile(FileDevice& device, std::string& name);

// Renames the file `name` to the first free one of those other names, which
// `kept` then holds; false when it could not be moved.
bool moveToFreeWorkName(FileDevice& device, std::string_view name, std::string& kept);
