// The process entry: the device sets itself up from its options, then runs the program.
#include "platform/api/entry.h"
#include "platform/host/entry/DeviceMain.h"

int main(int argc, char** argv) { return device::DeviceMain(argc, argv, ProgramMain, ProgramResourceData()); }
