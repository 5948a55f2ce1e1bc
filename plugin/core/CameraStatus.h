// The camera's status and picture as the editor reads them. This build has no camera: the
// controller answers an all-zero status and never fills a frame; the records keep their shape
// so that an editor written for a camera still builds. Value types; main thread.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace plugin {

struct CameraStatus {
  // 0 none, 1 off, 2 starting, 3 running, 4 not allowed, 5 no camera, 6 stopped.
  std::int32_t state = 0;
  std::uint8_t faceFound = 0;
  float mouthOpen = 0;   // 0..1
  float mouthWidth = 0;  // 0..1

  friend bool operator==(const CameraStatus&, const CameraStatus&) = default;
};

struct CameraFrame {
  static constexpr int kSide = 256;  // the picture is kSide x kSide RGBA8

  struct Point {
    float x = 0;  // 0..1 across the picture
    float y = 0;  // 0..1 down the picture
  };

  std::uint32_t state = 0;
  std::vector<std::uint8_t> pixels;          // kSide * kSide * 4 bytes when filled
  std::array<std::vector<Point>, 2> outlines; // the face's two outlines
};

}  // namespace plugin
