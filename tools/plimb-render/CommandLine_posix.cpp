#include "tools/plimb-render/CommandLine.h"

namespace render {

// The arguments arrive as the bytes the caller gave, UTF-8 in every locale we run in.
std::vector<std::string> commandLineArguments(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}

}  // namespace render
