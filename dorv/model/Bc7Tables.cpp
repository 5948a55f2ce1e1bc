#include "dorv/model/Bc7Tables.h"

#include <array>

namespace dorv {

const uint16_t kBc7Partitions2[64] = {
    0xcccc, 0x8888, 0xeeee, 0xecc8, 0xc880, 0xfeec, 0xfec8, 0xec80,  //
    0xc800, 0xffec, 0xfe80, 0xe800, 0xffe8, 0xff00, 0xfff0, 0xf000,  //
    0xf710, 0x008e, 0x7100, 0x08ce, 0x008c, 0x7310, 0x3100, 0x8cce,  //
    0x088c, 0x3110, 0x6666, 0x366c, 0x17e8, 0x0ff0, 0x718e, 0x399c,  //
    0xaaaa, 0xf0f0, 0x5a5a, 0x33cc, 0x3c3c, 0x55aa, 0x9696, 0xa55a,  //
    0x73ce, 0x13c8, 0x324c, 0x3bdc, 0x6996, 0xc33c, 0x9966, 0x0660,  //
    0x0272, 0x04e4, 0x4e40, 0x2720, 0xc936, 0x936c, 0x39c6, 0x639c,  //
    0x9336, 0x9cc6, 0x817e, 0xe718, 0xccf0, 0x0fcc, 0x7744, 0xee22,
};

const uint8_t kBc7Anchors2[64] = {
    15, 15, 15, 15, 15, 15, 15, 15,  //
    15, 15, 15, 15, 15, 15, 15, 15,  //
    15, 2,  8,  2,  2,  8,  8,  15,  //
    2,  8,  2,  2,  8,  8,  2,  2,   //
    15, 15, 6,  8,  2,  8,  15, 15,  //
    2,  8,  2,  2,  2,  15, 15, 6,   //
    6,  2,  6,  8,  15, 15, 2,  2,   //
    15, 15, 15, 15, 15, 2,  2,  15,
};

namespace {

constexpr int distance(int a, int b) { return a < b ? b - a : a - b; }

template <std::size_t N>
constexpr std::array<uint8_t, 65> nearestIndexTable(const uint8_t (&weights)[N]) {
  std::array<uint8_t, 65> table{};
  for (int v = 0; v <= 64; ++v) {
    int best = 0;
    for (int i = 1; i < int(N); ++i) {
      if (distance(weights[i], v) < distance(weights[best], v)) best = i;
    }
    table[v] = uint8_t(best);
  }
  return table;
}

constexpr std::array<uint8_t, 65> kNearest3 = nearestIndexTable(kBc7Weights3);
constexpr std::array<uint8_t, 65> kNearest4 = nearestIndexTable(kBc7Weights4);

} // namespace

const Bc7ModeParams kBc7Mode6 = {4, 7, false, 16, kBc7Weights4, kNearest4.data()};
const Bc7ModeParams kBc7Mode1 = {3, 6, true, 8, kBc7Weights3, kNearest3.data()};

} // namespace dorv
