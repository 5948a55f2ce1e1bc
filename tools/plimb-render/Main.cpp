#include <iostream>
#include <string>
#include <vector>

#include "tools/plimb-render/CommandLine.h"
#include "tools/plimb-render/Render.h"

int main(int argc, char** argv) {
  return render::plimbRenderMain(render::commandLineArguments(argc, argv), std::cout, std::cerr);
}
