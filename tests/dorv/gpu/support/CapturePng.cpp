#include "CapturePng.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "EventPump.h"

#ifdef PLIMB_HAVE_PNG
#include <png.h>
#endif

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

bool writePng(const std::string& path, uint32_t width, uint32_t height,
              const std::vector<uint8_t>& rgba) {
#ifdef PLIMB_HAVE_PNG
  if (rgba.size() != size_t{width} * height * 4) return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = false;
  if (info && !setjmp(png_jmpbuf(png))) {
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (uint32_t y = 0; y < height; ++y) {
      png_write_row(png, &rgba[size_t{y} * width * 4]);
    }
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0 && ok;
#else
  (void)path, (void)width, (void)height, (void)rgba;
  return false;
#endif
}

bool readPng(const std::string& path, uint32_t& width, uint32_t& height, std::vector<uint8_t>& rgba) {
#ifdef PLIMB_HAVE_PNG
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  rgba.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  width = image.width;
  height = image.height;
  return true;
#else
  (void)path, (void)width, (void)height, (void)rgba;
  return false;
#endif
}

bool havePng() {
#ifdef PLIMB_HAVE_PNG
  return true;
#else
  return false;
#endif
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
