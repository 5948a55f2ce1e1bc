// UiCanvasRenderer: draws a `dorv::ui::Canvas` into a colour target with one pipeline, "UI canvas",
// from canvas.wgsl: one instanced four-vertex strip per shape record, the record its instance
// attributes, coverage computed in the fragment stage. It also owns the texture bindings shared
// by every canvas (two image atlases, the preview, the backdrop, the glyph pages) and the View
// uniform. `CanvasBuffers` hold one canvas's GPU copy and belong to whoever owns the canvas.
//
// Main (GUI) thread only, inside the renderer's frame. No errors are reported here: without a
// pipeline or bind group `draw` encodes nothing; GPU errors surface through the device.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "dorv/gpu/webgpu.h"

namespace dorv {

namespace ui {
class Canvas;
}

// What the renderer reads of a glyph atlas: pages of 256 x 256 texels of two bytes (distance,
// then coverage), each with a version that grows when its texels change, and a generation that
// changes when the atlas is cleared.
class GlyphPages {
public:
  static constexpr std::uint32_t kPageSize = 256;
  static constexpr std::uint32_t kPageBytes = kPageSize * kPageSize * 2;

  virtual ~GlyphPages() = default;
  virtual std::uint64_t generation() const = 0;
  virtual int pageCount() const = 0;
  // kPageBytes bytes, rows of 512 bytes from the top.
  virtual std::span<const std::uint8_t> pageTexels(int page) const = 0;
  virtual std::uint64_t pageVersion(int page) const = 0;
};

// One canvas's GPU copy: shapes, data and info buffers and the bind group over them.
struct CanvasBuffers {
  CanvasBuffers() = default;
  CanvasBuffers(const CanvasBuffers&) = delete;
  CanvasBuffers& operator=(const CanvasBuffers&) = delete;
  ~CanvasBuffers() { release(); }
  void release();

  WGPUBuffer shapes = nullptr;
  WGPUBuffer data = nullptr;
  WGPUBuffer info = nullptr;
  WGPUBindGroup bindGroup = nullptr;
  std::uint64_t shapesCapacity = 0;  // bytes
  std::uint64_t dataCapacity = 0;
  bool uploaded = false;
  std::uint64_t revision = 0;    // canvas revision last uploaded
  std::uint64_t generation = 0;  // renderer generation last drawn with
};

class UiCanvasRenderer {
public:
  using PipelineFactory = std::function<WGPURenderPipeline(const WGPURenderPipelineDescriptor&)>;
  // The glyph pages a canvas's text uses this frame, or null.
  using GlyphPagesOf = std::function<std::shared_ptr<const GlyphPages>(const ui::Canvas&)>;

  // encodeOutput: the target stores sRGB-encoded values in a plain unorm format.
  UiCanvasRenderer(WGPUDevice device, WGPUTextureFormat format, const PipelineFactory& factory,
                   bool encodeOutput);
  UiCanvasRenderer(const UiCanvasRenderer&) = delete;
  UiCanvasRenderer& operator=(const UiCanvasRenderer&) = delete;
  ~UiCanvasRenderer();

  // Uploads what changed and encodes the "UI canvas" pass; true when a pass was encoded. Without
  // loadExisting the target is cleared to transparent black.
  bool draw(WGPUCommandEncoder encoder, WGPUTextureView target, const ui::Canvas& canvas,
            CanvasBuffers& buffers, std::uint64_t& uploadedBytes,
            const WGPUPassTimestampWrites* timestamps, bool loadExisting);

  // Binds an image atlas as atlas0 or atlas1; ignored for another index or a null view.
  void setAtlasView(WGPUTextureView view, int index, bool paired);
  // The preview texture of kind-3 shapes; null binds a transparent placeholder.
  void setPreview(WGPUTextureView view);
  // The backdrop mip chain; encoded: its values are sRGB-encoded.
  void setBackdrop(WGPUTextureView view, bool encoded);
  // How draw finds a canvas's glyph pages; by default the pages of the glyph atlas the canvas's
  // text used (canvasGlyphPages in GlyphAtlasPages.h); an empty function: none.
  void setGlyphPagesOf(GlyphPagesOf glyphPagesOf) { glyphPagesOf_ = std::move(glyphPagesOf); }
  // Mirrors the pages into the "Glyph atlas" texture bound as atlas2 (draw calls it).
  void uploadGlyphPages(const std::shared_ptr<const GlyphPages>& pages, std::uint64_t& uploadedBytes);

  bool ready() const { return pipeline_ && bindGroup0_; }
  // Moves with every rebuild of bind group 0 and every View write.
  std::uint64_t generation() const { return generation_; }
  // The glyph texture of those pages, or null.
  WGPUTexture glyphTexture(const GlyphPages& pages) const;

private:
  struct PageSet {
    std::weak_ptr<const GlyphPages> atlas;
    const GlyphPages* key = nullptr;
    std::uint64_t generation = 0;
    std::vector<std::uint64_t> versions;  // uploaded version per layer; 0 none
    std::vector<bool> present;
    WGPUTexture texture = nullptr;
    WGPUTextureView view = nullptr;
    std::uint32_t capacity = 0;
  };

  void createLayouts();
  void createPipeline(WGPUTextureFormat format, const PipelineFactory& factory, bool encodeOutput);
  void createPlaceholders();
  void rebuildBindGroup0();
  void writeView();
  static void releasePageSet(PageSet& set);
  WGPUTextureView placeholderView(bool array);

  WGPUDevice device_ = nullptr;
  WGPUQueue queue_ = nullptr;
  WGPURenderPipeline pipeline_ = nullptr;
  WGPUBindGroupLayout layout0_ = nullptr;
  WGPUBindGroupLayout layout1_ = nullptr;
  WGPUBindGroup bindGroup0_ = nullptr;
  WGPUSampler sampler_ = nullptr;
  WGPUBuffer viewBuffer_ = nullptr;
  WGPUTexture arrayPlaceholder_ = nullptr;
  WGPUTexture flatPlaceholder_ = nullptr;
  WGPUTexture previewPlaceholder_ = nullptr;
  WGPUTextureView atlas0_ = nullptr;
  WGPUTextureView atlas1_ = nullptr;
  WGPUTextureView preview_ = nullptr;
  WGPUTextureView backdrop_ = nullptr;
  WGPUTextureView atlas2_ = nullptr;
  float flags_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  std::uint64_t generation_ = 0;
  std::uint32_t maxLayers_ = 256;
  std::vector<PageSet> pageSets_;
  GlyphPagesOf glyphPagesOf_;
};

}  // namespace dorv
