// The canvas renderer's state: buffer growth, uploads, empty canvases, glyph page sets and the
// shared bindings.
#include <gtest/gtest.h>

#include "CanvasGpu.h"
#include "dorv/gpu/GlyphAtlasPages.h"
#include "dorv/ui/fonts/Font.h"
#include "dorv/ui/fonts/FontFiles.h"

namespace dorv::test {
namespace {

using ui::Canvas;
using ui::Color;

class UiCanvasRendererState : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(gpu.open(false)) << gpu.error;
    ASSERT_EQ(gpu.gpu->backend, WGPUBackendType_Vulkan);
    WGPUTextureDescriptor desc{};
    desc.usage = WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc;
    desc.size = {16, 16, 1};
    desc.format = WGPUTextureFormat_RGBA8UnormSrgb;
    target = wgpuDeviceCreateTexture(gpu.gpu->device, &desc);
    gpu.textures.push_back(target);
    view = wgpuTextureCreateView(target, nullptr);
  }
  void TearDown() override {
    if (view) wgpuTextureViewRelease(view);
  }

  // Encodes one draw and runs it; returns what draw returned.
  bool draw(const Canvas& canvas, CanvasBuffers& buffers, bool loadExisting = false) {
    WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(gpu.gpu->device, nullptr);
    bool drawn = gpu.renderer->draw(encoder, view, canvas, buffers, uploaded, nullptr, loadExisting);
    EXPECT_TRUE(gpu.finish(encoder));
    wgpuCommandEncoderRelease(encoder);
    return drawn;
  }

  static void fill(Canvas& canvas, int shapes) {
    canvas.begin(16, 16);
    for (int i = 0; i < shapes; ++i) canvas.fillRect({0, 0, 16, 16}, Color{1, 0, 0, 1});
  }

  CanvasGpu gpu;
  WGPUTexture target = nullptr;
  WGPUTextureView view = nullptr;
  std::uint64_t uploaded = 0;
};

TEST_F(UiCanvasRendererState, ShapesBufferGrowsToTheNeedOrTwiceItsCapacity) {
  CanvasBuffers buffers;
  Canvas canvas;
  fill(canvas, 1);
  ASSERT_TRUE(draw(canvas, buffers));
  EXPECT_EQ(buffers.shapesCapacity, 256u);
  fill(canvas, 300);
  ASSERT_TRUE(draw(canvas, buffers));
  EXPECT_EQ(buffers.shapesCapacity, 67200u);
  fill(canvas, 301);
  ASSERT_TRUE(draw(canvas, buffers));
  EXPECT_EQ(buffers.shapesCapacity, 134400u);
  fill(canvas, 10);  // never shrinks
  ASSERT_TRUE(draw(canvas, buffers));
  EXPECT_EQ(buffers.shapesCapacity, 134400u);
}

TEST_F(UiCanvasRendererState, AnUnchangedCanvasIsUploadedOnce) {
  CanvasBuffers buffers;
  Canvas canvas;
  fill(canvas, 3);
  ASSERT_TRUE(draw(canvas, buffers));
  const std::uint64_t once = 3 * sizeof(ui::Shape) + canvas.data().size() * 16 + 16;
  EXPECT_EQ(uploaded, once);
  EXPECT_FALSE(draw(canvas, buffers));       // nothing new to clear and draw
  EXPECT_TRUE(draw(canvas, buffers, true));  // drawn over existing contents, not uploaded
  EXPECT_EQ(uploaded, once);
  // A new bind group 0 draws again without uploading.
  gpu.renderer->setPreview(nullptr);
  EXPECT_TRUE(draw(canvas, buffers));
  EXPECT_EQ(uploaded, once);
  canvas.fillRect({0, 0, 2, 2}, Color{0, 1, 0, 1});
  EXPECT_TRUE(draw(canvas, buffers));
  EXPECT_GT(uploaded, once);
}

TEST_F(UiCanvasRendererState, AnEmptyCanvasClearsInAClearingPassAndEncodesNothingWhenLoading) {
  CanvasBuffers filledBuffers, emptyBuffers;
  Canvas filled, empty;
  fill(filled, 1);
  ASSERT_TRUE(draw(filled, filledBuffers));
  empty.begin(16, 16);
  EXPECT_FALSE(draw(empty, emptyBuffers, true));

  ASSERT_TRUE(draw(empty, emptyBuffers));
  // Read the target back: transparent black everywhere.
  WGPUBufferDescriptor desc{};
  desc.usage = WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst;
  desc.size = 256 * 16;
  WGPUBuffer read = wgpuDeviceCreateBuffer(gpu.gpu->device, &desc);
  WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(gpu.gpu->device, nullptr);
  WGPUTexelCopyTextureInfo source{};
  source.texture = target;
  WGPUTexelCopyBufferInfo destination{};
  destination.buffer = read;
  destination.layout.bytesPerRow = 256;
  destination.layout.rowsPerImage = 16;
  WGPUExtent3D size{16, 16, 1};
  wgpuCommandEncoderCopyTextureToBuffer(encoder, &source, &destination, &size);
  ASSERT_TRUE(gpu.finish(encoder));
  wgpuCommandEncoderRelease(encoder);
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(gpu.gpu->readBuffer(read, desc.size, bytes));
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 64; ++x) ASSERT_EQ(bytes[y * 256 + x], 0) << x << "," << y;
  }
  wgpuBufferDestroy(read);
  wgpuBufferRelease(read);
}

// Pages whose count, versions and generation the test sets.
struct FakePages : GlyphPages {
  std::uint64_t generation() const override { return atlasGeneration; }
  int pageCount() const override { return static_cast<int>(versions.size()); }
  std::span<const std::uint8_t> pageTexels(int) const override { return texels; }
  std::uint64_t pageVersion(int page) const override { return versions[page]; }

  std::uint64_t atlasGeneration = 0;
  std::vector<std::uint64_t> versions;
  std::vector<std::uint8_t> texels = std::vector<std::uint8_t>(kPageBytes, 0);
};

TEST_F(UiCanvasRendererState, GlyphPagesAreUploadedWhenTheirVersionGrows) {
  auto pages = std::make_shared<FakePages>();
  pages->versions = {1, 2, 3};
  gpu.renderer->setGlyphPagesOf([&](const Canvas&) { return pages; });
  CanvasBuffers buffers;
  Canvas canvas;
  canvas.begin(16, 16);
  const std::uint64_t before = gpu.renderer->generation();
  draw(canvas, buffers);
  WGPUTexture texture = gpu.renderer->glyphTexture(*pages);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(wgpuTextureGetDepthOrArrayLayers(texture), 4u);
  EXPECT_EQ(wgpuTextureGetFormat(texture), WGPUTextureFormat_RG8Unorm);
  EXPECT_EQ(gpu.renderer->generation(), before + 1);  // atlas2 bound
  EXPECT_EQ(uploaded, 3 * std::uint64_t{GlyphPages::kPageBytes} + 16);

  pages->versions = {1, 2, 3, 4, 5};
  uploaded = 0;
  draw(canvas, buffers);
  texture = gpu.renderer->glyphTexture(*pages);
  EXPECT_EQ(wgpuTextureGetDepthOrArrayLayers(texture), 8u);
  EXPECT_EQ(uploaded, 5 * std::uint64_t{GlyphPages::kPageBytes});  // all five, the canvas is current

  uploaded = 0;
  pages->versions[3] = 9;
  draw(canvas, buffers);
  EXPECT_EQ(uploaded, GlyphPages::kPageBytes);
  EXPECT_EQ(gpu.renderer->glyphTexture(*pages), texture);

  uploaded = 0;
  pages->atlasGeneration = 1;  // cleared: a new texture, every page again
  draw(canvas, buffers);
  EXPECT_EQ(uploaded, 5 * std::uint64_t{GlyphPages::kPageBytes});
}

TEST_F(UiCanvasRendererState, SetAtlasViewIgnoresOtherIndicesAndNullViews) {
  std::vector<std::uint8_t> texel(4, 255);
  WGPUTextureView atlas = gpu.texture(WGPUTextureFormat_RGBA8Unorm, 1, 1, 1, texel, 4,
                                      WGPUTextureViewDimension_2DArray);
  const std::uint64_t start = gpu.renderer->generation();
  gpu.renderer->setAtlasView(atlas, 2, false);
  gpu.renderer->setAtlasView(nullptr, 0, true);
  EXPECT_EQ(gpu.renderer->generation(), start);
  gpu.renderer->setAtlasView(atlas, 1, false);  // bind group only
  EXPECT_EQ(gpu.renderer->generation(), start + 1);
  gpu.renderer->setAtlasView(atlas, 1, true);  // bind group and View
  EXPECT_EQ(gpu.renderer->generation(), start + 3);
  gpu.renderer->setBackdrop(nullptr, false);  // nothing bound, nothing changes
  EXPECT_EQ(gpu.renderer->generation(), start + 3);
  wgpuTextureViewRelease(atlas);
}

// A Lexend font on its own glyph atlas, and a canvas with one label drawn in it.
struct LabelledCanvas {
  explicit LabelledCanvas(const char* text) {
    ui::FontOptions options;
    options.atlas = atlas;
    font = *ui::loadFont(ui::embeddedFontFile(ui::EmbeddedFont::Lexend), options);
    draw(text);
  }
  void draw(const char* text) {
    canvas.begin(16, 16);
    ui::TextStyle style;
    style.size = 12.0f;
    canvas.drawText({0, 0, 16, 16}, text, font, style);
  }
  std::shared_ptr<ui::GlyphAtlas> atlas = std::make_shared<ui::GlyphAtlas>(8);
  ui::Font font;
  Canvas canvas;
};

TEST_F(UiCanvasRendererState, CanvasTextBringsItsGlyphAtlasPages) {
  LabelledCanvas label("Hi");
  ASSERT_EQ(label.canvas.glyphAtlas(), label.atlas);
  ASSERT_EQ(label.atlas->pages().size(), 1u);
  CanvasBuffers buffers;
  ASSERT_TRUE(draw(label.canvas, buffers));  // the renderer's default finds the canvas's atlas
  EXPECT_GE(uploaded, std::uint64_t{GlyphPages::kPageBytes});
  EXPECT_LT(uploaded, 2 * std::uint64_t{GlyphPages::kPageBytes});
  uploaded = 0;
  draw(label.canvas, buffers);
  EXPECT_EQ(uploaded, 0u);
  label.draw("Hi, new glyphs");  // the page changes with the canvas
  draw(label.canvas, buffers);
  EXPECT_GE(uploaded, std::uint64_t{GlyphPages::kPageBytes});
  EXPECT_LT(uploaded, 2 * std::uint64_t{GlyphPages::kPageBytes});
}

TEST_F(UiCanvasRendererState, GlyphAtlasPagesLiveWithTheirAtlas) {
  GlyphAtlasPages views;
  gpu.renderer->setGlyphPagesOf([&views](const Canvas& c) { return views.pagesOf(c.glyphAtlas()); });
  auto label = std::make_unique<LabelledCanvas>("Hey");
  CanvasBuffers buffers;
  draw(label->canvas, buffers);
  std::shared_ptr<const GlyphPages> pages = views.pagesOf(label->atlas);
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(views.pagesOf(label->atlas), pages);
  EXPECT_EQ(views.pagesOf(nullptr), nullptr);
  EXPECT_EQ(pages->pageCount(), 1);
  EXPECT_EQ(pages->generation(), label->atlas->generation());
  EXPECT_EQ(pages->pageVersion(0), label->atlas->pages()[0].revision);
  EXPECT_EQ(pages->pageTexels(0).data(), label->atlas->pages()[0].texels.data());
  EXPECT_TRUE(pages->pageTexels(1).empty());
  WGPUTexture texture = gpu.renderer->glyphTexture(*pages);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(wgpuTextureGetDepthOrArrayLayers(texture), 4u);

  // The view shares the atlas's ownership: the atlas lives while it does, and goes after it.
  std::weak_ptr<ui::GlyphAtlas> atlas = label->atlas;
  const GlyphPages* key = pages.get();
  label.reset();
  EXPECT_FALSE(atlas.expired());
  EXPECT_EQ(views.size(), 1u);
  EXPECT_NE(gpu.renderer->glyphTexture(*key), nullptr);
  pages.reset();
  EXPECT_TRUE(atlas.expired());
  EXPECT_EQ(gpu.renderer->glyphTexture(*key), nullptr);
  EXPECT_EQ(views.pagesOf(nullptr), nullptr);
  EXPECT_EQ(views.size(), 0u);
}

}  // namespace
}  // namespace dorv::test
