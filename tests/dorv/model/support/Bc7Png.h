// RGBA8 PNG files for the BC7 test images and benchmarks (libpng; not on Windows).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dorv::test {

// Writes tightly packed RGBA8 rows as an 8-bit RGBA PNG; false on any failure.
bool writePngRgba(const std::string& path, const std::vector<uint8_t>& rgba, uint32_t width,
                  uint32_t height);

// Reads any PNG as RGBA8 rows (alpha 255 when it has none); false on any failure.
bool readPngRgba(const std::string& path, std::vector<uint8_t>& rgba, uint32_t& width,
                 uint32_t& height);

} // namespace dorv::test
