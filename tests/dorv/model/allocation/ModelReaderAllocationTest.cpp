// The reader sizes its arrays from the file: a small file with a large texture edge must not
// make it allocate that texture.
#include "dorv/model/ModelReader.h"

#include "dorv/model/ModelFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> gWatching{false};
std::atomic<std::size_t> gLargest{0};

void* allocate(std::size_t size) {
  if (gWatching.load(std::memory_order_relaxed)) {
    std::size_t largest = gLargest.load(std::memory_order_relaxed);
    while (size > largest && !gLargest.compare_exchange_weak(largest, size)) {
    }
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) {
    return p;
  }
  throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using dorv::Model;

TEST(ModelReaderAllocation, OneLargeImageLayerInASmallFileAllocatesNoTexels) {
  Model m;
  m.textureSize = 2048; // one RGBA8 layer: 16 MiB
  m.textureLayers = 1;
  m.images = std::make_shared<const std::vector<std::uint8_t>>(
      std::vector<std::uint8_t>{4, 0, 0, 0, 'W', 'E', 'B', 'P'});
  m.vertices.resize(7);
  const std::vector<std::uint8_t> file = model_fixtures::write(m);
  ASSERT_LT(file.size(), 400u);
  for (const bool keep : {false, true}) {
    std::string error;
    gLargest = 0;
    gWatching = true;
    const bool read = dorv::parseModel(file, &error, keep).has_value();
    gWatching = false;
    EXPECT_FALSE(read);
    EXPECT_EQ(error, "Dorv was built without WebP");
    EXPECT_LT(gLargest.load(), 64u * 1024) << "keepImagesEncoded " << keep;
  }
}

} // namespace
