// Starting host programs without a shell: the arguments reach the program exactly as given.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/shell/DocumentsFolder.h"

namespace device {

// The executable that argv[0] names: itself when it holds a '/', else the first executable match
// on $PATH. Empty when there is none.
std::string ResolveProgram(const std::string& name, const EnvironmentLookup& environment);

// Starts the program detached (its own session, standard input from /dev/null, no inherited
// descriptors beyond 0-2) and does not wait for it. True once the program image has started.
bool StartDetached(const std::vector<std::string>& argv, const EnvironmentLookup& environment);

// Runs the program to its end and returns what it wrote to standard output; nullopt when it cannot
// be started, fails, or runs longer than timeoutMs.
std::optional<std::string> RunForOutput(const std::vector<std::string>& argv, const EnvironmentLookup& environment,
                                        int timeoutMs);

}  // namespace device
