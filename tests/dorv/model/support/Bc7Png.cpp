#include "dorv/model/support/Bc7Png.h"

#include <png.h>

#include <cstring>

namespace dorv::test {

bool writePngRgba(const std::string& path, const std::vector<uint8_t>& rgba, uint32_t width,
                  uint32_t height) {
  if (rgba.size() < std::size_t(width) * height * 4) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGBA;
  const bool ok = png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

bool readPngRgba(const std::string& path, std::vector<uint8_t>& rgba, uint32_t& width,
                 uint32_t& height) {
  png_image image;
  std::memset(&image, 0, sizeof image);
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
}

} // namespace dorv::test
