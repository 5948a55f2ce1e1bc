// bc7-test-images <folder>: writes the BC7 test images as bc7-photo.png and bc7-alpha.png.
#include "dorv/model/support/Bc7Png.h"
#include "dorv/model/support/Bc7TestImages.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bc7-test-images <folder>\n");
    return 2;
  }
  using namespace dorv::test;
  const std::string folder = argv[1];
  const bool ok =
      writePngRgba(folder + "/bc7-photo.png", makeBc7PhotoImage(), kBc7PhotoSize, kBc7PhotoSize) &&
      writePngRgba(folder + "/bc7-alpha.png", makeBc7AlphaImage(), kBc7AlphaSize, kBc7AlphaSize);
  if (!ok) std::fprintf(stderr, "bc7-test-images: could not write into %s\n", folder.c_str());
  return ok ? 0 : 1;
}
