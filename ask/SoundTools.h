// The sound tools the model calls during an ask conversation: "plimb_controls" (every control
// with its range, default and meaning), "plimb_presets", "plimb_current_sound" and
// "plimb_set_sound". Descriptors and results are JSON objects in the shape of a tool
// description ("inputSchema", "annotations") and a tool-call result ("content", "isError").
//
// One SoundTools object per ask state, used on its worker thread one line at a time (no lock);
// the free functions read constant tables only and may run on any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ask/LinkAnswer.h"
#include "ask/LinkText.h"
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
  // "plimb_presets": the factory presets, then the user's (at most 60 listed).
  std::string presetsText();
  std::string userPresetsText();
  // "plimb_current_sound" as a tool result; an error result when no window gave its sound.
  dorv::JsonValue currentSound();
  // The open window's sound, through the hook when set, else over the file link; on failure
  // error holds the text for the model.
  std::optional<WindowSound> windowSound(std::string& error);
  std::string noWindowAnswered() const;
  // A user preset's values by name (ASCII case-insensitive), from the window's folder first.
  std::optional<formant::Sound> findUserPreset(const std::string& name);

  // The memory of the presets "plimb_set_sound" saved.
  void rememberSaved(const std::filesystem::path& path, const formant::Sound& values);
  std::optional<std::size_t> findSaved(const std::filesystem::path& path) const;
  void forgetSaved(const std::filesystem::path& path);

  // An absolute folder a window named that is neither the presets folder nor the known foreign
  // one; nothing otherwise.
  std::optional<std::filesystem::path> newWindowFolder(const std::string& folderText) const;

  // "plimb_set_sound": builds, saves and loads a sound; a tool result.
  dorv::JsonValue setSound(const dorv::JsonValue& input);
  std::optional<formant::Sound> resolveStartFrom(const std::string& startFrom, std::string& error);

  struct SaveResult {
    std::string name;            // the name saved under, or the last one tried
    std::filesystem::path path;  // the file written, or the last one tried
    bool saved = false;
    bool createdNew = false;     // created, not written over
    bool reservedName = false;   // the requested name is one of plimb's own
    std::uint8_t replaceOutcome = 0;  // 0 none, 1 remembered but changed since, 2 written over
  };
  SaveResult saveAsPreset(const std::string& name, bool replace, const formant::Sound& values);

  // The load step of "plimb_set_sound": the in-process hook when set, else a load request over
  // the file link; nothing when no window answered.
  std::optional<formant::link::Answer> loadIntoWindow(const std::string& name);

  // The file link's client (LinkClient.cpp): writes the request, waits for a window's answer and
  // clears up; nothing when no window answered or there is no settings folder.
  std::optional<formant::link::Answer> askWindow(const formant::link::LinkRequest& request);
  // The "Mcp" folder in the settings folder.
  std::filesystem::path linkFolder() const;

  std::filesystem::path settingsFolder;     // its "Mcp" subfolder is the file link's
  std::filesystem::path presetsFolder;      // where "plimb_set_sound" saves
  std::optional<std::filesystem::path> windowPresetsFolder;
  std::optional<std::filesystem::path> foreignPresetsFolder;
  int answerWaitMs = 4000;                  // the first wait for a link answer
  int claimedWaitMs = 3000;                 // the wait on when a window has claimed the request
  std::vector<SavedPreset> savedPresets;    // oldest first
  WindowSoundHook windowSoundHook;          // in-process read of the window's sound
  LoadPresetHook loadPresetHook;            // in-process load of a user preset by name
  // The ask's cancel flag, when given: a wait for the presets-folder lock gives up on it.
  const std::atomic<bool>* cancel = nullptr;
  // How long a save waits for the presets-folder lock before it gives up.
  std::chrono::milliseconds lockWait{10000};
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

// A control's value in its row's value text ("1.20 kHz", "Off").
std::string valueText(std::uint32_t id, double value, bool triplet);

// A choice row's names, or "minimum to maximum", in the row's value texts.
std::string controlRangeText(const formant::ParamInfo& row);

// The controls the tools show and accept (findControl skips the same ones).
bool isToolControl(std::uint32_t id);

// An empty path stays empty; any other becomes its absolute, lexically normal form.
std::filesystem::path normaliseFolder(const std::filesystem::path& path);

// Equal once lexically normal, or the same existing file or folder.
bool samePath(const std::filesystem::path& a, const std::filesystem::path& b);

// A setting's value as text for the value readers: "On"/"Off" for a bool, "%.10g" for a number,
// a string without its blanks at both ends; nothing for other types.
std::optional<std::string> formatControlValue(const dorv::JsonValue& value);

// "current", "init" or a factory preset's display name, ASCII case-insensitively.
bool isReservedPresetName(const std::string& name);

// The FFMT version 1 bytes of the values.
std::string soundBytes(const formant::Sound& values);

}  // namespace formant::ask
