// Editor frames against each other and against committed references: each channel within 2 on at
// least 99.9 % of the pixels. The largest difference is printed and an image of the differences
// (scaled by 16) saved beside the frames under PLIMB_CAPTURE_DIR.
//
// A reference is written again only on purpose, and looked at before it is committed:
// PLIMB_UPDATE_REFERENCE=1 writes the frame as the reference instead of comparing.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CapturePng.h"

namespace plimbtest {

struct FrameDifference {
  int largest = 0;          // the largest channel difference
  std::size_t outside = 0;  // pixels with a channel more than 2 apart
  std::size_t pixels = 0;
};

// Compares RGB (alpha is ignored) and saves the differences as `differenceName`.
inline FrameDifference compareFrames(const dorv::test::CapturedFrame& frame, const std::vector<std::uint8_t>& expected,
                                     const std::string& differenceName) {
  FrameDifference result;
  result.pixels = std::size_t{frame.width} * frame.height;
  if (expected.size() != frame.pixels.size()) {
    result.largest = 255;
    result.outside = result.pixels;
    return result;
  }
  dorv::test::CapturedFrame difference = frame;
  for (std::size_t i = 0; i < expected.size(); i += 4) {
    int pixel = 0;
    for (int c = 0; c < 3; ++c) pixel = std::max(pixel, std::abs(int(frame.pixels[i + c]) - int(expected[i + c])));
    result.largest = std::max(result.largest, pixel);
    result.outside += pixel > 2;
    difference.pixels[i] = difference.pixels[i + 1] = difference.pixels[i + 2] = std::uint8_t(std::min(255, pixel * 16));
    difference.pixels[i + 3] = 255;
  }
  EXPECT_TRUE(dorv::test::saveCapture(differenceName, difference));
  return result;
}

// Expects at most 0.1 % of the pixels beyond 2, and prints what was seen as `what`.
inline void expectCloseFrames(const FrameDifference& difference, const std::string& what) {
  std::printf("%s: largest difference %d, %zu of %zu pixels beyond 2\n", what.c_str(), difference.largest,
              difference.outside, difference.pixels);
  EXPECT_LE(difference.outside * 1000, difference.pixels) << what << ": largest difference " << difference.largest;
}

// The frame against the reference PNG at `path` (or, with PLIMB_UPDATE_REFERENCE=1, written there).
inline void compareWithReferenceFile(const dorv::test::CapturedFrame& frame, const std::string& path,
                                     const std::string& differenceName) {
  const char* update = std::getenv("PLIMB_UPDATE_REFERENCE");
  if (update && std::string(update) == "1") {
    ASSERT_TRUE(dorv::test::writePng(path, frame.width, frame.height, frame.pixels));
    std::printf("wrote %s: look at it before committing it\n", path.c_str());
    return;
  }
  if (!dorv::test::havePng()) return;
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> expected;
  ASSERT_TRUE(dorv::test::readPng(path, width, height, expected)) << path;
  ASSERT_EQ(width, frame.width);
  ASSERT_EQ(height, frame.height);
  expectCloseFrames(compareFrames(frame, expected, differenceName), path);
}

}  // namespace plimbtest
