#include <iostream>
#include <string>
#include <vector>

#include "tools/plimb-render/Render.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return render::plimbRenderMain(args, std::cout, std::cerr);
}
