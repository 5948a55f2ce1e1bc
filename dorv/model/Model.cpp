#include "dorv/model/Model.h"

#include "dorv/model/ModelImage.h"

#include <span>
#include <utility>

namespace dorv {

Model::Model(Model&& other) noexcept { *this = std::move(other); }

Model& Model::operator=(Model&& other) noexcept {
  if (this == &other) {
    return *this;
  }
  vertices = std::exchange(other.vertices, {});
  indices = std::exchange(other.indices, {});
  primitives = std::exchange(other.primitives, {});
  meshes = std::exchange(other.meshes, {});
  nodes = std::exchange(other.nodes, {});
  lights = std::exchange(other.lights, {});
  skinVertices = std::exchange(other.skinVertices, {});
  surfaceVertices = std::exchange(other.surfaceVertices, {});
  morphDeltas = std::exchange(other.morphDeltas, {});
  materials = std::exchange(other.materials, {});
  skins = std::exchange(other.skins, {});
  animations = std::exchange(other.animations, {});
  textureSize = std::exchange(other.textureSize, 0);
  textureLayers = std::exchange(other.textureLayers, 0);
  texels = std::exchange(other.texels, {});
  images = std::exchange(other.images, nullptr);
  return *this;
}

int Model::findMaterial(std::string_view name) const {
  for (std::size_t i = 0; i < materials.size(); ++i) {
    if (materials[i].name == name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

std::vector<std::uint8_t> Model::decodeImages() const {
  if (!images) {
    return {};
  }
  const std::uint64_t layerBytes = std::uint64_t{textureSize} * textureSize * 4;
  std::vector<std::uint8_t> out;
  std::uint64_t offset = 0;
  for (std::uint32_t layer = 0; layer < textureLayers; ++layer) {
    const auto entry = nextModelImage(*images, offset);
    if (!entry) {
      return {};
    }
    // Checked first: the zero-filled result is made only once an entry has proved good.
    if (!decodeModelImage(*entry, textureSize, {})) {
      return {};
    }
    if (out.empty()) {
      out.resize(static_cast<std::size_t>(layerBytes * textureLayers));
    }
    const std::span<std::uint8_t> target(out.data() + layerBytes * layer, layerBytes);
    if (!decodeModelImage(*entry, textureSize, target)) {
      return {};
    }
  }
  return out;
}

} // namespace dorv
