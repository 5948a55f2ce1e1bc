// The program's arguments (after the program's own name) as UTF-8, whatever the platform's
// encoding of its command line. The platform's part lives in CommandLine_<platform>.cpp.
#pragma once

#include <string>
#include <vector>

namespace render {

std::vector<std::string> commandLineArguments(int argc, char** argv);

}  // namespace render
