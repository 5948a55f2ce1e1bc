// The textured model of the upload and texture-work tests: the full fixture, written to a model
// file and read back, with two 256-texel layers of coloured gradients and cut-out alpha (clear,
// half and opaque texels). Layer 0 is colour; layer 1 is a normal map that a material also uses
// as base colour, so upload makes a data texture.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "dorv/model/ModelFixtures.h"
#include "dorv/model/ModelReader.h"

namespace dorv::test {

inline constexpr uint32_t kTexturedEdge = 256;

inline Model texturedModel() {
  Model m = model_fixtures::fullModel();
  m.materials[1].baseColorLayer = 1;
  m.textureSize = kTexturedEdge;
  m.textureLayers = 2;
  m.texels.resize(std::size_t{kTexturedEdge} * kTexturedEdge * 4 * 2);
  for (std::size_t i = 0; i < m.texels.size(); ++i) {
    const std::size_t texel = i / 4;
    const std::size_t x = texel % kTexturedEdge;
    const std::size_t y = texel / kTexturedEdge % kTexturedEdge;
    const std::size_t alpha = (x + y) % 3 == 0 ? 0 : (x * 7 + y) % 2 == 0 ? 255 : 128;
    m.texels[i] = static_cast<uint8_t>(i % 4 == 3 ? alpha : x + y * (i % 4 + 1) + i / 7 % 5);
  }
  std::string error;
  std::optional<Model> read = parseModel(model_fixtures::write(m), &error);
  EXPECT_TRUE(read) << error;
  if (!read) return m;
  return std::move(*read);
}

}  // namespace dorv::test
