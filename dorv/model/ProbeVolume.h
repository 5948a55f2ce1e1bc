// Baked diffuse light as irradiance probe volumes: boxes divided into a grid of cells, each cell
// holding nine spherical-harmonic coefficients per colour channel, and the lookup of the
// irradiance at one point.
//
// Plain records; nothing in the framework makes them: a caller that has baked irradiance supplies
// them through the view. Sampling only reads the set: any thread, no allocation.
#pragma once

#include <cstdint>
#include <vector>

#include "dorv/model/ReflectionProbe.h"

namespace dorv {

// The nine coefficients in the order the shading evaluates them (constant; x; y; z; x·y; y·z;
// x·z; 3y² - 1; x² - z²), each as red, green, blue, scaled so that evaluating the nine terms for a
// normal gives the irradiance over pi.
struct ProbeCell {
  float coefficients[9][3] = {};
};

struct ProbeVolume {
  float min[3] = {0, 0, 0};  // the box's corners
  float max[3] = {0, 0, 0};
  uint32_t cells[3] = {1, 1, 1};  // grid size along x, y, z, each at least 1
  // cells x * y * z entries, x fastest, then y, then z: cell (i, j, k) at
  // (k * cells[1] + j) * cells[0] + i. Cell centres lie at min + (i + 0.5) * (max - min) / cells.
  std::vector<ProbeCell> irradiance{};
};

struct ProbeSet {
  std::vector<ProbeVolume> volumes{};
  std::vector<ReflectionProbe> reflections{};
  // Tells sets apart when the renderer keeps captured reflection probes (an address, say).
  uintptr_t identity = 0;
};

// The irradiance at p: true with out filled when one of the set's volumes covers p (its box grown
// by half a cell on each side); of several, the one with the smallest box volume, the first on a
// tie; trilinear between the eight nearest cell centres, clamped at the grid's edges. False, with
// out untouched, when none covers p or a coordinate of p is not finite. A volume whose grid has a
// zero size or fewer cells than its size asks for covers nothing.
bool sampleIrradianceProbes(const ProbeSet& set, const float p[3], ProbeCell& out);

} // namespace dorv
