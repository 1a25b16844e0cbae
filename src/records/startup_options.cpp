/*
 * The one program-wide record of the command line's options.
 */
#include "records/startup_options.h"

StartupOptions startupOptions;
