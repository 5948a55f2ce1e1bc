// plimb-models <font> <folder>: writes the editor's model files mouth.dorvmdl, knob.dorvmdl and
// name.dorvmdl into the folder, from the title font (Fredoka Light), and prints their sizes.
#include "tools/plimb-models/Models.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: plimb-models <Fredoka_300Light.ttf> <output folder>\n");
    return 2;
  }
  std::string error;
  const auto files = plimb_models::modelFiles(argv[1], &error);
  if (!files) {
    std::fprintf(stderr, "plimb-models: %s\n", error.c_str());
    return 1;
  }
  for (const plimb_models::ModelFile& file : *files) {
    const std::string path = std::string(argv[2]) + "/" + file.name + ".dorvmdl";
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.bytes.data()),
              static_cast<std::streamsize>(file.bytes.size()));
    if (!out.flush()) {
      std::fprintf(stderr, "plimb-models: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s: %zu bytes, %zu vertices, %zu triangles, bounds %.4f x %.4f (aspect %.3f)\n",
                path.c_str(), file.bytes.size(), file.vertices, file.triangles, file.width,
                file.height, file.width / file.height);
  }
  return 0;
}
