// The sound tools the model calls during an ask conversation: "plimb_controls" (every control
// with its range, default and meaning), "plimb_presets", "plimb_current_sound" and
// "plimb_set_sound". Descriptors and results are JSON objects in the shape of a tool
// description ("inputSchema", "annotations") and a tool-call result ("content", "isError").
//
// One SoundTools object per ask state, used on its worker thread one line at a time (no lock);
// the free functions read constant tables only and may run on any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ask/LinkAnswer.h"
#include "ask/WindowSound.h"
#include "dorv/json/JsonValue.h"
#include "engine/ParamTable.h"
#include "engine/Sound.h"

namespace formant::ask {

// A preset "plimb_set_sound" saved: its file and the FFMT version 1 bytes of what was written.
struct SavedPreset {
  std::filesystem::path path;
  std::string bytes;
};

class SoundTools {
public:
  using WindowSoundHook = std::function<std::optional<WindowSound>()>;
  using LoadPresetHook = std::function<formant::link::Answer(const std::string& name)>;

  // Both folders are kept in their full, lexically normal form.
  SoundTools(const std::filesystem::path& settingsFolder, const std::filesystem::path& presetsFolder);
  SoundTools(const SoundTools&) = delete;
  SoundTools& operator=(const SoundTools&) = delete;

  // Runs the named tool (names compared byte for byte); nothing when no tool has that name.
  std::optional<dorv::JsonValue> call(const std::string& name, const dorv::JsonValue& input);

  // The "plimb_controls" text; also part of the system prompt.
  static std::string controlsText();

  std::filesystem::path settingsFolder;     // its "Mcp" subfolder is the file link's
  std::filesystem::path presetsFolder;      // where "plimb_set_sound" saves
  std::optional<std::filesystem::path> windowPresetsFolder;
  std::optional<std::filesystem::path> foreignPresetsFolder;
  int answerWaitMs = 4000;                  // the first wait for a link answer
  std::vector<SavedPreset> savedPresets;    // oldest first
  WindowSoundHook windowSoundHook;          // in-process read of the window's sound
  LoadPresetHook loadPresetHook;            // in-process load of a user preset by name
};

// The four tool descriptors, in order.
dorv::JsonValue toolDescriptors();

// A tool result: {"content": [{"type": "text", "text": text}], "isError": isError}.
dorv::JsonValue toolResult(const std::string& text, bool isError);

// The factory half of "plimb_presets": each preset as it differs from Init; also part of the
// system prompt.
std::string factoryPresetsText();

// The tool controls whose value differs from Init, as "Name value" items joined with ", ", or
// "nothing (it's Init)".
std::string differsFromInitText(const formant::Sound& values);

// A choice row's names, or "minimum to maximum", in the row's value texts.
std::string controlRangeText(const formant::ParamInfo& row);

// The controls the tools show and accept (findControl skips the same ones).
bool isToolControl(std::uint32_t id);

// An empty path stays empty; any other becomes its absolute, lexically normal form.
std::filesystem::path normaliseFolder(const std::filesystem::path& path);

}  // namespace formant::ask
