// The file needs of a CIS A machine, carried out on a file device.
#pragma once

#include "files/file_device.h"
#include "transfer/cis_a_steps.h"

// The one file a transfer has open: the work file of a download, or the file
// an upload or the host side reads.
struct CisAFiles {
    FileHandle file = NO_FILE;
};

// Carries out step.need (one of the file needs) and answers it.
[[nodiscard]] CisAInput cisAFileStep(CisAFiles& files, const CisAStep& step, FileDevice& device);
