// Triangles of a polygon with holes by ear clipping: the holes are first bridged into the outer
// outline, which is then clipped ear by ear.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace plimb_models {

struct P2 {
  double x = 0, y = 0;
};

// `outer` counter-clockwise, each of `holes` clockwise and inside it; no duplicate neighbours.
// Returns index triples, counter-clockwise, into the points of outer then each hole in order.
std::vector<std::uint32_t> triangulate(const std::vector<P2>& outer,
                                       const std::vector<std::vector<P2>>& holes);

double signedArea(const std::vector<P2>& polygon);
bool insidePolygon(P2 p, const std::vector<P2>& polygon);

} // namespace plimb_models
