// A fault in the compiled script, reported as "file:line: message".
#pragma once

#include <stdexcept>
#include <string>

namespace rc {

struct SourcePosition {
    std::string file;
    int line = 0;
};

class CompileError : public std::runtime_error {
public:
    CompileError(const SourcePosition& where, const std::string& message)
        : std::runtime_error(where.file + ":" + std::to_string(where.line) + ": " + message) {}
};

}  // namespace rc
