// Host I/O errors that DOS would have put to its critical-error handler, and
// the loop that lets the user retry the failed call.
#pragma once

#include <functional>

// The DOS critical-error code for an errno value, or -1 for an error that is
// an ordinary failed call (no such file, access denied, ...).
int criticalCodeFor(int error);

// Runs the call until it answers 0 or more. A device failure asks the user
// (Enter retries, Esc gives up); any other failure answers -1 at once, with
// errno as the call left it. Interrupted calls are repeated silently.
long retryOnDeviceFailure(const std::function<long()>& call);
