// The editor's three models end to end on the software Vulkan driver, with the default theme's
// colours: each uploaded to its own renderer, placed as the model layer places it (cameras,
// lights, materials, knobs with their pointer lights), and drawn into its area of the 3-times
// supersampled picture (720 x 1104). The frames are checked against the CPU projection of the
// models, and for the colours the layer gives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CapturePng.h"
#include "GpuTestDevice.h"
#include "ProjectedBoxes.h"
#include "dorv/model/ModelReader.h"
#include "dorv/model/UploadRoutines.h"
#include "dorv/model/renderer/GpuModel.h"
#include "dorv/model/renderer/ModelRenderer.h"
#include "editor/scene/EmbeddedModels.h"
#include "editor/scene/ModelColours.h"
#include "editor/scene/ModelLayer.h"
#include "editor/scene/ModelViews.h"

namespace {

using namespace projected_boxes;
using dorv::Box;
using dorv::GpuModel;
using dorv::Mat4;
using dorv::Model;
using dorv::ModelInstance;
using dorv::ModelMaterial;
using dorv::ModelRenderer;
using dorv::SceneLight;
using dorv::Vec3;
using dorv::Vec4;
using editor::KnobInstance;
using editor::TargetRect;

constexpr uint32_t kWidth = 720;   // the 240 x 368 picture, 3 times
constexpr uint32_t kHeight = 1104;
constexpr float kNameHeight = editor::kDefaultNameHeight;

// A model that does not parse records a failure and comes back empty, so the suite's set-up goes
// on without reading an empty optional.
Model parsed(const char* name) {
  std::optional<Model> model = dorv::parseModel(editor::embeddedModel(name));
  EXPECT_TRUE(model) << name;
  return model ? std::move(*model) : Model{};
}

// The renderer options the model layer makes its renderers with.
dorv::ModelRendererOptions layerOptions(bool linearOutput) {
  dorv::ModelRendererOptions options = editor::modelLayerRendererOptions();
  // Has to agree with the target's format: makeSlots and drawFrame pair linear output with
  // RGBA16Float and the other case with RGBA8UnormSrgb.
  options.linearOutput = linearOutput;
  return options;
}

// One drawn target read back to the CPU. The bytes stay empty when the read-back failed, so a test
// checks their size before it calls at().
struct Frame {
  uint32_t width = 0, height = 0;
  bool linear = false;
  std::vector<uint8_t> bytes;  // RGBA8 or RGBA16Float texels, tightly packed

  std::array<float, 4> at(uint32_t x, uint32_t y) const;  // 0..1 for RGBA8
  // The target is cleared to alpha 0, so an alpha above 0 means that a model drew here.
  bool covered(uint32_t x, uint32_t y) const { return at(x, y)[3] > 0; }
};

// Linear texels are four half floats (8 bytes) and are returned unclamped. RGBA8 texels are 4
// bytes, and their colour channels stay sRGB-encoded, so thresholds in the tests apply to encoded
// values.
std::array<float, 4> Frame::at(uint32_t x, uint32_t y) const {
  std::array<float, 4> out{};
  const size_t texel = size_t{y} * width + x;
  for (int c = 0; c < 4; ++c) {
    if (linear) {
      uint16_t bits;
      // Copied rather than read through a uint16_t pointer, which the byte vector's element type
      // does not allow.
      std::memcpy(&bits, &bytes[texel * 8 + c * 2], 2);
      out[c] = dorv::fromHalf(bits);
    } else {
      out[c] = bytes[texel * 4 + c] / 255.0f;
    }
  }
  return out;
}

// The box of the covered pixels (pixel centres) inside a rectangle.
PixelBox coveredBox(const Frame& frame, const TargetRect& rect) {
  // Pixel centres are used, so pixels 10 to 19 give a box from 10.5 to 19.5. With nothing covered
  // the box stays empty, which expectBoxesMatch reports as a failure.
  PixelBox box;
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    for (int x = rect.x; x < rect.x + rect.width; ++x) {
      if (frame.covered(x, y)) box.add(x + 0.5f, y + 0.5f);
    }
  }
  return box;
}

// Rec. 709 weights on the values as stored. In the sRGB frames those are encoded, so the result
// serves to rank two pixels, not to measure light.
float luminance(const std::array<float, 4>& c) {
  return 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2];
}

// Hue in degrees of an RGB colour (any encoding).
float hue(const std::array<float, 4>& c) {
  // The common scale of the channels cancels out, so a sum of many pixels gives the same hue as
  // their mean. For example (0.5, 0, 1) gives 4 + 0.5 = 4.5, so 270 degrees, and (1, 0, 0.5) gives
  // -30, which wraps to 330. Grey has no hue and returns 0 before the division by high - low.
  const float high = std::max({c[0], c[1], c[2]});
  const float low = std::min({c[0], c[1], c[2]});
  if (high <= low) return 0;
  float h;
  if (high == c[0]) {
    h = (c[1] - c[2]) / (high - low);
  } else if (high == c[1]) {
    h = 2 + (c[2] - c[0]) / (high - low);
  } else {
    h = 4 + (c[0] - c[1]) / (high - low);
  }
  h *= 60;
  return h < 0 ? h + 360 : h;
}

// Takes the shorter way round the circle: 350 and 10 differ by 340, so the distance is 20. Both
// hues must lie within 0 to 360.
float hueDistance(float a, float b) {
  const float d = std::fabs(a - b);
  return std::min(d, 360 - d);
}

// One model with its renderer; the GPU model is released before the renderer.
struct Slot {
  // Members are destroyed in reverse order of declaration, so the renderer has to stay declared
  // first.
  std::unique_ptr<ModelRenderer> renderer;
  std::unique_ptr<GpuModel> gpu;
};

// What one frame placed, for the checks.
struct Placement {
  TargetRect mouthRect{}, nameRect{}, largeNameRect{};
  std::array<TargetRect, editor::kKnobSlots> knobRects{};
  // The knobs' matrix belongs to the whole knob area, not to one cell; projecting a knob with its
  // own cell's rectangle would give wrong pixels.
  Mat4 mouthViewProjection{}, nameViewProjection{}, knobViewProjection{};
  // Holds an entry only for knobs that are shown. Indexing it by slot works because assortedKnobs
  // shows them all.
  std::vector<Mat4> knobTransforms;
  int vowel = 0;
};

// Opens the device and parses the models once for the suite, since both are the same for each
// test. The renderers and uploaded models are made per test by makeSlots, and drawFrame then
// places, draws and reads back one frame.
class EditorModelsFrame : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    gpu_ = std::make_unique<dorv::test::GpuTestDevice>();
    // Compressed textures are asked for first. If no device opens with them, a new test device is
    // tried without the feature, and only a second failure is kept in openError_ for SetUp to
    // report.
    gpu_->requiredFeatures = {WGPUFeatureName_TextureCompressionBC};
    if (!gpu_->open()) {
      gpu_ = std::make_unique<dorv::test::GpuTestDevice>();
      if (!gpu_->open()) openError_ = gpu_->error;
    }
    colours_ = editor::defaultModelColours();
    mouth_ = parsed("mouth");
    knob_ = parsed("knob");
    name_ = parsed("name");
    // Computed once for the mouth and not per vowel, so the camera made from it stays the same in
    // all five vowel frames.
    mouthBounds_ = editor::boundsWithMorphs(mouth_);
    letters_ = name_.findMaterial("Name Letters");
    const auto lettersX = editor::materialRangeX(name_, letters_);
    // Works on the parsed model before makeSlots uploads it, so the uploaded letters carry the
    // colours. The letters' own range in x sets where violet and pink lie, which the hue check at
    // the two ends of the name depends on.
    editor::colourName(name_, letters_, lettersX[0], lettersX[1], colours_.nameViolet,
                       colours_.namePink);
    nameBounds_ = editor::modelBounds(name_);
    cap_ = knob_.findMaterial("Knob Cap");
    pointer_ = knob_.findMaterial("Knob Pointer");
    pointerCentre_ = editor::pointerCentre(knob_, pointer_);
  }
  // Releases the device when the suite ends instead of leaving it to the destruction of static
  // objects at exit.
  static void TearDownTestSuite() { gpu_.reset(); }

  void SetUp() override {
    // A fatal failure here keeps the test's body from running, so nothing uses a device that did
    // not open.
    ASSERT_TRUE(openError_.empty()) << openError_;
    // The device is shared, so errors left by an earlier test are dropped before this one starts.
    // The scope pushed next is the one validationErrors pops.
    gpu_->uncapturedErrors.clear();
    wgpuDevicePushErrorScope(gpu_->device, WGPUErrorFilter_Validation);
  }

  // Call it once, at the end of a test: it pops the scope that SetUp pushed. An empty string means
  // no errors; each uncaptured message is preceded by a line break, so even one without text makes
  // the result non-empty.
  std::string validationErrors() {
    const dorv::test::GpuTestDevice::PoppedError popped = gpu_->popErrorScope();
    EXPECT_TRUE(popped.done);
    std::string all = popped.type == WGPUErrorType_NoError ? "" : popped.message;
    for (const std::string& message : gpu_->uncapturedErrors) all += "\n" + message;
    return all;
  }

  // Three renderers and their uploaded models, drawing into RGBA8UnormSrgb or, with linear
  // output, RGBA16Float.
  std::array<Slot, 3> makeSlots(bool linear) {
    std::array<Slot, 3> slots;
    // The order mouth, knob, name is fixed: drawFrame addresses the slots by these indices.
    const Model* models[3] = {&mouth_, &knob_, &name_};
    // A pipeline can only draw into an attachment of the format it was made for, so this choice
    // must match the colour texture in drawFrame.
    const WGPUTextureFormat format =
        linear ? WGPUTextureFormat_RGBA16Float : WGPUTextureFormat_RGBA8UnormSrgb;
    for (int i = 0; i < 3; ++i) {
      slots[i].renderer =
          std::make_unique<ModelRenderer>(gpu_->device, format, 1, layerOptions(linear));
      uint64_t bytes = 0;
      slots[i].gpu = slots[i].renderer->upload(*models[i], &bytes);
      EXPECT_NE(slots[i].gpu, nullptr) << i;
      EXPECT_GT(bytes, 0u);
    }
    return slots;
  }

  static std::array<KnobInstance, editor::kKnobSlots> assortedKnobs() {
    const dorv::ui::Color accents[] = {dorv::ui::Color::fromHsl(176, 70, 55, 1),
                                       dorv::ui::Color::fromHsl(272, 100, 75, 1),
                                       dorv::ui::Color::fromHsl(28, 95, 60, 1),
                                       dorv::ui::Color::fromHsl(130, 60, 55, 1),
                                       dorv::ui::Color::fromHsl(46, 95, 58, 1),
                                       dorv::ui::Color::fromHsl(330, 90, 68, 1)};
    std::array<KnobInstance, editor::kKnobSlots> knobs;
    for (int i = 0; i < editor::kKnobSlots; ++i) {
      KnobInstance& k = knobs[i];
      // Spreads the knobs evenly from -135 degrees in the first slot to 135 in the last.
      k.angle = -135.0f + 270.0f * float(i) / float(editor::kKnobSlots - 1);
      k.colour = accents[i % 6];
      // The remainders mix the cases: slot 1 is large, slot 2 has its own size of 17, and slot 3
      // has neither but is highlighted. The accents repeat after six slots.
      k.large = i % 3 == 1;
      k.size = i % 3 == 2 ? 17.0f : 0.0f;
      k.highlighted = i % 7 == 3;
      k.shown = true;
    }
    return knobs;
  }

  // Prepares the three models as the model layer does and draws them into a new target.
  Frame drawFrame(std::array<Slot, 3>& slots, int vowel,
                  const std::array<KnobInstance, editor::kKnobSlots>& knobs, Placement& placed,
                  bool linear) {
    // The knob transforms are appended below, so a Placement used for a second frame must start
    // empty.
    placed = {};
    placed.vowel = vowel;
    placed.mouthRect = editor::supersampledRect(editor::modelImageMouthRect(), 1);
    placed.nameRect = editor::supersampledRect(editor::modelImageNameRect(kNameHeight), 1);
    placed.largeNameRect =
        editor::supersampledRect(editor::modelImageLargeNameRect(kNameHeight), 1);
    for (int i = 0; i < editor::kKnobSlots; ++i) {
      placed.knobRects[i] = editor::supersampledRect(editor::modelImageKnobRect(i), 1);
    }
    const TargetRect knobArea = editor::supersampledRect(editor::modelImageKnobArea(), 1);
    WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(gpu_->device, nullptr);

    // The mouth: one vowel at full weight on the first node that shows mesh 0.
    GpuModel& mouth = *slots[0].gpu;
    // Looks for the node and not the mesh because the weights are stored per node:
    // morphRanges[node] and morphRanges[node + 1] bound its part of morphWeights. The model must
    // have a node that shows mesh 0.
    uint32_t node = 0;
    while (node < mouth_.nodes.size() && mouth_.nodes[node].mesh != 0) ++node;
    const uint32_t first = mouth.morphRanges[node];
    const uint32_t count = mouth.morphRanges[node + 1] - first;
    // The same slots draw all the vowels, so without this the previous vowel's weight would stay
    // at 1 and the two shapes would add up.
    std::fill_n(mouth.morphWeights.begin() + first, count, 0.0f);
    if (uint32_t(vowel) < count) mouth.morphWeights[first + vowel] = 1;
    const auto mouthLights = editor::editorLights(colours_, 2.4f, 0.6f);
    dorv::ModelView mouthView = editor::defaultModelView(mouthLights, colours_);
    const editor::ModelCamera mouthCamera =
        editor::mouthCamera(mouthBounds_, placed.mouthRect.aspect());
    // The matrix is also kept in the placement, so that the checks project the vertices with
    // exactly what the renderer was given. The knobs and the name do the same.
    mouthView.viewProjection = placed.mouthViewProjection = mouthCamera.viewProjection;
    mouthView.eye = mouthCamera.eye;
    const std::vector<ModelMaterial> mouthMaterials = editor::mouthMaterials(
        mouth_.materials, mouth_.findMaterial("Mouth Lips"), mouth_.findMaterial("Mouth Inside"),
        mouth_.findMaterial("Mouth Tongue"), colours_);
    const ModelInstance mouthInstance{.model = &mouth, .materials = mouthMaterials};
    slots[0].renderer->prepare(mouthView, {&mouthInstance, 1});
    // Recorded before the colour pass begins, because an encoder accepts no other commands while a
    // render pass is open on it. The same holds for the knobs' and the name's shadows.
    slots[0].renderer->drawShadows(encoder);

    // The knobs, each with its pointer light.
    std::vector<SceneLight> knobLights;
    for (const SceneLight& light : editor::editorLights(colours_, 0.6f, 0.1f)) {
      knobLights.push_back(light);
    }
    // Sized before the loop, so the lists do not move while instances are being made from them.
    std::vector<std::vector<ModelMaterial>> knobMaterials(editor::kKnobSlots);
    std::vector<ModelInstance> knobInstances;
    for (int i = 0; i < editor::kKnobSlots; ++i) {
      // A hidden knob adds no instance, no light and no transform.
      if (!knobs[i].shown) continue;
      const editor::KnobPlacement placement = editor::placeKnob(knobs[i], i, pointerCentre_);
      editor::knobMaterials(knobMaterials[i], knob_.materials, cap_, pointer_, knobs[i],
                            colours_);
      knobInstances.push_back({.model = slots[1].gpu.get(),
                               .transform = placement.transform,
                               .materials = knobMaterials[i]});
      knobLights.push_back(placement.pointerLight);
      placed.knobTransforms.push_back(placement.transform);
    }
    // Made after the loop, when the list holds the pointer lights too and can no longer move in
    // memory by growing.
    dorv::ModelView knobView = editor::defaultModelView(knobLights, colours_);
    const editor::ModelCamera knobCamera = editor::knobCamera();
    knobView.viewProjection = placed.knobViewProjection = knobCamera.viewProjection;
    knobView.eye = knobCamera.eye;
    slots[1].renderer->prepare(knobView, knobInstances);
    slots[1].renderer->drawShadows(encoder);

    // The name.
    const auto nameLights = editor::editorLights(colours_, 1.6f, 0.4f);
    dorv::ModelView nameView = editor::defaultModelView(nameLights, colours_);
    // The camera is fitted to the small name's area and also serves the large one: the renderer is
    // prepared once and drawn twice, with only the viewport changing.
    const editor::ModelCamera nameCamera =
        editor::nameCamera(nameBounds_, placed.nameRect.aspect());
    nameView.viewProjection = placed.nameViewProjection = nameCamera.viewProjection;
    nameView.eye = nameCamera.eye;
    const std::vector<ModelMaterial> nameMaterials = editor::nameMaterials(
        name_.materials, letters_, name_.findMaterial("Name Edge"), colours_);
    const ModelInstance nameInstance{.model = slots[2].gpu.get(), .materials = nameMaterials};
    slots[2].renderer->prepare(nameView, {&nameInstance, 1});
    slots[2].renderer->drawShadows(encoder);

    // One pass: each model in its area, the name also in the large name's area.
    const uint32_t pixelBytes = linear ? 8 : 4;
    WGPUTextureDescriptor colourDesc{};
    colourDesc.usage = WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc;
    colourDesc.size = {kWidth, kHeight, 1};
    colourDesc.format = linear ? WGPUTextureFormat_RGBA16Float : WGPUTextureFormat_RGBA8UnormSrgb;
    colourDesc.mipLevelCount = 1;
    colourDesc.sampleCount = 1;
    colourDesc.dimension = WGPUTextureDimension_2D;
    WGPUTexture colour = wgpuDeviceCreateTexture(gpu_->device, &colourDesc);
    // Copied from the colour texture because the attachments of one pass must agree in size and
    // sample count.
    WGPUTextureDescriptor depthDesc = colourDesc;
    depthDesc.usage = WGPUTextureUsage_RenderAttachment;
    depthDesc.format = WGPUTextureFormat_Depth32Float;
    WGPUTexture depth = wgpuDeviceCreateTexture(gpu_->device, &depthDesc);
    WGPUTextureView colourView = wgpuTextureCreateView(colour, nullptr);
    WGPUTextureView depthView = wgpuTextureCreateView(depth, nullptr);
    WGPURenderPassColorAttachment colourAttachment{};
    colourAttachment.view = colourView;
    // Required for a 2D view. The zero from the initialisation above would name a slice of a 3D
    // texture and fail validation.
    colourAttachment.depthSlice = WGPU_DEPTH_SLICE_UNDEFINED;
    colourAttachment.loadOp = WGPULoadOp_Clear;
    colourAttachment.storeOp = WGPUStoreOp_Store;
    colourAttachment.clearValue = {0, 0, 0, 0};
    WGPURenderPassDepthStencilAttachment depthAttachment{};
    depthAttachment.view = depthView;
    depthAttachment.depthLoadOp = WGPULoadOp_Clear;
    depthAttachment.depthStoreOp = WGPUStoreOp_Discard;
    // Zero is the far end of a reversed depth range, where nearer surfaces have greater depth.
    depthAttachment.depthClearValue = 0;
    WGPURenderPassDescriptor passDesc{};
    passDesc.colorAttachmentCount = 1;
    passDesc.colorAttachments = &colourAttachment;
    passDesc.depthStencilAttachment = &depthAttachment;
    WGPURenderPassEncoder pass = wgpuCommandEncoderBeginRenderPass(encoder, &passDesc);
    // The knobs are drawn in one go over their whole area, as one camera sees all the cells,
    // whereas each name area gets a draw of its own.
    const std::pair<ModelRenderer*, TargetRect> draws[] = {
        {slots[0].renderer.get(), placed.mouthRect},
        {slots[1].renderer.get(), knobArea},
        {slots[2].renderer.get(), placed.nameRect},
        {slots[2].renderer.get(), placed.largeNameRect}};
    for (const auto& [renderer, rect] : draws) {
      wgpuRenderPassEncoderSetViewport(pass, float(rect.x), float(rect.y), float(rect.width),
                                       float(rect.height), 0, 1);
      // The viewport places the picture; the scissor keeps a model from colouring pixels outside
      // its area, which the coverage boxes would pick up.
      wgpuRenderPassEncoderSetScissorRect(pass, rect.x, rect.y, rect.width, rect.height);
      renderer->draw(pass);
    }
    // The copy below can only be recorded once the pass has ended.
    wgpuRenderPassEncoderEnd(pass);

    // Copies from a texture to a buffer need rows aligned to 256 bytes. A row of 720 RGBA8 texels
    // takes 2880 bytes and is padded to 3072; in RGBA16Float it takes 5760 and is padded to 5888.
    const uint32_t rowBytes = (kWidth * pixelBytes + 255) / 256 * 256;
    WGPUBufferDescriptor readbackDesc{};
    readbackDesc.usage = WGPUBufferUsage_CopyDst | WGPUBufferUsage_MapRead;
    readbackDesc.size = uint64_t{rowBytes} * kHeight;
    WGPUBuffer readback = wgpuDeviceCreateBuffer(gpu_->device, &readbackDesc);
    WGPUTexelCopyTextureInfo source{};
    source.texture = colour;
    WGPUTexelCopyBufferInfo destination{};
    destination.buffer = readback;
    destination.layout.bytesPerRow = rowBytes;
    destination.layout.rowsPerImage = kHeight;
    const WGPUExtent3D extent{kWidth, kHeight, 1};
    wgpuCommandEncoderCopyTextureToBuffer(encoder, &source, &destination, &extent);
    WGPUCommandBuffer commands = wgpuCommandEncoderFinish(encoder, nullptr);
    wgpuQueueSubmit(gpu_->queue, 1, &commands);

    Frame frame;
    frame.width = kWidth;
    frame.height = kHeight;
    frame.linear = linear;
    std::vector<uint8_t> padded;
    EXPECT_TRUE(gpu_->readBuffer(readback, readbackDesc.size, padded)) << gpu_->error;
    // After a failed read-back the frame keeps no bytes, and the size check in the test stops it
    // there.
    if (padded.size() >= readbackDesc.size) {
      frame.bytes.resize(size_t{kWidth} * kHeight * pixelBytes);
      for (uint32_t y = 0; y < kHeight; ++y) {
        // Drops the padding at the end of each row, as Frame::at counts on rows that follow each
        // other directly.
        std::memcpy(&frame.bytes[size_t{y} * kWidth * pixelBytes], &padded[size_t{y} * rowBytes],
                    kWidth * pixelBytes);
      }
    }
    wgpuCommandBufferRelease(commands);
    wgpuRenderPassEncoderRelease(pass);
    wgpuCommandEncoderRelease(encoder);
    wgpuBufferRelease(readback);
    wgpuTextureViewRelease(depthView);
    wgpuTextureViewRelease(colourView);
    wgpuTextureRelease(depth);
    wgpuTextureRelease(colour);
    return frame;
  }

  // For RGBA8 frames only: the bytes are handed over as they are, at four to a pixel.
  static void save(const std::string& name, const Frame& frame) {
    dorv::test::CapturedFrame captured;
    captured.width = frame.width;
    captured.height = frame.height;
    captured.pixels = frame.bytes;
    EXPECT_TRUE(dorv::test::saveCapture(name, captured));
  }

  // Comparing all four sides catches a shifted, scaled or cut-off model. The 2 pixels allow for
  // rasterised pixel centres lying slightly inside the exact projected edges. The fatal check on
  // an empty box leaves only this function, so the calling test goes on.
  static void expectBoxesMatch(const PixelBox& covered, const PixelBox& projected,
                               const char* what) {
    SCOPED_TRACE(what);
    ASSERT_FALSE(covered.empty());
    EXPECT_NEAR(covered.x0, projected.x0, 2);
    EXPECT_NEAR(covered.y0, projected.y0, 2);
    EXPECT_NEAR(covered.x1, projected.x1, 2);
    EXPECT_NEAR(covered.y1, projected.y1, 2);
  }

  static std::unique_ptr<dorv::test::GpuTestDevice> gpu_;
  static std::string openError_;
  static editor::ModelColours colours_;
  static Model mouth_, knob_, name_;
  static Box mouthBounds_, nameBounds_;
  static int letters_, cap_, pointer_;
  static Vec3 pointerCentre_;
};

std::unique_ptr<dorv::test::GpuTestDevice> EditorModelsFrame::gpu_;
std::string EditorModelsFrame::openError_;
editor::ModelColours EditorModelsFrame::colours_;
Model EditorModelsFrame::mouth_, EditorModelsFrame::knob_, EditorModelsFrame::name_;
Box EditorModelsFrame::mouthBounds_, EditorModelsFrame::nameBounds_;
int EditorModelsFrame::letters_ = -1;
int EditorModelsFrame::cap_ = -1;
int EditorModelsFrame::pointer_ = -1;
Vec3 EditorModelsFrame::pointerCentre_;

// The position is the vowel number given to drawFrame, and so the place of its weight among the
// mouth's morph weights.
constexpr const char* kVowels[] = {"A", "E", "I", "O", "U"};

// Draws one frame per vowel with the same slots and knobs. The mouth is checked in each frame, the
// knobs and the name only in the first, and the sizes of the openings are compared after the loop.
TEST_F(EditorModelsFrame, EachVowelKnobsAndNameInTheirAreas) {
  std::array<Slot, 3> slots = makeSlots(false);
  for (const Slot& slot : slots) ASSERT_NE(slot.gpu, nullptr);
  const auto knobs = assortedKnobs();
  std::array<int, 5> dark{};
  for (int vowel = 0; vowel < 5; ++vowel) {
    SCOPED_TRACE(kVowels[vowel]);
    Placement placed;
    const Frame frame = drawFrame(slots, vowel, knobs, placed, false);
    ASSERT_EQ(frame.bytes.size(), size_t{kWidth} * kHeight * 4);
    save(std::string("editor-models-") + kVowels[vowel], frame);

    // The mouth covers the box of its posed vertices.
    const std::vector<Vec3> vertices = mouthVertices(mouth_, vowel);
    const PixelBox mouthBox = projectedBox(vertices, placed.mouthViewProjection, placed.mouthRect);
    expectBoxesMatch(coveredBox(frame, placed.mouthRect), mouthBox, "mouth");

    // The dark opening: pixels inside the mouth's box that are uncovered or nearly black.
    int opening = 0;
    for (int y = int(mouthBox.y0); y < int(mouthBox.y1); ++y) {
      for (int x = int(mouthBox.x0); x < int(mouthBox.x1); ++x) {
        const auto c = frame.at(x, y);
        // A gap in the mouth shows the cleared background, so uncovered pixels count as well. That
        // includes the corners of the box outside the lips, which is why the count is only
        // compared between vowels. Nearly black means no channel byte above 25, as 25 / 255 is
        // 0.098.
        if (c[3] == 0 || std::max({c[0], c[1], c[2]}) < 0.1f) ++opening;
      }
    }
    dark[vowel] = opening;

    // No lips pixel is black: the pixels under the lips' triangles that face the camera.
    const int lips = mouth_.findMaterial("Mouth Lips");
    int lipsSeen = 0;
    for (const Model::Primitive& primitive : mouth_.primitives) {
      if (primitive.material != lips) continue;
      for (uint32_t i = 0; i < primitive.indexCount; i += 3) {
        Vec3 corners[3];
        float px[3], py[3];
        bool visible = true;
        for (int c = 0; c < 3; ++c) {
          // The indices count from the model's first vertex, so the primitive's firstVertex is not
          // added.
          const uint32_t index = mouth_.indices[primitive.firstIndex + i + c];
          corners[c] = vertices[index];
          visible &=
              toPixel(placed.mouthViewProjection, placed.mouthRect, corners[c], px[c], py[c]);
        }
        // Counter-clockwise on the screen (y down: negative area) and not tiny.
        const float area = (px[1] - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (py[1] - py[0]);
        // The cross product is twice the signed area, so the limit of -6 asks for more than 3
        // pixels. Corners at (0, 0), (4, 0) and (0, -4) give -16 and are kept; the same corners in
        // the opposite order give +16 and are skipped as facing away.
        if (!visible || area > -6) continue;
        const float cx = (px[0] + px[1] + px[2]) / 3;
        const float cy = (py[0] + py[1] + py[2]) / 3;
        const auto c = frame.at(uint32_t(cx), uint32_t(cy));
        if (c[3] == 0) continue;
        ++lipsSeen;
        EXPECT_GT(std::max({c[0], c[1], c[2]}), 0.05f) << cx << "," << cy;
      }
    }
    // Without a minimum, the check for black would also pass if all the triangles had been
    // skipped.
    EXPECT_GT(lipsSeen, 20);

    if (vowel > 0) continue;  // the knobs and the name are the same in every frame
    // Each knob covers the box of its vertices, in its own cell; its pointer outshines its cap.
    const TargetRect area = editor::supersampledRect(editor::modelImageKnobArea(), 1);
    for (int i = 0; i < editor::kKnobSlots; ++i) {
      SCOPED_TRACE(i);
      const Mat4& transform = placed.knobTransforms[i];
      // Projected over the whole knob area but compared with the pixels covered in the knob's own
      // cell, so a knob that reaches out of its cell fails.
      const PixelBox box = projectedBox(transformed(knob_, transform), placed.knobViewProjection,
                                        area);
      expectBoxesMatch(coveredBox(frame, placed.knobRects[i]), box, "knob");
      float x, y;
      const Vec3 pointerTop = {pointerCentre_[0], pointerCentre_[1], pointerCentre_[2] - 0.09f};
      const Vec4 top = transformPoint(transform, pointerTop);
      ASSERT_TRUE(toPixel(placed.knobViewProjection, area, {top[0], top[1], top[2]}, x, y));
      // Read at once, because x and y are used again for the cap's point below.
      const auto pointerPixel = frame.at(uint32_t(x), uint32_t(y));
      // The cap's highest point on the opposite side of the centre.
      Vec3 capTop = {0, 0, -1e9f};
      for (const Model::Primitive& primitive : knob_.primitives) {
        if (primitive.material != cap_) continue;
        for (uint32_t k = 0; k < primitive.vertexCount; ++k) {
          const float* p = knob_.vertices[primitive.firstVertex + k].position;
          // Adding the pointer's centre measures the distance to its mirror image through the
          // knob's axis. With a centre at (0, 0.6), a vertex at (0, -0.6) has distance 0, and the
          // limit of 0.04 accepts those within 0.2 of it.
          const float dx = p[0] + pointerCentre_[0];
          const float dy = p[1] + pointerCentre_[1];
          if (dx * dx + dy * dy < 0.04f && p[2] > capTop[2]) capTop = {p[0], p[1], p[2]};
        }
      }
      const Vec4 cap = transformPoint(transform, capTop);
      ASSERT_TRUE(toPixel(placed.knobViewProjection, area, {cap[0], cap[1], cap[2]}, x, y));
      const auto capPixel = frame.at(uint32_t(x), uint32_t(y));
      // Both points belong to the same knob in the same frame, so the comparison does not depend
      // on its accent alone but on how cap and pointer differ.
      EXPECT_GT(luminance(pointerPixel), luminance(capPixel));
      EXPECT_GT(std::max({capPixel[0], capPixel[1], capPixel[2]}), 0.05f);  // not black
      EXPECT_GT(std::max({pointerPixel[0], pointerPixel[1], pointerPixel[2]}), 0.05f);
    }

    // The name in both its areas; its letters run from violet to pink.
    for (const TargetRect& rect : {placed.nameRect, placed.largeNameRect}) {
      expectBoxesMatch(coveredBox(frame, rect),
                       projectedBox(transformed(name_, dorv::kIdentity4), placed.nameViewProjection,
                                    rect),
                       "name");
    }
    // Only the letters' vertices are projected, so the bands start at the letters and not at the
    // edge around them. The large area is used because it gives more pixels to add up.
    const PixelBox letters = projectedBox(transformed(name_, dorv::kIdentity4, letters_),
                                          placed.nameViewProjection, placed.largeNameRect);
    // Adds up the covered pixels between two x positions over the letters' height. The sum is not
    // divided by the count, because hue ignores scale. The minimum count keeps an almost empty
    // band from deciding the hue.
    auto bandColour = [&](float from, float to) {
      std::array<float, 4> sum{};
      int count = 0;
      for (int y = int(letters.y0); y < int(letters.y1); ++y) {
        for (int x = int(from); x < int(to); ++x) {
          const auto c = frame.at(x, y);
          if (c[3] == 0) continue;
          EXPECT_GT(std::max({c[0], c[1], c[2]}), 0.05f) << x << "," << y;  // not black
          for (int k = 0; k < 3; ++k) sum[k] += c[k];
          ++count;
        }
      }
      EXPECT_GT(count, 20);
      return sum;
    };
    // Each band takes 12 % of the letters' width, so 60 pixels of 500, to stay near the pure end
    // colours of the gradient.
    const float band = (letters.x1 - letters.x0) * 0.12f;
    const float violet = 271.9f, pink = 331.9f;
    const float leftHue = hue(bandColour(letters.x0, letters.x0 + band));
    const float rightHue = hue(bandColour(letters.x1 - band, letters.x1));
    // Lighting shifts the hue, so only the nearer of the two colours is asked for. A left end at
    // 280 lies 8.1 from violet and 51.9 from pink and passes; the boundary between them is at
    // 301.9.
    EXPECT_LT(hueDistance(leftHue, violet), hueDistance(leftHue, pink)) << leftHue;
    EXPECT_LT(hueDistance(rightHue, pink), hueDistance(rightHue, violet)) << rightHue;
  }
  // An open A has to show more dark pixels than an I, which proves that the weights change the
  // drawn shape.
  EXPECT_GT(dark[0], dark[2]) << "A " << dark[0] << ", I " << dark[2];
  EXPECT_EQ(validationErrors(), "");
}

// An 8-bit target cannot hold a NaN or an infinity, so only the half-float output can reveal one
// coming from the shading.
TEST_F(EditorModelsFrame, LinearOutputIsFiniteEverywhere) {
  std::array<Slot, 3> slots = makeSlots(true);
  for (const Slot& slot : slots) ASSERT_NE(slot.gpu, nullptr);
  Placement placed;
  const Frame frame = drawFrame(slots, 0, assortedKnobs(), placed, true);
  ASSERT_EQ(frame.bytes.size(), size_t{kWidth} * kHeight * 8);
  int covered = 0;
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) {
      const auto c = frame.at(x, y);
      // A NaN alpha fails this comparison, so such a pixel is not skipped and reaches the check
      // below.
      if (c[3] <= 0) continue;
      ++covered;
      for (int k = 0; k < 4; ++k) ASSERT_TRUE(std::isfinite(c[k])) << x << "," << y;
    }
  }
  // About 6 % of the 794880 pixels, so that the test cannot pass on a nearly empty picture.
  EXPECT_GT(covered, 50000);
  EXPECT_EQ(validationErrors(), "");
}

} // namespace
