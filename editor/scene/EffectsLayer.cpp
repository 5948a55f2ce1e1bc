/*
 * Draws a scrolling sonogram and a simulated breath into the two layers of one small texture,
 * which the canvas renderer samples as an atlas. initialize creates the resources and starts the
 * compile; onCompiled adds the bind groups that depend on the finished pipelines and sets ready_,
 * and until then draw returns early. A frame uploads new history rows and draws layer 0, then
 * steps the fluid grid in compute passes and shades its dye into layer 1. The ring counter and the
 * last breath time carry over between frames until reset forgets them.
 */
#include "editor/scene/EffectsLayer.h"

#include <cmath>
#include <iterator>
#include <utility>

#include "dorv/gpu/GpuRelease.h"
#include "dorv/gpu/PipelineCompiler.h"
#include "dorv/gpu/UiCanvasRenderer.h"
#include "dorv/log/Log.h"
#include "editor/Editor.h"
#include "editor/display/SceneTheme.h"
#include "editor/scene/CoverPass.h"
#include "editor/scene/EffectsUniforms.h"
#include "editor/scene/SceneShaders.h"

namespace editor {

namespace {

using dorv::label;

constexpr std::uint32_t kEffectsSide = 256;  // the effects texture's side
constexpr std::uint64_t kBreathCells = std::uint64_t(kBreathGrid) * kBreathGrid;
// The division drops any remainder, so kBreathGrid must be a multiple of 8 or the cells at the far
// edges would get no dispatch. A grid side of 64 would give 8 workgroups each way.
constexpr std::uint32_t kBreathWorkgroups = kBreathGrid / 8;  // the programs' workgroups are 8 x 8
// Keep this even. Iteration 0 writes pressureOut_ through group A and iteration 23 writes
// pressure_ through group B; project runs with group A, whose pressure input is pressure_.
constexpr int kBreathJacobiIterations = 24;
constexpr WGPUTextureFormat kEffectsFormat = WGPUTextureFormat_RGBA8UnormSrgb;

// Indexed by Step, so the order must match that enum: compilePipelines stores entry i in
// stepPipelines_[i], and stepBreath picks the pipeline by the enum's name.
const char* const kBreathStepEntries[] = {"forces",  "measureCurl", "confine", "measureDivergence",
                                    "jacobi",  "project",     "advect"};

WGPUBuffer makeEffectsBuffer(WGPUDevice device, const char* name, std::uint64_t size,
                      WGPUBufferUsage usage) {
  WGPUBufferDescriptor desc{};
  desc.label = label(name);
  desc.size = size;
  desc.usage = usage;
  return wgpuDeviceCreateBuffer(device, &desc);
}

// The descriptors only point at the text and at each other, so code and source have to live until
// the create call returns. The length is passed along, so no terminator is relied on.
WGPUShaderModule makeEffectsModule(WGPUDevice device, const char* name, const std::string& code) {
  WGPUShaderSourceWGSL source{};
  source.code = {code.data(), code.size()};
  WGPUShaderModuleDescriptor desc{};
  desc.nextInChain = &source.chain;
  desc.label = label(name);
  return wgpuDeviceCreateShaderModule(device, &desc);
}

WGPUBindGroupEntry effectsBufferEntry(std::uint32_t binding, WGPUBuffer buffer) {
  WGPUBindGroupEntry entry{};
  entry.binding = binding;
  entry.buffer = buffer;
  entry.size = WGPU_WHOLE_SIZE;
  return entry;
}

// Entry i takes the spectrum's colour at i / 32, so entry 8 is the one at 0.25. It is rebuilt for
// each sonogram draw, so a change in the spectrum's colours shows in the next frame.
SonogramPalette sonogramPalette() {
  SonogramPalette palette;
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = spectrumColourAt(float(i) / 32);
  return palette;
}

}  // namespace

// The two drawing programs include cover.wgsl because their pipelines take the vertex entry point
// from the same module as the fragment one; the compute program needs none. fluid-grid.wgsl goes
// into both programs that work on the breath's buffers.
EffectsShaderTexts defaultEffectsShaderTexts() {
  return {joinSceneShaders({"cover.wgsl", "sonogram.wgsl"}),
          joinSceneShaders({"cover.wgsl", "fluid-grid.wgsl", "breath-shade.wgsl"}),
          joinSceneShaders({"fluid-grid.wgsl", "breath.wgsl"})};
}

EffectsLayer::EffectsLayer() : shaderTexts_(defaultEffectsShaderTexts()) {}

// release cancels the compiler first, so its callbacks, which capture this, are called off before
// the members they use go away.
EffectsLayer::~EffectsLayer() {
  release();
  onReady_ = nullptr;
}

// Starts over from nothing, so it can be called again with a new device. A null device leaves the
// layer released and not ready. The added device reference is given back in release. onReady runs
// after a failed compile as well as a successful one, so the listener has to read the state rather
// than assume success.
void EffectsLayer::initialize(WGPUDevice device, std::function<void()> onReady) {
  release();
  if (!device) return;
  wgpuDeviceAddRef(device);
  device_ = device;
  queue_ = wgpuDeviceGetQueue(device);
  onReady_ = std::move(onReady);
  // Must come before the compile: the compute pipelines are built on breathLayout_, and onCompiled
  // binds the buffers, sampler and history made here.
  createResources();
  compilePipelines();
}

void EffectsLayer::createResources() {
  WGPUTextureDescriptor target{};
  target.label = label("Effects");
  target.usage = WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_TextureBinding;
  target.dimension = WGPUTextureDimension_2D;
  target.size = {kEffectsSide, kEffectsSide, 2};
  target.format = kEffectsFormat;
  target.mipLevelCount = 1;
  target.sampleCount = 1;
  target_ = wgpuDeviceCreateTexture(device_, &target);
  WGPUTextureViewDescriptor arrayView{};
  arrayView.dimension = WGPUTextureViewDimension_2DArray;
  targetArrayView_ = wgpuTextureCreateView(target_, &arrayView);
  // A render pass draws into a single layer, so each effect gets a 2D view of its own, while the
  // canvas renderer samples both layers through the array view.
  for (std::uint32_t layer = 0; layer < 2; ++layer) {
    WGPUTextureViewDescriptor view{};
    view.dimension = WGPUTextureViewDimension_2D;
    view.baseArrayLayer = layer;
    view.arrayLayerCount = 1;
    layerViews_[layer] = wgpuTextureCreateView(target_, &view);
  }

  WGPUTextureDescriptor history{};
  history.label = label("Sonogram history");
  history.usage = WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding;
  history.dimension = WGPUTextureDimension_2D;
  // One texel per band and one texture row per ring row. Each level is a single byte that the
  // shader reads as 0 to 1, so 255 becomes 1.0.
  history.size = {SonogramRing::kBands, SonogramRing::kRows, 1};
  history.format = WGPUTextureFormat_R8Unorm;
  history.mipLevelCount = 1;
  history.sampleCount = 1;
  history_ = wgpuDeviceCreateTexture(device_, &history);

  // Clamped across the bands; the rows repeat, since the history is a ring.
  WGPUSamplerDescriptor sampler{};
  sampler.label = label("Sonogram history");
  sampler.addressModeU = WGPUAddressMode_ClampToEdge;
  sampler.addressModeV = WGPUAddressMode_Repeat;
  sampler.magFilter = sampler.minFilter = WGPUFilterMode_Linear;
  sampler.lodMinClamp = 0;
  sampler.lodMaxClamp = 32;
  sampler.maxAnisotropy = 1;
  sampler_ = wgpuDeviceCreateSampler(device_, &sampler);

  const WGPUBufferUsage uniform = WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst;
  // CopyDst is needed for clearing the grid and for copying results back, CopySrc for the output
  // buffers those copies read. One set of flags serves all the storage buffers.
  const WGPUBufferUsage storage =
      WGPUBufferUsage_Storage | WGPUBufferUsage_CopyDst | WGPUBufferUsage_CopySrc;
  sonogramUniform_ = makeEffectsBuffer(device_, "Sonogram", sizeof(SonogramUniform), uniform);
  breathUniform_ = makeEffectsBuffer(device_, "Breath", sizeof(BreathUniform), uniform);
  // The bytes per cell (8 for velocity, 16 for dye, 4 for pressure) must agree with the shader's
  // cell types, and the copies in stepBreath repeat the first two, so change them together.
  velocity_ = makeEffectsBuffer(device_, "Breath velocity", kBreathCells * 8, storage);
  velocityOut_ = makeEffectsBuffer(device_, "Breath velocity out", kBreathCells * 8, storage);
  dye_ = makeEffectsBuffer(device_, "Breath dye", kBreathCells * 16, storage);
  dyeOut_ = makeEffectsBuffer(device_, "Breath dye out", kBreathCells * 16, storage);
  scratch_ = makeEffectsBuffer(device_, "Breath curl and divergence", kBreathCells * 8, storage);
  pressure_ = makeEffectsBuffer(device_, "Breath pressure", kBreathCells * 4, storage);
  pressureOut_ = makeEffectsBuffer(device_, "Breath pressure out", kBreathCells * 4, storage);

  // An explicit layout lets all the steps share the same two bind groups. Layouts derived from
  // each program would hold only the bindings that step uses, and their groups couldn't be shared
  // between pipelines. The seven storage buffers stay within WebGPU's default limit of eight per
  // stage.
  WGPUBindGroupLayoutEntry entries[8] = {};
  for (std::uint32_t binding = 0; binding < 8; ++binding) {
    entries[binding].binding = binding;
    entries[binding].visibility = WGPUShaderStage_Compute;
    entries[binding].buffer.type =
        binding == 0 ? WGPUBufferBindingType_Uniform : WGPUBufferBindingType_Storage;
  }
  WGPUBindGroupLayoutDescriptor layout{};
  layout.label = label("Breath");
  layout.entryCount = std::size(entries);
  layout.entries = entries;
  breathLayout_ = wgpuDeviceCreateBindGroupLayout(device_, &layout);
  // Group B swaps the two pressure buffers, so the Jacobi iterations ping-pong between them.
  for (int group = 0; group < 2; ++group) {
    const WGPUBindGroupEntry bindings[] = {
        effectsBufferEntry(0, breathUniform_),
        effectsBufferEntry(1, velocity_),
        effectsBufferEntry(2, velocityOut_),
        effectsBufferEntry(3, dye_),
        effectsBufferEntry(4, dyeOut_),
        effectsBufferEntry(5, group == 0 ? pressure_ : pressureOut_),
        effectsBufferEntry(6, group == 0 ? pressureOut_ : pressure_),
        effectsBufferEntry(7, scratch_)};
    WGPUBindGroupDescriptor desc{};
    desc.label = label(group == 0 ? "Breath A" : "Breath B");
    desc.layout = breathLayout_;
    desc.entryCount = std::size(bindings);
    desc.entries = bindings;
    (group == 0 ? breathGroupA_ : breathGroupB_) = wgpuDeviceCreateBindGroup(device_, &desc);
  }
}

void EffectsLayer::compilePipelines() {
  compiler_ = std::make_unique<dorv::PipelineCompiler>(
      device_, [this] { onCompiled(); },
      [this](const std::string& message) { onCompileError(message); });
  // onCompiled asks both render pipelines for their layouts, so it depends on being called after
  // the batch has filled those slots, not after a single pipeline.
  compiler_->beginBatch();

  WGPUShaderModule sonogram = makeEffectsModule(device_, "Sonogram", shaderTexts_.sonogram);
  WGPUShaderModule shade = makeEffectsModule(device_, "Breath shade", shaderTexts_.shade);
  WGPUShaderModule breath = makeEffectsModule(device_, "Breath", shaderTexts_.breath);

  // Both effects write every channel of their layer, unblended; the layout follows the program.
  WGPUColorTargetState target{};
  target.format = kEffectsFormat;
  target.writeMask = WGPUColorWriteMask_All;
  // The slot is a member that gets filled when the compile finishes, while fragment and desc are
  // gone once this lambda returns, so compileRender has to take what it needs from them during the
  // call. No layout is set, which is why onCompiled must ask the pipeline for one.
  const auto render = [&](WGPURenderPipeline* slot, const char* name, WGPUShaderModule module,
                          const char* entry) {
    WGPUFragmentState fragment{};
    fragment.module = module;
    fragment.entryPoint = label(entry);
    fragment.targetCount = 1;
    fragment.targets = &target;
    WGPURenderPipelineDescriptor desc{};
    desc.label = label(name);
    desc.vertex.module = module;
    desc.vertex.entryPoint = label("cover");
    desc.primitive.topology = WGPUPrimitiveTopology_TriangleList;
    desc.multisample.count = 1;
    desc.multisample.mask = 0xFFFFFFFFu;
    desc.fragment = &fragment;
    compiler_->compileRender(slot, desc);
  };
  render(&drawPipeline_, "Sonogram", sonogram, "draw");
  render(&shadePipeline_, "Breath shade", shade, "shade");

  WGPUPipelineLayoutDescriptor layoutDesc{};
  layoutDesc.label = label("Breath");
  layoutDesc.bindGroupLayoutCount = 1;
  layoutDesc.bindGroupLayouts = &breathLayout_;
  WGPUPipelineLayout layout = wgpuDeviceCreatePipelineLayout(device_, &layoutDesc);
  for (int step = 0; step < kSteps; ++step) {
    WGPUComputePipelineDescriptor desc{};
    desc.label = label(kBreathStepEntries[step]);
    desc.layout = layout;
    desc.compute.module = breath;
    desc.compute.entryPoint = label(kBreathStepEntries[step]);
    compiler_->compileCompute(&stepPipelines_[step], desc);
  }
  wgpuPipelineLayoutRelease(layout);
  wgpuShaderModuleRelease(sonogram);
  wgpuShaderModuleRelease(shade);
  wgpuShaderModuleRelease(breath);
  compiler_->endBatch();
}

// Finishes what createResources couldn't: these two bind groups need layouts that exist only once
// the render pipelines do. The breath's compute groups are already made, since their layout is
// explicit.
void EffectsLayer::onCompiled() {
  const WGPUBindGroupEntry sonogramEntries[] = {
      [&] {
        WGPUBindGroupEntry entry{};
        entry.binding = 0;
        entry.textureView = wgpuTextureCreateView(history_, nullptr);
        return entry;
      }(),
      [&] {
        WGPUBindGroupEntry entry{};
        entry.binding = 1;
        entry.sampler = sampler_;
        return entry;
      }(),
      effectsBufferEntry(2, sonogramUniform_)};
  WGPUBindGroupLayout sonogramLayout = wgpuRenderPipelineGetBindGroupLayout(drawPipeline_, 0);
  WGPUBindGroupDescriptor sonogramDesc{};
  sonogramDesc.label = label("Sonogram");
  sonogramDesc.layout = sonogramLayout;
  sonogramDesc.entryCount = std::size(sonogramEntries);
  sonogramDesc.entries = sonogramEntries;
  sonogramBindGroup_ = wgpuDeviceCreateBindGroup(device_, &sonogramDesc);
  wgpuBindGroupLayoutRelease(sonogramLayout);
  // The bind group holds its own reference to the view, so this one can be dropped at once.
  wgpuTextureViewRelease(sonogramEntries[0].textureView);

  // Binds dye_ rather than dyeOut_: stepBreath copies each result back into dye_, so it holds the
  // latest state even in a frame that steps nothing.
  const WGPUBindGroupEntry shadeEntries[] = {effectsBufferEntry(0, dye_)};
  WGPUBindGroupLayout shadeLayout = wgpuRenderPipelineGetBindGroupLayout(shadePipeline_, 0);
  WGPUBindGroupDescriptor shadeDesc{};
  shadeDesc.label = label("Breath shade");
  shadeDesc.layout = shadeLayout;
  shadeDesc.entryCount = 1;
  shadeDesc.entries = shadeEntries;
  shadeBindGroup_ = wgpuDeviceCreateBindGroup(device_, &shadeDesc);
  wgpuBindGroupLayoutRelease(shadeLayout);

  // Set before the callback, because EditorScene's listener reads ready() inside it and passes the
  // answer to the editor.
  ready_ = true;
  if (onReady_) onReady_();
}

// Some pipelines may have compiled, but with ready_ false draw uses none of them. The listener is
// still called, so the editor can be told the effects aren't available.
void EffectsLayer::onCompileError(const std::string& message) {
  dorv::log(dorv::LogLevel::Error, "Plimb editor: the effects' pipelines didn't compile: %.*s",
            int(message.size()), message.data());
  ready_ = false;
  if (onReady_) onReady_();
}

// Turns the editor's state into the plain input of the other overload: an effect that is switched
// off becomes a null pointer. The pointers refer to the editor's own objects and serve for this
// call alone.
void EffectsLayer::draw(WGPUCommandEncoder encoder, const Editor& editor,
                        dorv::UiCanvasRenderer* canvasRenderer) {
  const SonogramRing& ring = editor.sonogram();
  const BreathParams& breath = editor.breath();
  draw(encoder,
       EffectsInput{editor.effectsReady(), ring.on ? &ring : nullptr,
                    breath.on ? &breath : nullptr},
       canvasRenderer);
}

void EffectsLayer::draw(WGPUCommandEncoder encoder, const EffectsInput& input,
                        dorv::UiCanvasRenderer* canvasRenderer) {
  // Cleared before the early return, so a frame that draws nothing reports zero passes and bytes
  // instead of the previous frame's figures.
  lastFrame_ = {};
  if (!ready_ || !input.effectsReady) return;
  // The atlas is bound once per renderer, not each frame. release forgets the renderer, so after a
  // new initialize the new texture's view is bound even if the renderer is the same.
  if (canvasRenderer && canvasRenderer != boundCanvasRenderer_) {
    canvasRenderer->setAtlasView(targetArrayView_, 1, false);
    boundCanvasRenderer_ = canvasRenderer;
  }
  if (input.sonogram) drawSonogram(encoder, *input.sonogram);
  if (input.breath) {
    stepBreath(encoder, *input.breath);
    drawLayer(encoder, 1, shadePipeline_, shadeBindGroup_);
  } else {
    // Switching the breath off makes its next frame start on an empty grid, without stepping
    // through the time it was away.
    breathStarted_ = false;
  }
}

void EffectsLayer::drawSonogram(WGPUCommandEncoder encoder, const SonogramRing& ring) {
  uploadRows(ring);
  const SonogramUniform block = packSonogram(sonogramPalette(), ring.rowCounter, ring.rowFraction);
  wgpuQueueWriteBuffer(queue_, sonogramUniform_, 0, &block, sizeof block);
  lastFrame_.uniformBytes += sizeof block;
  drawLayer(encoder, 0, drawPipeline_, sonogramBindGroup_);
}

// Brings the history texture up to the ring's counter. A ring row keeps its index in the texture,
// so a range with firstRow 5 and count 3 is read from byte 5 * kBands and fills texture rows 5 to
// 7.
void EffectsLayer::uploadRows(const SonogramRing& ring) {
  const RingUpload upload = ringUploadRanges(ringUploaded_, lastRingCounter_, ring.rowCounter);
  for (int i = 0; i < upload.rangeCount; ++i) {
    const RowRange range = upload.ranges[std::size_t(i)];
    WGPUTexelCopyTextureInfo destination{};
    destination.texture = history_;
    destination.origin = {0, std::uint32_t(range.firstRow), 0};
    WGPUTexelCopyBufferLayout layout{};
    // Rows can be packed tightly here, since the 256-byte row alignment of buffer-to-texture
    // copies doesn't apply to queue writes.
    layout.bytesPerRow = SonogramRing::kBands;
    layout.rowsPerImage = std::uint32_t(range.count);
    const WGPUExtent3D size{SonogramRing::kBands, std::uint32_t(range.count), 1};
    const std::size_t bytes = std::size_t(range.count) * SonogramRing::kBands;
    wgpuQueueWriteTexture(queue_, &destination,
                          ring.rows.data() + std::size_t(range.firstRow) * SonogramRing::kBands,
                          bytes, &layout, &size);
    lastFrame_.rowBytes += bytes;
  }
  ringUploaded_ = true;
  lastRingCounter_ = ring.rowCounter;
}

void EffectsLayer::stepBreath(WGPUCommandEncoder encoder, const BreathParams& params) {
  const double t = params.time;
  // The first frame has no earlier time to measure from, so it just clears the grid and notes the
  // time; the shade pass that follows draws empty dye. Both pressure buffers are cleared because
  // the iterations read each in turn.
  if (!breathStarted_) {
    for (WGPUBuffer buffer : {velocity_, dye_, pressure_, pressureOut_}) {
      wgpuCommandEncoderClearBuffer(encoder, buffer, 0, WGPU_WHOLE_SIZE);
    }
    breathStarted_ = true;
    lastBreathTime_ = t;
    return;
  }
  // A time that is not finite steps nothing and is not kept.
  const BreathSubsteps steps = breathSubsteps(t - lastBreathTime_);
  if (std::isfinite(t)) lastBreathTime_ = t;
  // With nothing to step the dye stays as it was, and the caller shades the same state again.
  if (steps.count == 0) return;

  const BreathUniform block = packBreath(params, steps.dt);
  // One write serves all substeps, which is why they share one dt. Queue writes take effect before
  // the encoder's commands are submitted, so writing a new block per substep would leave every
  // substep reading the last one.
  wgpuQueueWriteBuffer(queue_, breathUniform_, 0, &block, sizeof block);
  lastFrame_.uniformBytes += sizeof block;
  for (int substep = 0; substep < steps.count; ++substep) {
    // Each substep needs its own pass, because the buffer copies that follow it can't be encoded
    // while a compute pass is open.
    WGPUComputePassDescriptor passDesc{};
    passDesc.label = label("Breath step");
    WGPUComputePassEncoder pass = wgpuCommandEncoderBeginComputePass(encoder, &passDesc);
    // Dispatches in a pass see the writes of those before them, so the order of the calls below is
    // the order of the simulation: forces first, then the pressure solve, then project and advect.
    const auto run = [&](Step step, WGPUBindGroup group) {
      wgpuComputePassEncoderSetPipeline(pass, stepPipelines_[step]);
      wgpuComputePassEncoderSetBindGroup(pass, 0, group, 0, nullptr);
      wgpuComputePassEncoderDispatchWorkgroups(pass, kBreathWorkgroups, kBreathWorkgroups, 1);
    };
    run(kForces, breathGroupA_);
    run(kMeasureCurl, breathGroupA_);
    run(kConfine, breathGroupA_);
    run(kMeasureDivergence, breathGroupA_);
    // An even count ends in group B's output, which is `pressure`.
    for (int i = 0; i < kBreathJacobiIterations; ++i) {
      run(kJacobi, i % 2 == 0 ? breathGroupA_ : breathGroupB_);
    }
    run(kProject, breathGroupA_);
    run(kAdvect, breathGroupA_);
    wgpuComputePassEncoderEnd(pass);
    wgpuComputePassEncoderRelease(pass);
    // Both bind groups read velocity_ and dye_ and have the Out buffers as outputs, so the results
    // must be copied back before the next substep or the shade pass can use them.
    wgpuCommandEncoderCopyBufferToBuffer(encoder, velocityOut_, 0, velocity_, 0, kBreathCells * 8);
    wgpuCommandEncoderCopyBufferToBuffer(encoder, dyeOut_, 0, dye_, 0, kBreathCells * 16);
    ++lastFrame_.passes;
  }
  lastFrame_.substeps = steps.count;
  // A running total for the layer's lifetime; neither reset nor release sets it back, unlike the
  // per-frame count above.
  substepsRun_ += std::uint64_t(steps.count);
}

void EffectsLayer::drawLayer(WGPUCommandEncoder encoder, int layer, WGPURenderPipeline pipeline,
                             WGPUBindGroup group) {
  encodeCoverPass(encoder, layerViews_[layer], pipeline, group,
                  layer == 0 ? "Sonogram" : "Breath shade");
  // Counts compute and render passes alike: two substeps with both effects on make 2 + 1 + 1 = 4.
  ++lastFrame_.passes;
}

// Touches no GPU memory. The cleared flags make the next draw treat the history as not yet
// uploaded and zero the breath's grid before stepping it.
void EffectsLayer::reset() {
  lastRingCounter_ = 0;
  ringUploaded_ = false;
  breathStarted_ = false;
}

// Returns the layer to its state before initialize. The compiler is cancelled first, so that it
// doesn't fill a slot or call back while the handles go. initialize calls this on a layer that
// holds nothing yet, so the release helpers must accept null handles.
void EffectsLayer::release() {
  if (compiler_) compiler_->cancel();
  compiler_.reset();
  ready_ = false;
  boundCanvasRenderer_ = nullptr;
  reset();
  dorv::releaseHandle(drawPipeline_, wgpuRenderPipelineRelease);
  dorv::releaseHandle(shadePipeline_, wgpuRenderPipelineRelease);
  for (WGPUComputePipeline& pipeline : stepPipelines_) {
    dorv::releaseHandle(pipeline, wgpuComputePipelineRelease);
  }
  for (WGPUBindGroup* group :
       {&sonogramBindGroup_, &shadeBindGroup_, &breathGroupA_, &breathGroupB_}) {
    dorv::releaseHandle(*group, wgpuBindGroupRelease);
  }
  dorv::releaseHandle(breathLayout_, wgpuBindGroupLayoutRelease);
  for (WGPUBuffer* buffer : {&sonogramUniform_, &breathUniform_, &velocity_, &velocityOut_, &dye_,
                             &dyeOut_, &scratch_, &pressure_, &pressureOut_}) {
    dorv::dropBuffer(*buffer);
  }
  dorv::releaseHandle(sampler_, wgpuSamplerRelease);
  dorv::dropTexture(history_);
  dorv::releaseHandle(targetArrayView_, wgpuTextureViewRelease);
  for (WGPUTextureView& view : layerViews_) dorv::releaseHandle(view, wgpuTextureViewRelease);
  // Released, not destroyed: the canvas renderer keeps its own reference to the array view and may
  // sample it in a pass already encoded.
  dorv::releaseTexture(target_);
  // The queue and device go last, after everything that was created from them.
  dorv::releaseHandle(queue_, wgpuQueueRelease);
  dorv::releaseHandle(device_, wgpuDeviceRelease);
}

}  // namespace editor
