#include "dorv/model/support/Bc7Decoder.h"

#include "dorv/model/Bc7Tables.h"

#include <cmath>
#include <limits>

namespace dorv::test {
namespace {

class BlockReader {
public:
  explicit BlockReader(const uint8_t* block) : block_(block) {}
  uint32_t get(uint32_t bits) {
    uint32_t value = 0;
    for (uint32_t i = 0; i < bits; ++i, ++pos_) {
      value |= uint32_t((block_[pos_ >> 3] >> (pos_ & 7)) & 1u) << i;
    }
    return value;
  }

private:
  const uint8_t* block_;
  uint32_t pos_ = 0;
};

uint8_t expand(uint32_t value, uint32_t bits) {
  // `value` holds bits + 1 bits with its p-bit; shifted up, its top bits repeated below.
  return uint8_t((value << (7 - bits)) | (value >> (2 * bits - 6)));
}

uint8_t interpolate(uint8_t e0, uint8_t e1, uint32_t weight) {
  return uint8_t(((64 - weight) * e0 + weight * e1 + 32) >> 6);
}

} // namespace

bool decodeBc7Block(const uint8_t block[16], Bc7DecodedBlock& out) {
  out = {};
  BlockReader r(block);
  if ((block[0] & 0x7f) == 0x40) {
    r.get(7);
    out.mode = 6;
    uint32_t q[2][4];
    for (int c = 0; c < 4; ++c) {
      q[0][c] = r.get(7);
      q[1][c] = r.get(7);
    }
    const uint32_t p[2] = {r.get(1), r.get(1)};
    for (int e = 0; e < 2; ++e) {
      for (int c = 0; c < 4; ++c) out.endpoints[e][c] = expand(2 * q[e][c] + p[e], 7);
    }
    for (int k = 0; k < 16; ++k) out.indices[k] = uint8_t(r.get(k == 0 ? 3 : 4));
    for (int k = 0; k < 16; ++k) {
      for (int c = 0; c < 4; ++c) {
        out.texels[k][c] =
            interpolate(out.endpoints[0][c], out.endpoints[1][c], kBc7Weights4[out.indices[k]]);
      }
    }
    return true;
  }
  if ((block[0] & 3) == 2) {
    r.get(2);
    out.mode = 1;
    out.partition = r.get(6);
    uint32_t q[4][3];
    for (int c = 0; c < 3; ++c) {
      for (int e = 0; e < 4; ++e) q[e][c] = r.get(6);
    }
    const uint32_t p[2] = {r.get(1), r.get(1)};
    for (int e = 0; e < 4; ++e) {
      for (int c = 0; c < 3; ++c) out.endpoints[e][c] = expand(2 * q[e][c] + p[e / 2], 6);
      out.endpoints[e][3] = 255;
    }
    const uint16_t subset1 = kBc7Partitions2[out.partition];
    const uint32_t anchor = kBc7Anchors2[out.partition];
    for (uint32_t k = 0; k < 16; ++k) {
      out.indices[k] = uint8_t(r.get(k == 0 || k == anchor ? 2 : 3));
    }
    for (int k = 0; k < 16; ++k) {
      const int s = (subset1 >> k) & 1;
      for (int c = 0; c < 4; ++c) {
        out.texels[k][c] = interpolate(out.endpoints[2 * s][c], out.endpoints[2 * s + 1][c],
                                       kBc7Weights3[out.indices[k]]);
      }
    }
    return true;
  }
  return false;
}

bool decodeBc7(std::span<const uint8_t> blocks, uint32_t width, uint32_t height,
               std::vector<uint8_t>& rgba) {
  const uint32_t blocksX = (width + 3) / 4, blocksY = (height + 3) / 4;
  if (blocks.size() < std::size_t(blocksX) * blocksY * 16) return false;
  rgba.assign(std::size_t(width) * height * 4, 0);
  for (uint32_t by = 0; by < blocksY; ++by) {
    for (uint32_t bx = 0; bx < blocksX; ++bx) {
      Bc7DecodedBlock decoded;
      if (!decodeBc7Block(blocks.data() + (std::size_t(by) * blocksX + bx) * 16, decoded)) {
        return false;
      }
      for (uint32_t k = 0; k < 16; ++k) {
        const uint32_t x = 4 * bx + k % 4, y = 4 * by + k / 4;
        if (x >= width || y >= height) continue;
        for (int c = 0; c < 4; ++c) rgba[(std::size_t(y) * width + x) * 4 + c] = decoded.texels[k][c];
      }
    }
  }
  return true;
}

double psnr(std::span<const uint8_t> a, std::span<const uint8_t> b, int firstChannel,
            int channelCount) {
  double sum = 0.0;
  std::size_t count = 0;
  for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
    for (int c = firstChannel; c < firstChannel + channelCount; ++c) {
      const double d = double(a[i + c]) - double(b[i + c]);
      sum += d * d;
      ++count;
    }
  }
  if (sum == 0.0 || count == 0) return std::numeric_limits<double>::infinity();
  return 10.0 * std::log10(255.0 * 255.0 * double(count) / sum);
}

} // namespace dorv::test
