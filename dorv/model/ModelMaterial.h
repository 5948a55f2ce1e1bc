// One material of a model, with the defaults a part without a material is drawn with.
//
// The material record of the in-memory model, field for field; a default-constructed material
// is the neutral one (white, fully emissive-scaled, rough, metallic factor 1, no texture layers,
// no occlusion), since the shaders multiply each vertex's own values by the material's.
#pragma once

#include <cstdint>
#include <string>

namespace dorv {

struct ModelMaterial {
  std::string name{};                     // looked up by the model's findMaterial
  float baseColor[4] = {1, 1, 1, 1};      // RGBA factor
  float emissive[3] = {1, 1, 1};          // emissive colour
  float roughness = 1;
  float metalness = 1;
  float normalScale = 1;                  // normal-map strength
  int32_t baseColorLayer = -1;            // texture layers, -1 none
  int32_t normalLayer = -1;
  int32_t metallicRoughnessLayer = -1;    // its red channel carries occlusion
  int32_t emissiveLayer = -1;
  float occlusion = 0;                    // strength 0..1 of that occlusion
};

} // namespace dorv
