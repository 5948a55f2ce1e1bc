// Fuzzes a whole editor on the FakeController: the bytes are a script of window events (pointer,
// double and right clicks, wheel, keys, typed bytes that need not be UTF-8), ticks that may go back
// in time, paints at any size and pixel ratio, theme switches and the fake's scripted answers
// (transport, meters, scope audio, ask state, presets, undo). The editor paints after every
// event. Checks: no crash or sanitizer report, the fake's own checks (finite, in-range
// performEdit, paired gestures, no hooks the editor must not call, every gesture ended when the
// editor goes) and no paint above 100,000 shapes.
//
// Script: one operation byte, then its operands. A number is one tag byte: 0xF8 NaN, 0xF9 +inf,
// 0xFA -inf, 0xFB 1e9, 0xFC -1e9, anything lower is the high byte of (tag << 8 | next) / 64 - 64,
// which reaches -64 .. 927 editor pixels in 1/64 steps. The seeds in corpus/editor_events hold the
// scripted sessions.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

#include "dorv/ui/canvas/Canvas.h"
#include "dorv/ui/fonts/GlyphAtlas.h"
#include "editor/theme/BuiltinThemes.h"
#include "editor/display/DisplayFlags.h"
#include "editor/Editor.h"
#include "editor/FakeController.h"

namespace {

constexpr std::size_t kMostShapes = 100'000;
constexpr std::int64_t kTick = 15'000'000;
constexpr std::uint32_t kGlyphAtlasFrames = 30;  // the canvas scene's

class Script {
public:
  Script(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool done() const { return at_ >= size_; }
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  int signed16() { return std::int16_t(std::uint16_t(byte() << 8 | byte())); }
  float number() {
    const std::uint8_t tag = byte();
    switch (tag) {
      case 0xF8: return std::numeric_limits<float>::quiet_NaN();
      case 0xF9: return std::numeric_limits<float>::infinity();
      case 0xFA: return -std::numeric_limits<float>::infinity();
      case 0xFB: return 1e9f;
      case 0xFC: return -1e9f;
      default: break;
    }
    return float(tag << 8 | byte()) / 64.0f - 64.0f;
  }
  std::string bytes() {
    std::string out;
    for (int n = byte() % 16; n > 0; --n) out += char(byte());
    return out;
  }

private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Holds every failure the fake reports while the script runs; the first one ends the process.
class FakeChecks {
public:
  void check() const {
    for (int i = 0; i < failures_.size(); ++i) {
      std::fprintf(stderr, "editor_events fuzz: %s\n", failures_.GetTestPartResult(i).message());
    }
    if (failures_.size() > 0) std::abort();
  }

private:
  testing::TestPartResultArray failures_;
  testing::ScopedFakeTestPartResultReporter reporter_{
      testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures_};
};

// Sets one of the fake's scripted answers.
void answer(plimbtest::FakeController& fake, Script& in) {
  const std::uint8_t which = in.byte();  // low four bits: what; high four: flags
  const int flags = which >> 4;
  switch ((which & 0x0F) % 12) {
    case 0: {
      fake.transportKnown = (flags & 1) == 0;
      const float pick[] = {4, 1, 0, -1, 1e6f, std::numeric_limits<float>::quiet_NaN(), 7, 3};
      fake.transport.beatsPerBar = pick[in.byte() % 8];
      break;
    }
    case 1:
      fake.transport.tempo = in.number();
      fake.transport.beatPosition = double(in.number()) * 64.0;
      fake.transport.barStart = in.number();
      fake.transport.positionOffset = in.number();
      break;
    case 2:  // meters: a peak column and a gain reduction, either may be NaN or infinite
      fake.peaks.push_back({in.number(), std::uint8_t(in.byte() % 2)});
      fake.peakCounter += in.byte();
      fake.gainReduction.push_back(in.number());
      fake.gainReductionCounter += in.byte();
      if (fake.peaks.size() > 4096) fake.peaks.erase(fake.peaks.begin(), fake.peaks.begin() + 2048);
      if (fake.gainReduction.size() > 4096) {
        fake.gainReduction.erase(fake.gainReduction.begin(), fake.gainReduction.begin() + 2048);
      }
      break;
    case 3:
      fake.lfoValue = in.number();
      fake.envelopeValue = in.number();
      fake.historyPosition = double(in.number()) * 16.0;
      break;
    case 4: {  // new scope audio: a sine of some frequency and level, or one odd sample
      const float hertz = in.number() * 20.0f, level = in.number() / 256.0f;
      fake.scopeInput.assign(2 * 7168, 0.0f);
      for (std::size_t i = 0; i < fake.scopeInput.size(); ++i) {
        fake.scopeInput[i] = level * std::sin(float(i / 2) * hertz * 1.3e-4f);
      }
      fake.scopeInput[in.byte() * 32 % fake.scopeInput.size()] = in.number();
      fake.scopeOutput = fake.scopeInput;
      fake.scopeCounter += std::uint64_t(in.byte()) * 64;
      break;
    }
    case 5:
      fake.askStatusAnswer.code = int(in.byte() % 8) - 1;
      fake.askStatusAnswer.text = in.bytes();
      break;
    case 6:
      fake.canUndoAnswer = (flags & 1) != 0;
      fake.canRedoAnswer = (flags & 2) != 0;
      fake.undoAnswer = (flags & 4) != 0;
      fake.redoAnswer = (flags & 8) != 0;
      break;
    case 7:
      if (fake.userPresets.size() < 200) fake.userPresets.push_back(in.bytes());
      if ((flags & 1) && !fake.userPresets.empty()) fake.userPresets.erase(fake.userPresets.begin());
      break;
    case 8:
      fake.factoryIndex = int(in.byte()) - 2;
      fake.currentUserPresetName = fake.userPresets.empty() ? in.bytes() : fake.userPresets.back();
      fake.presetFileIsCurrentAnswer = (flags & 1) != 0;
      break;
    case 9:
      fake.update = in.bytes();
      break;
    case 10: {  // the plug-in's value of a row changes, as automation does
      const std::size_t row = in.byte() % fake.values.size();
      fake.values[row] = double(in.number());
      break;
    }
    default:
      fake.clipboardAtOnce = (flags & 1) == 0;
      fake.clipboard = in.bytes();
      fake.answerClipboard();
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1024) return 0;  // longer scripts only repeat the shorter ones more slowly
  // Every script starts from the process's first theme and display flags, without a theme file.
#ifdef _WIN32
  static const int theme = (_putenv("PLIMB_THEME="), editor::currentThemeIndex());
#else
  static const int theme = (unsetenv("PLIMB_THEME"), editor::currentThemeIndex());
#endif
  static const bool hints = editor::hintsShown(), robot = editor::robotDisplay(), led = editor::ledMouth();
  editor::applyTheme(theme);
  editor::setHintsShown(hints);
  editor::setRobotDisplay(robot);
  editor::setLedMouth(led);
  Script in(data, size);
  {
    FakeChecks checks;
    auto fake = std::make_unique<plimbtest::FakeController>();
    auto shown = std::make_unique<editor::Editor>(*fake);
    dorv::ui::Canvas canvas;
    float width = 706, height = 830;
    std::int64_t now = 0;
    while (!in.done()) {
      const std::uint8_t op = in.byte();  // low four bits: the operation; high four: its flags
      const int flags = op >> 4;
      switch ((op & 0x0F) % 12) {
        case 0: {
          const float x = in.number(), y = in.number();
          shown->pointer(flags & 3, x, y, flags >> 2);
          break;
        }
        case 1: {
          const float x = in.number(), y = in.number();
          if (!shown->doubleClick(x, y)) shown->pointer(0, x, y, 0);
          break;
        }
        case 2: {
          const float x = in.number(), y = in.number();
          shown->rightClick(x, y, in.signed16(), in.signed16());
          break;
        }
        case 3: {
          const float x = in.number(), y = in.number(), delta = in.number();
          shown->wheel(x, y, delta, flags & 7);
          break;
        }
        case 4: {
          const int code = in.byte() % 48;
          shown->key(code, (flags & 1) == 0, flags >> 1);
          break;
        }
        case 5: {
          const std::string typed = in.bytes();
          // As the window passes a character on: only when the editor wants it, or regardless.
          if ((flags & 1) || shown->wantsText(typed)) shown->text(typed);
          break;
        }
        case 6:  // ticks: the next 15 ms, or a step of up to +-8 s, forwards or back
          now += (flags & 1) ? std::int64_t(in.signed16()) * 250'000 : kTick;
          shown->tick(now);
          break;
        case 7: {
          width = in.number();
          height = in.number();
          shown->setPixelRatio(in.number() / 64.0f);
          if (flags & 1) shown->setViewSize(width, height);
          break;
        }
        case 8:
          shown->setTheme(int(std::int8_t(in.byte())));
          break;
        case 9:
          answer(*fake, in);
          break;
        case 10:
          switch (in.byte() % 10) {
            case 0: shown->setLayoutInspector((flags & 1) != 0); break;
            case 1: shown->pointerLeft(); break;
            case 2: shown->focusLost(); break;
            case 3: shown->setEffectsReady((flags & 1) != 0); break;
            case 4: shown->setModelsPending((flags & 1) != 0); break;
            case 5: shown->setMouthModelReady((flags & 1) != 0); break;
            case 6: shown->openTypeValue(int(in.byte()) - 2); break;
            case 7: shown->loadUserPreset(in.bytes()); break;
            case 8:
              editor::setRobotDisplay((flags & 1) != 0);
              editor::setLedMouth((flags & 2) != 0);
              editor::setHintsShown((flags & 4) != 0);
              break;
            default: shown->syncFromController(); break;
          }
          break;
        default:  // a steady run of ticks, as the window's timer gives
          for (int n = 1 + in.byte() % 64; n > 0; --n) shown->tick(now += kTick);
          break;
      }
      checks.check();
      shown->paint(canvas, width, height);
      // As the window's scene does after each frame: a full glyph atlas is cleared now and then,
      // or every glyph that no longer fits is drawn anew on every frame.
      if (const auto& atlas = canvas.glyphAtlas()) atlas->tick(kGlyphAtlasFrames);
      if (canvas.shapes().size() > kMostShapes) {
        std::fprintf(stderr, "editor_events fuzz: a paint of %zu shapes\n", canvas.shapes().size());
        std::abort();
      }
    }
    shown.reset();
    fake.reset();
    checks.check();
  }
  return 0;
}
