// The resource compiler's entry points: a script to resources, and the command line.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tools/rc/ResourceEncoding.h"
#include "tools/rc/SourceFiles.h"

namespace rc {

struct CompileResult {
    bool ok = false;
    std::vector<CompiledResource> resources;
    std::string error;  // "file:line: message" when not ok
};

CompileResult CompileScript(const std::string& path, SourceFiles& files);

// qprc SCRIPT -o OUTPUT: writes OUTPUT whole or not at all. Returns the process exit code.
int RunCompiler(const std::vector<std::string>& arguments, std::ostream& errors);

}  // namespace rc
