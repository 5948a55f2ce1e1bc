#include "CapturePng.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <zlib.h>

#include "EventPump.h"

namespace dorv::test {

Rgba8 CapturedFrame::at(uint32_t x, uint32_t y) const {
  const uint8_t* p = &pixels[(size_t{y} * width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

Renderer::CaptureFunction CapturedFrame::into() {
  return [this](uint32_t w, uint32_t h, std::vector<uint8_t> rgba) {
    ++calls;
    width = w;
    height = h;
    pixels = std::move(rgba);
    done = true;
  };
}

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void putBigEndian(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

uint32_t bigEndian(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

void putChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  putBigEndian(out, uint32_t(data.size()));
  const size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  putBigEndian(out, uint32_t(crc32(0, &out[typeAt], uInt(4 + data.size()))));
}

// The PNG predictor of a byte from its left, upper and upper-left neighbours.
uint8_t paeth(int left, int up, int upLeft) {
  const int p = left + up - upLeft;
  const int dl = std::abs(p - left), du = std::abs(p - up), dul = std::abs(p - upLeft);
  if (dl <= du && dl <= dul) return uint8_t(left);
  return du <= dul ? uint8_t(up) : uint8_t(upLeft);
}

}  // namespace

// Frames are written unfiltered, 8-bit RGBA, deflated by zlib. The reader takes 8-bit RGB and
// RGBA without interlacing, every filter type: what this writer and common tools write.
bool writePng(const std::string& path, uint32_t width, uint32_t height,
              const std::vector<uint8_t>& rgba) {
  if (width == 0 || height == 0 || rgba.size() != size_t{width} * height * 4) return false;
  const size_t stride = size_t{width} * 4;
  std::vector<uint8_t> rows;
  rows.reserve((stride + 1) * height);
  for (uint32_t y = 0; y < height; ++y) {
    rows.push_back(0);  // filter type: none
    rows.insert(rows.end(), rgba.begin() + std::ptrdiff_t(y * stride), rgba.begin() + std::ptrdiff_t((y + 1) * stride));
  }
  uLongf packedSize = compressBound(uLong(rows.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, rows.data(), uLong(rows.size()), 6) != Z_OK) return false;
  packed.resize(packedSize);

  std::vector<uint8_t> file(std::begin(kPngSignature), std::end(kPngSignature));
  std::vector<uint8_t> header;
  putBigEndian(header, width);
  putBigEndian(header, height);
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
  putChunk(file, "IHDR", header);
  putChunk(file, "IDAT", packed);
  putChunk(file, "IEND", {});
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  return std::fclose(out) == 0 && written;
}

bool readPng(const std::string& path, uint32_t& width, uint32_t& height, std::vector<uint8_t>& rgba) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return false;
  std::vector<uint8_t> file;
  uint8_t buffer[65536];
  for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), in)) > 0;) file.insert(file.end(), buffer, buffer + n);
  std::fclose(in);
  if (file.size() < 8 || !std::equal(std::begin(kPngSignature), std::end(kPngSignature), file.begin())) return false;

  uint32_t w = 0, h = 0;
  int channels = 0;
  std::vector<uint8_t> packed;
  bool ended = false;
  for (size_t at = 8; !ended;) {
    if (file.size() - at < 12) return false;
    const uint32_t length = bigEndian(&file[at]);
    if (length > file.size() - at - 12) return false;
    const uint8_t* type = &file[at + 4];
    const uint8_t* data = type + 4;
    if (bigEndian(data + length) != uint32_t(crc32(0, type, uInt(4 + length)))) return false;
    const std::string name(reinterpret_cast<const char*>(type), 4);
    if (name == "IHDR") {
      if (length != 13 || data[8] != 8 || data[10] != 0 || data[11] != 0 || data[12] != 0) return false;
      if (data[9] != 2 && data[9] != 6) return false;
      w = bigEndian(data);
      h = bigEndian(data + 4);
      channels = data[9] == 6 ? 4 : 3;
      if (w == 0 || h == 0 || uint64_t{w} * h > (uint64_t{1} << 26)) return false;
    } else if (name == "IDAT") {
      packed.insert(packed.end(), data, data + length);
    } else if (name == "IEND") {
      ended = true;
    }
    at += 12 + size_t{length};
  }
  if (channels == 0) return false;

  const size_t stride = size_t{w} * size_t(channels);
  std::vector<uint8_t> rows((stride + 1) * h);
  uLongf unpackedSize = uLongf(rows.size());
  if (uncompress(rows.data(), &unpackedSize, packed.data(), uLong(packed.size())) != Z_OK ||
      unpackedSize != rows.size()) {
    return false;
  }
  std::vector<uint8_t> pixels(stride * h);
  for (size_t y = 0; y < h; ++y) {
    const uint8_t filter = rows[y * (stride + 1)];
    const uint8_t* line = &rows[y * (stride + 1) + 1];
    uint8_t* row = &pixels[y * stride];
    const uint8_t* above = y > 0 ? row - stride : nullptr;
    for (size_t i = 0; i < stride; ++i) {
      const int left = i >= size_t(channels) ? row[i - size_t(channels)] : 0;
      const int up = above ? above[i] : 0;
      const int upLeft = above && i >= size_t(channels) ? above[i - size_t(channels)] : 0;
      int predicted = 0;
      switch (filter) {
        case 0: break;
        case 1: predicted = left; break;
        case 2: predicted = up; break;
        case 3: predicted = (left + up) / 2; break;
        case 4: predicted = paeth(left, up, upLeft); break;
        default: return false;
      }
      row[i] = uint8_t(line[i] + predicted);
    }
  }
  rgba.resize(size_t{w} * h * 4);
  for (size_t i = 0, n = size_t{w} * h; i < n; ++i) {
    for (int c = 0; c < 3; ++c) rgba[i * 4 + size_t(c)] = pixels[i * size_t(channels) + size_t(c)];
    rgba[i * 4 + 3] = channels == 4 ? pixels[i * 4 + 3] : 255;
  }
  width = w;
  height = h;
  return true;
}

bool saveCapture(const std::string& name, const CapturedFrame& frame) {
  const char* dir = std::getenv("PLIMB_CAPTURE_DIR");
  if (!dir || !*dir) return true;
  std::error_code ignored;
  std::filesystem::create_directories(dir, ignored);
  return writePng((std::filesystem::path(dir) / (name + ".png")).string(), frame.width,
                  frame.height, frame.pixels);
}

bool captureFrame(Renderer& renderer, CapturedFrame& frame, const std::string& name) {
  frame = {};
  if (!renderer.setCapture(frame.into())) return false;
  if (!drawUntil(renderer, [&] { return frame.done; })) return false;
  return saveCapture(name, frame);
}

}  // namespace dorv::test
