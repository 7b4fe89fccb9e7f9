/*
 * Compiles a script in two stages, then writes the result as C++ source. The preprocessor runs
 * first, because the parser needs both its tokens and the symbols gathered on the way. A
 * CompileError from either stage becomes the error text of the result, and the output path is
 * touched only after everything has succeeded.
 */
#include "tools/rc/Compiler.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/rc/Preprocessor.h"
#include "tools/rc/ScriptParser.h"
#include "tools/rc/SourceWriter.h"

namespace rc {

CompileResult CompileScript(const std::string& path, SourceFiles& files) {
    CompileResult result;
    try {
        Symbols symbols;
        const std::vector<Token> tokens = Preprocess(path, files, symbols);
        result.resources = ParseScript(tokens, symbols, files);
        // Set last, so a throw from either stage leaves ok false and the resources empty.
        result.ok = true;
    } catch (const CompileError& error) {
        result.error = error.what();
    }
    return result;
}

namespace {

// The temporary lies beside the target, so the rename stays within one file system and replaces an
// older output in one step.
bool WriteWhole(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text;
        // Buffered text may fail only when it reaches the disk, so it is flushed before the check.
        out.flush();
        if (!out) {
            out.close();
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

int RunCompiler(const std::vector<std::string>& arguments, std::ostream& errors) {
    std::string script, output;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // An -o with nothing after it falls through to the error branch, as does a second script
        // name.
        if (arguments[i] == "-o" && i + 1 < arguments.size())
            output = arguments[++i];
        else if (script.empty() && !arguments[i].empty() && arguments[i][0] != '-')
            script = arguments[i];
        else {
            errors << "qprc: unexpected argument '" << arguments[i] << "'\n";
            return 2;
        }
    }
    if (script.empty() || output.empty()) {
        errors << "usage: qprc SCRIPT -o OUTPUT.cpp\n";
        return 2;
    }
    DiskSourceFiles files;
    CompileResult result = CompileScript(script, files);
    if (!result.ok) {
        errors << result.error << '\n';
        return 1;
    }
    std::ostringstream source;
    // Without a slash, npos + 1 wraps to 0 and the whole name is kept.
    WriteResourceSource(std::move(result.resources), script.substr(script.find_last_of('/') + 1), source);
    if (!WriteWhole(output, source.str())) {
        errors << "qprc: cannot write '" << output << "'\n";
        return 1;
    }
    return 0;
}

}  // namespace rc
