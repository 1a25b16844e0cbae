// Making a .TEL file: a small control file written from the user's answers
// to a few questions, so that a service missing from LINKWELL.SYS can be
// called now and chosen again later.
#pragma once

#include <string>

#include "files/file_device.h"

// The .TEL name for a typed name: normalised as a file name, an extension
// after the last backslash dropped, ".TEL" appended, and the host word
// processor's directory put before a name without directory or drive. False
// when the typed name is not a usable file name.
bool toTelFileName(std::string& name);

// Asks the questions and writes one statement line for each answer. With
// askName the file name is asked first and the file created here; otherwise
// file is already created under settings.controlFilePath. True when the file
// holds at least its NUMBER line and is left open for writing in file; false
// when the user gave up, with nothing left behind.
// A line that cannot be written (a full disk) is reported, and the file is
// removed as when no number was given.
bool createTelFile(bool askName, FileHandle& file);

// Closes a file made by createTelFile. False when the close reports that
// the file did not reach the disk whole; it is then reported and removed.
bool finishTelFile(FileHandle file);
