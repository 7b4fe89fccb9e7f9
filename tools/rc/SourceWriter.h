// Writes compiled resources as a C++ source that defines ProgramResourceData().
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tools/rc/ResourceEncoding.h"

namespace rc {

void WriteResourceSource(std::vector<CompiledResource> resources, const std::string& scriptName, std::ostream& out);

}  // namespace rc
