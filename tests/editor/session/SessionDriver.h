// A scripted editor session over the FakeController: pointer, wheel, key and text events in editor
// pixels, a synthetic clock that ticks every 15 ms, and after each step a paint with the layout
// inspector on, so a step can look at what was drawn through the inspector's records.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dorv/ui/canvas/Canvas.h"
#include "editor/EditorFixture.h"
#include "engine/ParamIds.h"
#include "engine/ParamTable.h"

namespace plimbtest {

struct SessionDriver : EditorFixture {
  static constexpr int kDown = 0, kMove = 1, kUp = 2;
  static constexpr int kEnter = 2, kCtrl = 2;
  static constexpr std::int64_t kTick = 15'000'000;  // 15 ms in nanoseconds

  // The session opens on a sound that matches no factory preset.
  bool customSound = [this] {
    controller.values[std::size_t(formant::kParamRowById[formant::kIdResonance])] += 0.125;
    return true;
  }();
  std::unique_ptr<editor::Editor> editor{makeEditor()};
  editor::EditorProbe probe{*editor};
  dorv::ui::Canvas canvas;
  std::int64_t now = 0;

  SessionDriver() {
    editor->setLayoutInspector(true);
    step();
  }

  // One tick of the clock, then a paint.
  void step() {
    now += kTick;
    editor->tick(now);
    paint();
  }
  void paint() { editor->paint(canvas, editor::kCanvasWidth, editor::kCanvasHeight); }

  void press(float x, float y, int modifiers = 0) { pointer(kDown, x, y, modifiers); }
  void move(float x, float y, int modifiers = 0) { pointer(kMove, x, y, modifiers); }
  void release(float x, float y, int modifiers = 0) { pointer(kUp, x, y, modifiers); }
  void click(float x, float y) {
    editor->pointer(kDown, x, y, 0);
    pointer(kUp, x, y, 0);
  }
  void wheel(float x, float y, float delta) {
    editor->wheel(x, y, delta, 0);
    paint();
  }
  // A key pressed and let go.
  void key(int code, int modifiers = 0) {
    editor->key(code, true, modifiers);
    editor->key(code, false, modifiers);
    paint();
  }
  // Each character typed on its own, as the window passes them on.
  void type(const std::string& text) {
    for (const char c : text) editor->text(std::string(1, c));
    paint();
  }

  // The texts the last paint recorded, without their quotes.
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& [rect, text] : probe.inspectorRecords()) {
      out.push_back(text.size() >= 2 && text.front() == '"' ? text.substr(1, text.size() - 2) : text);
    }
    return out;
  }
  bool recorded(const std::string& text) const {
    const auto all = texts();
    return std::find(all.begin(), all.end(), text) != all.end();
  }
  bool recordedStarting(const std::string& prefix) const {
    for (const auto& text : texts()) {
      if (text.rfind(prefix, 0) == 0) return true;
    }
    return false;
  }
  // The centre of a control as last placed; (-1, -1) when it is not placed.
  dorv::ui::Point centreOf(const dorv::ui::Control& control) const {
    for (const auto& placed : probe.context().placed()) {
      if (placed.control == &control) {
        return {placed.rect.x + placed.rect.width / 2, placed.rect.y + placed.rect.height / 2};
      }
    }
    return {-1, -1};
  }
  // The fake's log since the last call.
  std::vector<std::string> takeLog() {
    std::vector<std::string> out;
    out.swap(controller.log);
    return out;
  }

private:
  void pointer(int type, float x, float y, int modifiers) {
    editor->pointer(type, x, y, modifiers);
    paint();
  }
};

}  // namespace plimbtest
