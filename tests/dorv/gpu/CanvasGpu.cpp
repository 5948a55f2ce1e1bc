#include "CanvasGpu.h"

namespace dorv::test {

CanvasGpu::~CanvasGpu() {
  renderer.reset();
  buffers.release();
  for (WGPUTexture texture : textures) {
    wgpuTextureDestroy(texture);
    wgpuTextureRelease(texture);
  }
}

bool CanvasGpu::open(bool encoded) {
  if (!own.open()) {
    error = own.error;
    return false;
  }
  return open(own, encoded);
}

bool CanvasGpu::open(GpuTestDevice& shared, bool encoded) {
  gpu = &shared;
  encoded_ = encoded;
  WGPUDevice device = gpu->device;
  wgpuDevicePushErrorScope(device, WGPUErrorFilter_Validation);
  renderer = std::make_unique<UiCanvasRenderer>(
      device, encoded ? WGPUTextureFormat_RGBA8Unorm : WGPUTextureFormat_RGBA8UnormSrgb,
      [device](const WGPURenderPipelineDescriptor& desc) {
        return wgpuDeviceCreateRenderPipeline(device, &desc);
      },
      encoded);
  GpuTestDevice::PoppedError popped = gpu->popErrorScope();
  if (popped.type != WGPUErrorType_NoError) error = popped.message;
  return popped.done && popped.type == WGPUErrorType_NoError && renderer->ready();
}

bool CanvasGpu::finish(WGPUCommandEncoder encoder) {
  WGPUCommandBuffer commands = wgpuCommandEncoderFinish(encoder, nullptr);
  wgpuQueueSubmit(gpu->queue, 1, &commands);
  wgpuCommandBufferRelease(commands);
  bool done = false;
  WGPUQueueWorkDoneCallbackInfo info{};
  info.mode = WGPUCallbackMode_AllowProcessEvents;
  info.callback = [](WGPUQueueWorkDoneStatus, WGPUStringView, void* flag, void*) {
    *static_cast<bool*>(flag) = true;
  };
  info.userdata1 = &done;
  wgpuQueueOnSubmittedWorkDone(gpu->queue, info);
  return gpu->waitFor(done);
}

bool CanvasGpu::render(const ui::Canvas& canvas, CanvasFrame& frame) {
  frame.width = static_cast<std::uint32_t>(canvas.width());
  frame.height = static_cast<std::uint32_t>(canvas.height());
  WGPUTextureDescriptor desc{};
  desc.usage = WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc;
  desc.size = {frame.width, frame.height, 1};
  desc.format = encoded_ ? WGPUTextureFormat_RGBA8Unorm : WGPUTextureFormat_RGBA8UnormSrgb;
  WGPUTexture target = wgpuDeviceCreateTexture(gpu->device, &desc);
  WGPUTextureView view = wgpuTextureCreateView(target, nullptr);
  const std::uint32_t pitch = (frame.width * 4 + 255) / 256 * 256;
  WGPUBufferDescriptor readDesc{};
  readDesc.usage = WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst;
  readDesc.size = std::uint64_t{pitch} * frame.height;
  WGPUBuffer read = wgpuDeviceCreateBuffer(gpu->device, &readDesc);

  wgpuDevicePushErrorScope(gpu->device, WGPUErrorFilter_Validation);
  WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(gpu->device, nullptr);
  // Every canvas of a test is new: its revision says nothing about what the buffers hold.
  buffers.release();
  renderer->draw(encoder, view, canvas, buffers, uploaded, nullptr, false);
  WGPUTexelCopyTextureInfo source{};
  source.texture = target;
  WGPUTexelCopyBufferInfo destination{};
  destination.buffer = read;
  destination.layout.bytesPerRow = pitch;
  destination.layout.rowsPerImage = frame.height;
  WGPUExtent3D size{frame.width, frame.height, 1};
  wgpuCommandEncoderCopyTextureToBuffer(encoder, &source, &destination, &size);
  bool ok = finish(encoder);
  wgpuCommandEncoderRelease(encoder);
  GpuTestDevice::PoppedError popped = gpu->popErrorScope();
  if (popped.type != WGPUErrorType_NoError) {
    error = popped.message;
    ok = false;
  }
  std::vector<std::uint8_t> bytes;
  ok = ok && gpu->readBuffer(read, readDesc.size, bytes);
  frame.pixels.assign(std::size_t{frame.width} * frame.height * 4, 0);
  if (ok) {
    for (std::uint32_t y = 0; y < frame.height; ++y) {
      std::copy_n(&bytes[std::size_t{y} * pitch], frame.width * 4, &frame.pixels[std::size_t{y} * frame.width * 4]);
    }
  }
  wgpuBufferDestroy(read);
  wgpuBufferRelease(read);
  wgpuTextureViewRelease(view);
  wgpuTextureDestroy(target);
  wgpuTextureRelease(target);
  return ok;
}

WGPUTextureView CanvasGpu::texture(WGPUTextureFormat format, std::uint32_t width,
                                        std::uint32_t height, std::uint32_t layers,
                                        const std::vector<std::uint8_t>& texels,
                                        std::uint32_t bytesPerTexel,
                                        WGPUTextureViewDimension dimension) {
  WGPUTextureDescriptor desc{};
  desc.usage = WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopyDst;
  desc.size = {width, height, layers};
  desc.format = format;
  WGPUTexture texture = wgpuDeviceCreateTexture(gpu->device, &desc);
  textures.push_back(texture);
  WGPUTexelCopyTextureInfo destination{};
  destination.texture = texture;
  WGPUTexelCopyBufferLayout layout{};
  layout.bytesPerRow = width * bytesPerTexel;
  layout.rowsPerImage = height;
  WGPUExtent3D size{width, height, layers};
  wgpuQueueWriteTexture(gpu->queue, &destination, texels.data(), texels.size(), &layout, &size);
  WGPUTextureViewDescriptor viewDesc{};
  viewDesc.dimension = dimension;
  return wgpuTextureCreateView(texture, &viewDesc);
}

}  // namespace dorv::test
