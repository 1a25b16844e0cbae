// The names of the logfile, its work file and its saved copy.
#pragma once

#include <string>
#include <string_view>

// The logfile's directory and base name (as splitFileName gives them) with
// another extension (".$$$", ".SAV", ".OLD").
std::string logNameWithExtension(std::string_view logFile, std::string_view extension);

// LOGFIL: an open logfile is closed first; the logfile becomes `name` (cut to
// 60) and its work file and saved copy take its directory and base name.
void setLogFileName(std::string_view name);
