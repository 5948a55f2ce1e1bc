#include "EndToEndScene.h"

#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dorv/ui/fonts/FontFiles.h"
#include "dorv/ui/canvas/UiAtlasFixture.h"

namespace dorv::test {

namespace {

using namespace dorv::ui;

constexpr std::uint32_t kPreviewSize = 128;

std::optional<Font> load(std::span<const std::uint8_t> bytes, const std::shared_ptr<GlyphAtlas>& atlas) {
  FontOptions options;
  options.atlas = atlas;
  return loadFont(bytes, options);
}

// One page of coloured rings on transparent ground, in 64-texel image cells of four hues.
std::vector<std::uint8_t> atlasFile() {
  AtlasFixture fixture;
  fixture.version = '3';
  fixture.imageCellSize = 64;
  fixture.imageCount = 4;
  fixture.texel = [](std::uint32_t, std::uint32_t x, std::uint32_t y) {
    const float cx = float(x % 64) - 31.5f, cy = float(y % 64) - 31.5f;
    const float r = std::sqrt(cx * cx + cy * cy);
    const int cell = int(x / 64 + (y / 64) * 4) % 4;
    const std::array<std::array<std::uint8_t, 3>, 4> hues{{{255, 196, 0}, {0, 200, 255}, {255, 64, 128}, {120, 255, 90}}};
    const bool ring = r < 30.0f && (int(r) / 5) % 2 == 0;
    const auto& hue = hues[std::size_t(cell)];
    return AtlasFixture::Texel{hue[0], hue[1], hue[2], std::uint8_t(ring ? 255 : r < 30.0f ? 70 : 0)};
  };
  return fixture.write();
}

}  // namespace

EndToEndScene::EndToEndScene(const char* dejaVuSansPath) {
  lexend_ = load(embeddedFontFile(EmbeddedFont::Lexend), glyphAtlas_);
  fredoka_ = load(embeddedFontFile(EmbeddedFont::Fredoka), glyphAtlas_);
  unbounded_ = load(embeddedFontFile(EmbeddedFont::Unbounded), glyphAtlas_);
  std::ifstream in(dejaVuSansPath, std::ios::binary);
  const std::vector<std::uint8_t> dejaVu{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  dejaVu_ = load(dejaVu, glyphAtlas_);
  setLogicalSize(kWidth, kHeight);
}

EndToEndScene::~EndToEndScene() { releasePreview(); }

void EndToEndScene::initialize(const RenderContext& context) {
  CanvasScene::initialize(context);
  if (!uiAtlas().valid) loadAtlas(atlasFile());

  // The preview: a lit sphere on a dark blue ground, as a 3D layer would leave it.
  releasePreview();
  WGPUTextureDescriptor desc{};
  desc.label = {"End-to-end preview", WGPU_STRLEN};
  desc.usage = WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopyDst;
  desc.dimension = WGPUTextureDimension_2D;
  desc.size = {kPreviewSize, kPreviewSize, 1};
  desc.format = WGPUTextureFormat_RGBA8UnormSrgb;
  desc.mipLevelCount = 1;
  desc.sampleCount = 1;
  preview_ = wgpuDeviceCreateTexture(context.device, &desc);
  std::vector<std::uint8_t> texels;
  for (std::uint32_t y = 0; y < kPreviewSize; ++y) {
    for (std::uint32_t x = 0; x < kPreviewSize; ++x) {
      const float u = (float(x) + 0.5f) / kPreviewSize * 2 - 1, v = (float(y) + 0.5f) / kPreviewSize * 2 - 1;
      const float d = u * u + v * v;
      const float light = d < 0.64f ? 0.35f + 0.65f * std::max(0.0f, (-u - v + std::sqrt(0.64f - d)) / 1.6f) : 0.0f;
      const bool sphere = d < 0.64f;
      texels.insert(texels.end(), {std::uint8_t(sphere ? 230 * light : 20), std::uint8_t(sphere ? 120 * light : 28),
                                   std::uint8_t(sphere ? 60 * light + 20 : 70), 255});
    }
  }
  WGPUTexelCopyTextureInfo destination{};
  destination.texture = preview_;
  destination.aspect = WGPUTextureAspect_All;
  WGPUTexelCopyBufferLayout layout{};
  layout.bytesPerRow = kPreviewSize * 4;
  layout.rowsPerImage = kPreviewSize;
  const WGPUExtent3D size{kPreviewSize, kPreviewSize, 1};
  wgpuQueueWriteTexture(context.queue, &destination, texels.data(), texels.size(), &layout, &size);
  previewView_ = wgpuTextureCreateView(preview_, nullptr);
  canvasRenderer()->setPreview(previewView_);
}

void EndToEndScene::releasePreview() {
  if (previewView_) wgpuTextureViewRelease(previewView_);
  previewView_ = nullptr;
  if (preview_) {
    wgpuTextureDestroy(preview_);
    wgpuTextureRelease(preview_);
  }
  preview_ = nullptr;
}

bool EndToEndScene::releaseDevice() {
  releasePreview();
  return CanvasScene::releaseDevice();
}

void EndToEndScene::update(double) {
  if (painted_ && !repaint) return;
  painted_ = true;
  paintBack(backCanvas());
  paintFront(frontCanvas());
}

void EndToEndScene::paintBack(Canvas& canvas) const {
  canvas.begin(logicalWidth(), logicalHeight());
  // A dark checkerboard with a grid of coloured dots.
  Paint checks(Paint::kCheckerboard, {{Color::fromHex(0x101218, 1.0f), -1}, {Color::fromHex(0x1A2030, 1.0f), -1}});
  checks.cell = 24;
  canvas.fillRoundedRect({0, 0, kWidth, kHeight}, checks);
  for (int y = 0; y < 21; ++y) {
    for (int x = 0; x < 18; ++x) {
      canvas.fillCircle({20.0f + float(x) * 40.0f, 20.0f + float(y) * 40.0f}, 2.5f,
                        Paint(Color::fromHsl(float(x * 20), 50.0f, 45.0f, 1.0f)));
    }
  }
}

void EndToEndScene::paintFront(Canvas& canvas) const {
  canvas.begin(logicalWidth(), logicalHeight());
  const float phase = float(variant % 97) * 0.01f;
  const CornerRadii round{14, 14, 14, 14};
  const Shadow shadows[] = {{{0, 6}, 18, 0, Color::fromHex(0x000000, 0.6f), false},
                            {{0, 1}, 2, 0, Color::fromHex(0xFFFFFF, 0.1f), true}};
  const Paint card = Paint::linear(180.0f, {{Color::fromHex(0x2E3442, 0.96f), -1}, {Color::fromHex(0x1B1F29, 0.96f), -1}});
  const Color border = Color::fromHex(0x4A5366, 1.0f);
  const Color text = Color::fromHex(0xEDEFF5, 1.0f);
  const Color accent = Color::fromHex(0x5AC8FA, 1.0f);

  // Title bar.
  const Rect bar{16, 16, kWidth - 32, 72};
  canvas.drawBoxShadows(bar, round, shadows);
  canvas.fillRoundedRect(bar, Paint::linear(90.0f, {{Color::fromHex(0x3B2F6B, 1.0f), 0}, {Color::fromHex(0x1E5C7A, 1.0f), 1}}),
                         round, {1, 1, 1, 1}, border);
  TextStyle title;
  title.size = 40;
  title.color = text;
  title.centerVertically = true;
  title.shadowOffset = {2, 3};
  title.shadowBlur = 4;
  title.shadowColor = Color::fromHex(0x000000, 0.7f);
  canvas.drawText({36, 16, 420, 72}, "Formant Lowpass", *lexend_, title);
  for (int i = 0; i < 4; ++i) {
    canvas.drawImage({kWidth - 300 + float(i) * 66, 24, 56, 56}, {0, {float(i % 4) * 64, 0, 64, 64}, 1, 1}, {});
  }

  // Dial cards.
  for (int c = 0; c < 3; ++c) {
    const Rect frame{16 + float(c) * 230, 108, 214, 250};
    canvas.drawBoxShadows(frame, round, shadows);
    canvas.fillRoundedRect(frame, card, round, {1, 1, 1, 1}, border);
    const Point centre{frame.x + 107, frame.y + 110};
    const float value = 0.2f + 0.3f * float(c) + phase;
    canvas.fillCircle(centre, 58, Paint::radial({{Color::fromHex(0x5C6478, 1.0f), 0}, {Color::fromHex(0x191C24, 1.0f), 1}}, 0.35f, 0.3f, true));
    canvas.drawArc(centre, 70, 8, -135, 270, Paint(Color::fromHex(0x2A2F3B, 1.0f)), true);
    canvas.drawArc(centre, 70, 8, -135, 270 * value, Paint::conic({{accent, -1}, {Color::fromHex(0xB45AFA, 1.0f), -1}}, -135, 0.5f, 0.5f), true);
    const float angle = (-135.0f + 270.0f * value) * 0.017453292f;
    canvas.drawLine(centre, {centre.x + 44 * std::sin(angle), centre.y - 44 * std::cos(angle)}, 5, Paint(text), true);
    TextStyle label;
    label.size = 26;
    label.color = text;
    label.align = TextStyle::kCenter;
    label.outlineWidth = 2;
    label.outlineColor = Color::fromHex(0x0A0C12, 1.0f);
    const char* names[] = {"Cutoff", "Vowel", "Drive"};
    canvas.drawText({frame.x, frame.y + 196, frame.width, 40}, names[c], *fredoka_, label);
  }

  // Graph card with grid lines and a filter curve.
  const Rect graph{16, 378, 440, 220};
  canvas.drawBoxShadows(graph, round, shadows);
  canvas.fillRoundedRect(graph, card, round, {1, 1, 1, 1}, border);
  canvas.pushClip(graph, round);
  for (int i = 1; i < 8; ++i) {
    const float x = graph.x + float(i) * 55;
    canvas.drawLine({x, graph.y + 12}, {x, graph.bottom() - 12}, 1, Paint(Color::fromHex(0x3A4152, 1.0f)), false);
  }
  std::vector<Point> curve;
  for (int i = 0; i <= 80; ++i) {
    const float t = float(i) / 80.0f;
    const float peak = std::exp(-std::pow((t - 0.55f - phase * 0.3f) * 9.0f, 2.0f));
    curve.push_back({graph.x + 10 + t * (graph.width - 20), graph.y + 150 - 110 * peak - 30 * (1 - t)});
  }
  canvas.drawPolyline(curve, 3, Paint::linear(90, {{accent, 0}, {Color::fromHex(0xFF6FA8, 1.0f), 1}}), false);
  canvas.fillTriangle({graph.x + 30, graph.bottom() - 20}, {graph.x + 50, graph.bottom() - 20}, {graph.x + 40, graph.bottom() - 36}, Paint(accent));
  canvas.popClip();

  // Preview card: the 3D layer's texture.
  const Rect preview{476, 378, 214, 220};
  canvas.drawBoxShadows(preview, round, shadows);
  canvas.fillRoundedRect(preview, card, round, {1, 1, 1, 1}, border);
  canvas.drawPreview(preview.inset(10), {0, 0, 1, 1}, {1, 1, 1, 1}, false);

  // Text card: Unbounded caps, and a Hebrew line right to left.
  const Rect words{16, 618, kWidth - 32, 196};
  canvas.drawBoxShadows(words, round, shadows);
  canvas.fillRoundedRect(words, Paint::linear(135, {{Color::fromHex(0x24324A, 0.9f), 0}, {Color::fromHex(0x3A2440, 0.9f), 1}}),
                         round, {2, 2, 2, 2}, Color::fromHex(0x6A5ACD, 1.0f));
  TextStyle heading;
  heading.size = 34;
  heading.color = Color::fromHex(0xFFD166, 1.0f);
  heading.upperCase = true;
  heading.tracking = 2;
  heading.outlineWidth = 1.5f;
  heading.outlineColor = Color::fromHex(0x3D1F00, 1.0f);
  heading.shadowOffset = {0, 3};
  heading.shadowBlur = 6;
  heading.shadowColor = Color::fromHex(0x000000, 0.8f);
  canvas.drawText({40, 636, kWidth - 80, 50}, "Repeat 1/16", *unbounded_, heading);
  TextStyle hebrew;
  hebrew.size = 30;
  hebrew.color = text;
  hebrew.align = TextStyle::kEnd;
  canvas.drawText({40, 696, kWidth - 80, 44}, "שלום עולם, מסנן 440 הרץ", *dejaVu_, hebrew);
  TextStyle small;
  small.size = 20;
  small.color = Color::fromHex(0xA8B0C2, 1.0f);
  canvas.drawText({40, 752, kWidth - 80, 30}, "A lowpass, a formant filter and a beat repeat", *lexend_, small);
  for (int i = 0; i < 12; ++i) {
    canvas.fillRoundedRect({40 + float(i) * 52, 790, 44, 12}, Paint(Color::fromHsl(float(i) * 30, 70, 55, 1)), {6, 6, 6, 6});
  }
}

}  // namespace dorv::test
