// Writes the fuzz target's seed files (both versions, filtered and not, every section kind) into
// the folder given: dorv_model_seeds tests/dorv/model/corpus/parse_model
#include "dorv/model/ModelFixtures.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

using namespace model_fixtures;

void save(const std::filesystem::path& folder, const char* name, const std::vector<std::uint8_t>& file) {
  std::ofstream out(folder / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dorv_model_seeds <folder>\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);

  save(folder, "v2-filtered", write(fullModel(Kind::Version2)));
  save(folder, "v2-plain", write(fullModel(Kind::Version2), {.filterVertices = false, .filterSkin = false,
                                                             .filterSurface = false, .filterIndices = false}));
  Model wide = fullModel(Kind::Version2);
  wide.indices[11] = 70000; // 32-bit indices (and a primitive that refuses them)
  wide.materials[1].occlusion = 0.5f; // 68-byte materials
  save(folder, "v2-wide", write(wide));
  Model images = fullModel(Kind::Version2);
  images.texels.clear();
  images.images = std::make_shared<const std::vector<std::uint8_t>>(
      std::vector<std::uint8_t>{5, 0, 0, 0, 'R', 'I', 'F', 'F', 0, 0, 0, 0, 2, 0, 0, 0, 1, 2, 0, 0});
  save(folder, "v2-images", write(images));
  save(folder, "v2-common", write(fullModel(Kind::Common)));
  save(folder, "v2-empty", write(Model{}));
  save(folder, "v1", write1(fullModel(Kind::Version1)));
  save(folder, "v1-common", write1(fullModel(Kind::Common)));
  return 0;
}
