// Captured frames for GPU tests: a capture request that fills a `CapturedFrame`, and saving a
// frame as PNG under the folder named by PLIMB_CAPTURE_DIR (nothing is written without it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "RecordingScene.h"
#include "dorv/gpu/Renderer.h"

namespace dorv::test {

struct CapturedFrame {
  bool done = false;
  int calls = 0;
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;  // RGBA8 rows, tightly packed

  Rgba8 at(uint32_t x, uint32_t y) const;
  // A capture function that fills this record (which must outlive the request).
  Renderer::CaptureFunction into();
};

// Writes `<PLIMB_CAPTURE_DIR>/<name>.png`; true when written or when the variable is not set.
bool saveCapture(const std::string& name, const CapturedFrame& frame);
// The PNG writer itself: RGBA8 rows to a file.
bool writePng(const std::string& path, uint32_t width, uint32_t height,
              const std::vector<uint8_t>& rgba);

// Reads an 8-bit RGB or RGBA PNG (not interlaced) as RGBA8 rows; false when it cannot.
bool readPng(const std::string& path, uint32_t& width, uint32_t& height, std::vector<uint8_t>& rgba);

// Draws frames until a capture asked of the renderer has arrived, then saves it under `name`.
// False (with nothing saved) when the renderer refused the request or the deadline passed.
bool captureFrame(Renderer& renderer, CapturedFrame& frame, const std::string& name);

}  // namespace dorv::test
