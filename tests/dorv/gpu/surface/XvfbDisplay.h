// An X server without a screen for the surface tests: started once per test process on a
// display number the server picks itself (so parallel runs never collide), stopped when the
// process's tests end, and also if the process dies (the server gets SIGTERM from the kernel).
#pragma once

#include <string>

#include "dorv/gpu/webgpu.h"

namespace dorv::test {

class XvfbDisplay {
public:
  // The shared server's Xlib connection (a Display*, kept opaque so that Xlib's macros stay out
  // of the tests); null with `error()` set when the server could not start.
  static void* display();
  static const std::string& error();
  static void stop();
};

// A mapped window of that size on the shared display, and a surface for it.
struct TestWindow {
  TestWindow(uint32_t width, uint32_t height);
  ~TestWindow();
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  // A new surface of this window; the caller owns the reference.
  WGPUSurface createSurface(WGPUInstance instance) const;
  // The window's pixel at (x, y) as the X server holds it, as 0xRRGGBB.
  unsigned long pixel(int x, int y) const;

  unsigned long window = 0;  // an Xlib Window
};

}  // namespace dorv::test
