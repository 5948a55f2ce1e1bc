// The model layer on the software Vulkan driver: compiling only the needed variants, skipping
// unchanged frames, the theme's name colours, a missing model, a failed upload of the name, the
// canvas preview, device loss, and the shrunk picture against the CPU projection of the models.
#include "editor/scene/ModelLayer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "CapturePng.h"
#include "GpuTestDevice.h"
#include "ProjectedBoxes.h"
#include "dorv/gpu/UiCanvasRenderer.h"
#include "dorv/log/Log.h"
#include "dorv/model/ModelReader.h"
#include "editor/scene/EmbeddedModels.h"
#include "editor/scene/ShadingVariants.h"

namespace {

using namespace projected_boxes;
using editor::KnobInstance;
using editor::ModelLayer;
using editor::TargetRect;

using Knobs = std::array<KnobInstance, editor::kKnobSlots>;
// All the weight is on the third of the five shapes, the same shape that the projection test picks
// as index 2.
constexpr std::array<float, 5> kVowelI = {0, 0, 1, 0, 0};

// A parse failure is recorded but does not stop the test: the caller gets an empty model and goes
// on. ASSERT_TRUE can't be used here because it needs a function that returns void.
dorv::Model shipped(const char* name) {
  std::optional<dorv::Model> model = dorv::parseModel(editor::embeddedModel(name));
  EXPECT_TRUE(model) << name;
  return model ? std::move(*model) : dorv::Model{};
}

// Gives the slots different states, so that one picture covers several cases. Slot 4 is large with
// the first accent, slot 5 has an explicit size of 17 with the second, and slot 6 is plain with
// the third and is the highlighted one.
Knobs assortedKnobs() {
  const dorv::ui::Color accents[] = {dorv::ui::Color::fromHsl(176, 70, 55, 1),
                                     dorv::ui::Color::fromHsl(272, 100, 75, 1),
                                     dorv::ui::Color::fromHsl(28, 95, 60, 1),
                                     dorv::ui::Color::fromHsl(330, 90, 68, 1)};
  Knobs knobs;
  for (int i = 0; i < editor::kKnobSlots; ++i) {
    KnobInstance& k = knobs[i];
    // Spreads the angles evenly over the dial's travel: the first slot gets -135, the last 135.
    // The division needs at least two slots.
    k.angle = -135.0f + 270.0f * float(i) / float(editor::kKnobSlots - 1);
    k.colour = accents[i % 4];
    k.large = i % 3 == 1;
    k.size = i % 3 == 2 ? 17.0f : 0.0f;
    k.highlighted = i == 6;
    k.shown = true;
  }
  return knobs;
}

// Log lines caught while the fixture lives.
struct CaughtLog {
  std::vector<std::string> lines;
  CaughtLog() {
    // The sink holds a pointer to this object, so the object must stay where it was built for as
    // long as the sink is set.
    dorv::logConfig().setSink(
        [this](dorv::LogLevel, std::string_view text) { lines.emplace_back(text); });
  }
  // Takes the sink away before the lines are destroyed; otherwise the next log line would be
  // written into a dead vector.
  ~CaughtLog() { dorv::logConfig().setSink({}); }
  bool has(const std::string& pattern) const {
    const std::regex re(pattern);
    for (const std::string& line : lines) {
      // The whole line has to match, not a part of it, so a pattern for a line with a varying end
      // needs something like .+ there.
      if (std::regex_match(line, re)) return true;
    }
    return false;
  }
};

// A copy of the layer's picture in CPU memory. It stays empty when there was nothing to read, so
// tests check the pixels before they rely on counts.
struct Picture {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;  // RGBA8 rows, tightly packed
  // There is no bounds check: x and y must lie inside the picture, which the loops below ensure by
  // stopping at width and height.
  uint8_t alpha(uint32_t x, uint32_t y) const { return pixels[(size_t{y} * width + x) * 4 + 3]; }
  // The box of the covered pixels (pixel centres) inside a rectangle of picture pixels.
  PixelBox covered(float x, float y, float w, float h) const {
    PixelBox box;
    // Both edges are cut down to whole pixels, so y 10.7 with height 5 covers rows 10 to 14. The
    // rectangle must not start below zero, as the conversion to unsigned has no defined result for
    // that.
    for (uint32_t py = uint32_t(y); py < uint32_t(y + h) && py < height; ++py) {
      for (uint32_t px = uint32_t(x); px < uint32_t(x + w) && px < width; ++px) {
        if (alpha(px, py) > 0) box.add(px + 0.5f, py + 0.5f);
      }
    }
    return box;
  }
  // Counts every pixel with any alpha at all, however faint, so a result of 0 means that nothing
  // was drawn in the area.
  int coveredCount(const editor::AreaRect& a) const {
    int n = 0;
    for (uint32_t py = uint32_t(a.y); py < uint32_t(a.y + a.height) && py < height; ++py) {
      for (uint32_t px = uint32_t(a.x); px < uint32_t(a.x + a.width) && px < width; ++px) {
        n += alpha(px, py) > 0;
      }
    }
    return n;
  }
};

// Runs the model layer on one device that is opened once for the whole suite. The device, the
// theme, the ready flag and one finished layer are static and outlive a single test; SetUp resets
// the errors and the theme between tests. A test that damages its layer or checks its first start
// makes its own with makeLayer, the others take sharedLayer.
class ModelLayerGpu : public ::testing::Test {
protected:
  // Asks first for a device with BC texture compression and, if that can't be opened, for a plain
  // one from a fresh object. Only when both fail is openError_ set.
  static void SetUpTestSuite() {
    gpu_ = std::make_unique<dorv::test::GpuTestDevice>();
    gpu_->requiredFeatures = {WGPUFeatureName_TextureCompressionBC};
    if (!gpu_->open()) {
      gpu_ = std::make_unique<dorv::test::GpuTestDevice>();
      if (!gpu_->open()) openError_ = gpu_->error;
    }
  }
  // The layer goes before the device, because its GPU objects were created from that device.
  static void TearDownTestSuite() {
    shared_.reset();
    gpu_.reset();
  }

  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test touches a device that
    // did not open.
    ASSERT_TRUE(openError_.empty()) << openError_;
    gpu_->uncapturedErrors.clear();
    theme_ = {};
  }

  // Joins the messages one per line. Tests compare the result with an empty string, so a failure
  // prints the messages themselves.
  std::string errors() const {
    std::string all;
    for (const std::string& message : gpu_->uncapturedErrors) all += message + "\n";
    return all;
  }

  // The theme is handed over as a function that reads theme_ at each call, so a test can change
  // theme_ between two draws and the layer sees the new values.
  static std::unique_ptr<ModelLayer> makeLayer(ModelLayer::ModelSource models = {}) {
    return std::make_unique<ModelLayer>([] { return theme_; }, std::move(models));
  }

  // One ready layer for the tests that leave it whole (compiling is the slow part).
  ModelLayer& sharedLayer() {
    // Built by the first test that asks for it, so it works in any test order and when a single
    // test is run alone.
    if (!shared_) {
      shared_ = makeLayer();
      EXPECT_TRUE(initialize(*shared_));
    }
    return *shared_;
  }

  // Initialises the layer and waits until it has called back; later calls (a dropped model)
  // count too.
  static bool initialize(ModelLayer& layer) {
    // Cleared before the call, or the wait below would end at once on the flag left by an earlier
    // layer.
    readyCalls_ = 0;
    ready_ = false;
    // The callback writes static members rather than locals because the layer may call it again
    // long after this function has returned, as it does when the name is dropped.
    layer.initialize(gpu_->device, [] {
      ready_ = true;
      ++readyCalls_;
    });
    return gpu_->waitFor(ready_);
  }

  // Draws one frame and submits it.
  void draw(ModelLayer& layer, const std::array<float, 5>& weights, const Knobs& knobs,
            float ratio, dorv::UiCanvasRenderer* canvas = nullptr) {
    // The commands are submitted even when the layer skipped its passes. Releasing the handles
    // straight afterwards is fine, since WebGPU keeps submitted work alive by itself.
    WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(gpu_->device, nullptr);
    layer.draw(encoder, weights, knobs, ratio, canvas);
    WGPUCommandBuffer commands = wgpuCommandEncoderFinish(encoder, nullptr);
    wgpuQueueSubmit(gpu_->queue, 1, &commands);
    wgpuCommandBufferRelease(commands);
    wgpuCommandEncoderRelease(encoder);
  }

  // Copies the picture into a mappable buffer and waits for it. Call it after draw has submitted
  // its commands; without a picture it returns an empty one.
  Picture readPicture(const ModelLayer& layer) {
    Picture out;
    const editor::PictureSize size = layer.pictureSizeNow();
    if (!layer.picture() || size.empty()) return out;
    out.width = uint32_t(size.width);
    out.height = uint32_t(size.height);
    // WebGPU wants the rows of a texture-to-buffer copy to start at multiples of 256 bytes. A
    // width of 360 needs 1440 bytes a row and is rounded up to 1536.
    const uint32_t rowBytes = (out.width * 4 + 255) / 256 * 256;
    WGPUBufferDescriptor desc{};
    desc.usage = WGPUBufferUsage_CopyDst | WGPUBufferUsage_MapRead;
    desc.size = uint64_t{rowBytes} * out.height;
    WGPUBuffer buffer = wgpuDeviceCreateBuffer(gpu_->device, &desc);
    WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(gpu_->device, nullptr);
    WGPUTexelCopyTextureInfo source{};
    source.texture = layer.picture();
    WGPUTexelCopyBufferInfo destination{};
    destination.buffer = buffer;
    destination.layout.bytesPerRow = rowBytes;
    destination.layout.rowsPerImage = out.height;
    const WGPUExtent3D extent{out.width, out.height, 1};
    wgpuCommandEncoderCopyTextureToBuffer(encoder, &source, &destination, &extent);
    WGPUCommandBuffer commands = wgpuCommandEncoderFinish(encoder, nullptr);
    wgpuQueueSubmit(gpu_->queue, 1, &commands);
    std::vector<uint8_t> padded;
    EXPECT_TRUE(gpu_->readBuffer(buffer, desc.size, padded)) << gpu_->error;
    // After a failed or short read the pixels stay empty, which the callers' checks on an empty
    // picture catch.
    if (padded.size() >= desc.size) {
      out.pixels.resize(size_t{out.width} * out.height * 4);
      for (uint32_t y = 0; y < out.height; ++y) {
        // Drops the padding: at width 360, row 1 is read from byte 1536 and written to byte 1440.
        std::memcpy(&out.pixels[size_t{y} * out.width * 4], &padded[size_t{y} * rowBytes],
                    out.width * 4);
      }
    }
    wgpuCommandBufferRelease(commands);
    wgpuCommandEncoderRelease(encoder);
    wgpuBufferRelease(buffer);
    return out;
  }

  static void save(const std::string& name, const Picture& picture) {
    dorv::test::CapturedFrame frame;
    frame.width = picture.width;
    frame.height = picture.height;
    frame.pixels = picture.pixels;
    EXPECT_TRUE(dorv::test::saveCapture(name, frame));
  }

  static std::unique_ptr<dorv::test::GpuTestDevice> gpu_;
  // Empty means that a device was opened.
  static std::string openError_;
  static std::unique_ptr<ModelLayer> shared_;
  // Static so that the function made in makeLayer can read it without capturing a fixture, which
  // lives for one test while the shared layer lives for many.
  static editor::ModelTheme theme_;
  // Counts the callbacks since the last initialize, so tests compare it with a value taken before
  // the step they check.
  static int readyCalls_;
  static bool ready_;
};

std::unique_ptr<dorv::test::GpuTestDevice> ModelLayerGpu::gpu_;
std::string ModelLayerGpu::openError_;
std::unique_ptr<ModelLayer> ModelLayerGpu::shared_;
editor::ModelTheme ModelLayerGpu::theme_;
int ModelLayerGpu::readyCalls_ = 0;
bool ModelLayerGpu::ready_ = false;

TEST_F(ModelLayerGpu, CompilesOnlyTheNeededVariantsThenUploadsEveryModel) {
  CaughtLog log;
  auto layer = makeLayer();
  bool ready = false;
  layer->initialize(gpu_->device, [&] { ready = true; });
  // Has to be checked before the wait, while the pipelines are still being compiled.
  EXPECT_TRUE(layer->compiling());  // the scene is busy
  EXPECT_FALSE(layer->mouthReady() || layer->knobReady() || layer->nameReady());
  ASSERT_TRUE(gpu_->waitFor(ready));
  EXPECT_FALSE(layer->compiling());
  EXPECT_TRUE(layer->mouthReady());
  EXPECT_TRUE(layer->knobReady());
  EXPECT_TRUE(layer->nameReady());
  EXPECT_GT(layer->counters().uploadedBytes, 0u);
  // The expected number is worked out from the models themselves, so it follows when a shipped
  // model changes its materials.
  size_t needed = 0;
  for (const char* name : {"mouth", "knob", "name"}) {
    needed += editor::neededVariants(shipped(name)).count();
  }
  EXPECT_EQ(layer->counters().pipelinesCreated, needed);
  // Guards the test itself: a sum under 24 over three models means that at least one of them needs
  // fewer than 8 variants.
  EXPECT_LT(needed, 3u * 8u);
  EXPECT_TRUE(log.has(R"(Plimb editor: the 3D models' pipelines compiled in \d+ ms)"));
  EXPECT_EQ(errors(), "");
}

TEST_F(ModelLayerGpu, EqualInputsSkipTheModelPassesAndOneTurnedKnobDrawsAgain) {
  ModelLayer* layer = &sharedLayer();
  Knobs knobs = assortedKnobs();
  // The shared layer may still hold another test's picture, so this first draw sets a known state
  // before the counter is read.
  draw(*layer, kVowelI, knobs, 1);
  const uint64_t passes = layer->counters().modelPasses;
  draw(*layer, kVowelI, knobs, 1);
  EXPECT_EQ(layer->counters().modelPasses, passes);
  knobs[4].angle += 10;
  draw(*layer, kVowelI, knobs, 1);
  EXPECT_EQ(layer->counters().modelPasses, passes + 1);
  // A picture of no pixels draws nothing.
  knobs[4].angle += 10;
  // The knob was turned once more before this draw, so equal inputs can't be the reason for the
  // skipped pass; the tiny ratio is.
  draw(*layer, kVowelI, knobs, 0.001f);
  EXPECT_EQ(layer->counters().modelPasses, passes + 1);
  EXPECT_EQ(errors(), "");
}

TEST_F(ModelLayerGpu, ThemeChangingOnlyThePinkRecoloursAndUploadsTheName) {
  ModelLayer* layer = &sharedLayer();
  const Knobs knobs = assortedKnobs();
  draw(*layer, kVowelI, knobs, 1);
  const uint64_t recolours = layer->counters().nameRecolours;
  const uint64_t bytes = layer->counters().uploadedBytes;
  const uint64_t passes = layer->counters().modelPasses;
  theme_.colours.namePink = dorv::ui::Color::fromHsl(120, 90, 50, 1);
  // The colour and the generation change together here, and the next draw must recolour the name
  // once.
  ++theme_.generation;
  draw(*layer, kVowelI, knobs, 1);
  EXPECT_EQ(layer->counters().nameRecolours, recolours + 1);
  EXPECT_GT(layer->counters().uploadedBytes, bytes);
  EXPECT_EQ(layer->counters().modelPasses, passes + 1);  // drawn in the same frame
  EXPECT_TRUE(layer->nameReady());
  // Another colour alone draws again without recolouring the name.
  theme_.colours.knobCap.r *= 0.5f;
  // The generation is left as it was, so the pass counted below shows that a changed colour is
  // enough for a new picture.
  draw(*layer, kVowelI, knobs, 1);
  EXPECT_EQ(layer->counters().nameRecolours, recolours + 1);
  EXPECT_EQ(layer->counters().modelPasses, passes + 2);
  EXPECT_EQ(errors(), "");
}

TEST_F(ModelLayerGpu, WithoutTheKnobModelTheMouthAndNameStillDraw) {
  CaughtLog log;
  // An empty span stands for a model that can't be read; the other names go to the embedded data
  // as usual.
  auto layer = makeLayer([](std::string_view name) {
    return name == "knob" ? std::span<const uint8_t>{} : editor::embeddedModel(name);
  });
  // Already logged before initialize is called, so the models are read when the layer is
  // constructed.
  EXPECT_TRUE(log.has("Plimb editor: the knob model: .+"));
  ASSERT_TRUE(initialize(*layer));
  EXPECT_TRUE(layer->mouthReady());
  EXPECT_FALSE(layer->knobReady());
  EXPECT_TRUE(layer->nameReady());
  draw(*layer, kVowelI, assortedKnobs(), 1);
  const Picture picture = readPicture(*layer);
  ASSERT_FALSE(picture.pixels.empty());
  EXPECT_GT(picture.coveredCount(editor::modelImageMouthRect()), 100);
  EXPECT_GT(picture.coveredCount(editor::modelImageNameRect(theme_.nameHeight)), 100);
  // The knobs passed to draw are all marked as shown, so an empty area comes from the missing
  // model and not from hidden knobs.
  EXPECT_EQ(picture.coveredCount(editor::modelImageKnobArea()), 0);
  EXPECT_EQ(errors(), "");
}

TEST_F(ModelLayerGpu, AFailedNameUploadLeavesTheNameOutAndTellsTheScene) {
  CaughtLog log;
  // A layer of its own, because the name stays lost after the failure and would be missing from
  // the tests that share one.
  auto layer = makeLayer();
  ASSERT_TRUE(initialize(*layer));
  const Knobs knobs = assortedKnobs();
  draw(*layer, kVowelI, knobs, 1);
  ASSERT_TRUE(layer->nameReady());
  const int calls = readyCalls_;
  // Set before the theme changes, since it is the recolouring in the next draw that uploads the
  // name again.
  layer->failNextNameUpload();
  theme_.colours.namePink = dorv::ui::Color::fromHsl(120, 90, 50, 1);
  ++theme_.generation;
  draw(*layer, kVowelI, knobs, 1);
  EXPECT_FALSE(layer->nameReady());
  // The layer reports the dropped name through the same callback that told the scene it was ready,
  // hence exactly one call more.
  EXPECT_EQ(readyCalls_, calls + 1);
  EXPECT_TRUE(log.has("Plimb editor: the device can't hold the name model"));
  Picture picture = readPicture(*layer);
  ASSERT_FALSE(picture.pixels.empty());
  EXPECT_EQ(picture.coveredCount(editor::modelImageNameRect(theme_.nameHeight)), 0);
  EXPECT_GT(picture.coveredCount(editor::modelImageMouthRect()), 100);
  // Later frames leave it out too, and the scene is not told again.
  ++theme_.generation;
  // The other mouth weights force a new picture, so the check below does not just look at the old
  // one again.
  draw(*layer, {1, 0, 0, 0, 0}, knobs, 1);
  picture = readPicture(*layer);
  EXPECT_EQ(picture.coveredCount(editor::modelImageLargeNameRect(theme_.nameHeight)), 0);
  EXPECT_EQ(readyCalls_, calls + 1);
  EXPECT_EQ(errors(), "");
}

TEST_F(ModelLayerGpu, PictureIsThePreviewBoundOnlyWhenRendererOrSizeChanges) {
  ModelLayer* layer = &sharedLayer();
  WGPUDevice device = gpu_->device;
  const auto factory = [device](const WGPURenderPipelineDescriptor& desc) {
    return wgpuDeviceCreateRenderPipeline(device, &desc);
  };
  dorv::UiCanvasRenderer first(device, WGPUTextureFormat_RGBA8UnormSrgb, factory, false);
  dorv::UiCanvasRenderer second(device, WGPUTextureFormat_RGBA8UnormSrgb, factory, false);
  Knobs knobs = assortedKnobs();
  // Binds the picture to the first renderer; the generation read next is the mark for the
  // following draws.
  draw(*layer, kVowelI, knobs, 1, &first);
  const uint64_t bound = first.generation();
  knobs[0].angle = 40;
  // The turned knob changes the contents but not the size, so the renderer can keep its binding
  // and its generation stands still.
  draw(*layer, kVowelI, knobs, 1, &first);
  EXPECT_EQ(first.generation(), bound);
  draw(*layer, kVowelI, knobs, 1.5f, &first);
  EXPECT_GT(first.generation(), bound);
  // The size is 1.5 times 240 by 368.
  EXPECT_EQ(layer->pictureSizeNow(), (editor::PictureSize{360, 552}));
  const uint64_t secondBefore = second.generation();
  // Knobs, weights and ratio equal the last draw's; only the renderer is new, and it must still be
  // given the picture.
  draw(*layer, kVowelI, knobs, 1.5f, &second);
  EXPECT_GT(second.generation(), secondBefore);
  EXPECT_EQ(errors(), "");
}

TEST_F(ModelLayerGpu, DeviceLossBringsTheModelsBackWithoutReadingThemAgain) {
  ModelLayer* layer = &sharedLayer();
  draw(*layer, kVowelI, assortedKnobs(), 1);
  const uint64_t read = layer->counters().modelsRead;
  // Release stands in for the loss here: the device itself stays open and is used again by
  // initialize. The shared layer has to end up ready, as later tests go on with it.
  layer->release();
  EXPECT_FALSE(layer->mouthReady() || layer->knobReady() || layer->nameReady());
  EXPECT_EQ(layer->picture(), nullptr);
  ASSERT_TRUE(initialize(*layer));
  EXPECT_TRUE(layer->mouthReady() && layer->knobReady() && layer->nameReady());
  // The count stands still because the layer keeps the models it has read and only uploads them
  // again.
  EXPECT_EQ(layer->counters().modelsRead, read);
  // The inputs are the same as before the release, so this also shows that the old picture's state
  // does not cause a skip.
  draw(*layer, kVowelI, assortedKnobs(), 1);
  EXPECT_GT(readPicture(*layer).coveredCount(editor::modelImageMouthRect()), 100);
  EXPECT_EQ(errors(), "");
}

// Each area's covered pixels have, within 2 px, the box of the CPU-projected vertices (in the
// supersampled target) shrunk by 3.
TEST_F(ModelLayerGpu, PictureMatchesTheProjectedModelsAtBothRatios) {
  ModelLayer* layer = &sharedLayer();
  const dorv::Model mouth = shipped("mouth");
  const dorv::Model knob = shipped("knob");
  const dorv::Model name = shipped("name");
  const Knobs knobs = assortedKnobs();
  const float h = theme_.nameHeight;
  for (const float ratio : {1.0f, 1.5f}) {
    SCOPED_TRACE(ratio);
    draw(*layer, kVowelI, knobs, ratio);
    const Picture picture = readPicture(*layer);
    ASSERT_FALSE(picture.pixels.empty());
    save(ratio == 1 ? "model-picture-1" : "model-picture-1.5", picture);

    const auto expectMatch = [&](const editor::AreaRect& area, const PixelBox& projected,
                                 const char* what) {
      SCOPED_TRACE(what);
      // The rectangle is in the supersampled target, three times the picture's size each way. A
      // rectangle at x 300 and 90 wide is therefore searched in the picture from 100 to 130.
      const TargetRect rect = editor::supersampledRect(area, ratio);
      const PixelBox covered = picture.covered(rect.x / 3.0f, rect.y / 3.0f, rect.width / 3.0f,
                                               rect.height / 3.0f);
      const PixelBox expected = projected.scaled(1.0f / 3);
      // In a lambda a fatal failure leaves only the lambda, so the remaining areas are still
      // compared.
      ASSERT_FALSE(covered.empty());
      EXPECT_NEAR(covered.x0, expected.x0, 2);
      EXPECT_NEAR(covered.y0, expected.y0, 2);
      EXPECT_NEAR(covered.x1, expected.x1, 2);
      EXPECT_NEAR(covered.y1, expected.y1, 2);
    };

    // The camera is fitted to bounds that include the morphs, while the vertices below are those
    // of shape 2 alone, matching the weights drawn.
    const TargetRect mouthRect = editor::supersampledRect(editor::modelImageMouthRect(), ratio);
    const Mat4 mouthView =
        editor::mouthCamera(editor::boundsWithMorphs(mouth), mouthRect.aspect()).viewProjection;
    expectMatch(editor::modelImageMouthRect(),
                projectedBox(mouthVertices(mouth, 2), mouthView, mouthRect), "mouth");

    // One camera serves the whole knob area, so each knob is projected into that area and then
    // looked for in its own rectangle.
    const TargetRect area = editor::supersampledRect(editor::modelImageKnobArea(), ratio);
    const Mat4 knobView = editor::knobCamera().viewProjection;
    const dorv::Vec3 pointer =
        editor::pointerCentre(knob, knob.findMaterial("Knob Pointer"));
    // Steps of five meet the different kinds of knob: slot 0 has neither flag nor size, slot 5 has
    // the size 17 and a slot 10 would be large.
    for (int i = 0; i < editor::kKnobSlots; i += 5) {
      const Mat4 transform = editor::placeKnob(knobs[i], i, pointer).transform;
      expectMatch(editor::modelImageKnobRect(i),
                  projectedBox(transformed(knob, transform), knobView, area), "knob");
    }

    const TargetRect nameRect = editor::supersampledRect(editor::modelImageNameRect(h), ratio);
    const Mat4 nameView =
        editor::nameCamera(editor::modelBounds(name), nameRect.aspect()).viewProjection;
    // Both copies of the name use the one view made from the first rectangle's aspect; only the
    // target rectangle differs.
    for (const editor::AreaRect& rect :
         {editor::modelImageNameRect(h), editor::modelImageLargeNameRect(h)}) {
      expectMatch(rect,
                  projectedBox(transformed(name, dorv::kIdentity4), nameView,
                               editor::supersampledRect(rect, ratio)),
                  "name");
    }
  }
  EXPECT_EQ(errors(), "");
}

}  // namespace
