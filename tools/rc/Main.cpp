/*
 * Passes the arguments after the program name to RunCompiler and returns its result.
 */
#include <iostream>

#include "tools/rc/Compiler.h"

int main(int argc, char** argv) { return rc::RunCompiler(std::vector<std::string>(argv + 1, argv + argc), std::cerr); }
