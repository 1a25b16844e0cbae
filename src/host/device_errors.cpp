/*
 * Maps errno values to DOS critical-error codes and repeats a failing call while the
 * critical-error handler asks for a retry; otherwise it gives up with the call's errno.
 */
#include "host/device_errors.h"

#include <cerrno>

#include "platform/critical_error.h"

int criticalCodeFor(int error) {
    switch (error) {
    case EROFS:
        return CRITICAL_WRITE_PROTECTED;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
        return CRITICAL_NOT_READY;
    case EIO:
        return CRITICAL_DATA_ERROR;
    default:
        return -1;
    }
}

long retryOnDeviceFailure(const std::function<long()>& call) {
    for (;;) {
        long result = call();
        if (result >= 0)
            return result;
        const int error = errno;
        if (error == EINTR)
            continue;
        const int code = criticalCodeFor(error);
        if (code < 0 || !callCriticalErrorHandler(code)) {
            // Put back so that the caller sees the call's own error, not whatever the handler
            // left.
            errno = error;
            return -1;
        }
    }
}
