// The program's entry point, which the device calls once it is set up.
#pragma once

#include "platform/api/types.h"

// Supplied by the program linked with the device. Receives the program's instance, no previous
// instance, the command line without the device's own options, and the show command; returns the
// process exit code.
int ProgramMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int showCommand);
