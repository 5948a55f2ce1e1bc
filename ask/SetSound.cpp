// "plimb_set_sound": a starting sound plus the model's settings, saved as a user preset under the
// presets-folder lock and loaded into the open window as one undoable step.
#include <algorithm>
#include <cstdio>
#include <system_error>

#include "ask/SoundTools.h"
#include "dorv/json/JsonWrite.h"
#include "engine/ControlName.h"
#include "engine/NumberText.h"
#include "engine/ParamText.h"
#include "engine/ToolValue.h"
#include "plugin/files/AtomicFile.h"
#include "plugin/files/PresetFolderLock.h"
#include "plugin/files/ReadFileLimited.h"
#include "plugin/files/Utf8Path.h"
#include "plugin/state/FactoryPresets.h"
#include "plugin/state/PresetNames.h"
#include "plugin/state/SoundFile.h"
#include "plugin/state/SoundFormat.h"

namespace formant::ask {
namespace {

using dorv::JsonValue;
namespace fs = std::filesystem;

constexpr std::uint32_t kRepeatRateId = 11;
constexpr std::uint32_t kRepeatTripletId = 52;
constexpr int kMaxNumberedNames = 1000;

bool sameAsciiCaseless(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

JsonValue errorResult(const std::string& text) { return toolResult(text, true); }

}  // namespace

std::optional<std::string> formatControlValue(const JsonValue& value) {
  switch (value.kind) {
    case JsonValue::kBool:
      return std::string(value.boolean ? "On" : "Off");
    case JsonValue::kNumber: {
      char text[64];
      std::snprintf(text, sizeof text, "%.10g", value.number);
      useDotDecimal(text);
      return std::string(text);
    }
    case JsonValue::kString:
      return trimBlanks(value.text);
    default:
      return std::nullopt;
  }
}

bool isReservedPresetName(const std::string& name) {
  if (sameAsciiCaseless(name, "current") || sameAsciiCaseless(name, "init")) return true;
  for (const auto& preset : formant::state::kFactoryPresets) {
    if (sameAsciiCaseless(name, preset.name)) return true;
  }
  return false;
}

std::optional<formant::Sound> SoundTools::resolveStartFrom(const std::string& startFrom,
                                                           std::string& error) {
  if (startFrom.empty() || sameAsciiCaseless(startFrom, "init")) return initSound();
  if (sameAsciiCaseless(startFrom, "current")) {
    std::optional<WindowSound> sound = windowSound(error);
    if (!sound) return std::nullopt;
    return sound->values;
  }
  for (const auto& preset : formant::state::kFactoryPresets) {
    if (sameAsciiCaseless(startFrom, preset.name)) return preset.values;
  }
  if (auto values = findUserPreset(startFrom)) return values;
  if (!windowSoundHook && !windowPresetsFolder) {
    std::string ignored;
    windowSound(ignored);  // a window's answer may name its presets folder
    if (windowPresetsFolder) {
      if (auto values = findUserPreset(startFrom)) return values;
    }
  }
  error = "There's no preset named " + inQuotes(startFrom) + ": start_from takes " + inQuotes("current") +
          ", Init, or a name plimb_presets lists.";
  return std::nullopt;
}

SoundTools::SaveResult SoundTools::saveAsPreset(const std::string& name, bool replace,
                                                const formant::Sound& values) {
  const fs::path folder = presetsFolder;
  std::error_code ignored;
  fs::create_directories(folder, ignored);
  SaveResult result;
  result.name = name;
  result.path = formant::state::userPresetPath(folder, name);
  result.reservedName = isReservedPresetName(name);

  // A hung holder in another process must not hold the ask (and the host's close) forever.
  const formant::state::PresetFolderLock lock(folder, cancel, lockWait);
  if (!lock.held()) return result;

  bool numbered = true;
  if (replace && !result.reservedName) {
    if (const auto at = findSaved(result.path)) {
      const auto bytes = formant::state::readFileLimited(result.path, formant::state::kMaxSoundBytes);
      if (bytes && *bytes == savedPresets[*at].bytes) {
        result.replaceOutcome = 2;
        result.saved = formant::state::writeFileAtomically(result.path, soundBytes(values));
        numbered = false;
      } else {
        forgetSaved(result.path);
        result.replaceOutcome = 1;
      }
    }
  }
  for (int n = 1; numbered && n <= kMaxNumberedNames; ++n) {
    const std::string candidate = formant::state::numberedName(name, n);
    if (isReservedPresetName(candidate)) continue;
    const fs::path path = formant::state::userPresetPath(folder, candidate);
    result.name = candidate;
    result.path = path;
    if (path.empty()) break;
    std::error_code error;
    if (fs::exists(fs::symlink_status(path, error))) continue;
    const int written = formant::state::writeSoundFile(path, values);
    if (written == 0) {
      result.saved = true;
      result.createdNew = true;
      break;
    }
    if (written != formant::state::kFileExistsError) break;
  }
  if (result.saved) rememberSaved(result.path, values);
  return result;
}

JsonValue SoundTools::setSound(const JsonValue& input) {
  const JsonValue* settings = input.find("settings");
  if (!settings || settings->kind != JsonValue::kObject) {
    return errorResult("settings must be an object of control names to values.");
  }
  const std::string requested = formant::state::normalizePresetName(input.getString("name", ""));
  if (requested.empty()) {
    return errorResult(
        "name must be a preset name: some text, at most " +
        std::to_string(formant::state::kMaxPresetNameBytes) +
        " characters, without / \\ : * ? \" < > | or a leading dot.");
  }

  struct Found {
    std::uint32_t id;
    const JsonValue* value;
  };
  std::vector<Found> found;
  std::vector<std::string> unknown, unreadable;
  for (const dorv::JsonMember& member : settings->members) {
    if (const auto id = findControl(member.key)) {
      found.push_back({*id, &member.value});
    } else {
      unknown.push_back(inQuotes(member.key) + " isn't one of plimb's controls (plimb_controls lists them).");
    }
  }
  std::stable_partition(found.begin(), found.end(),
                        [](const Found& f) { return f.id == kRepeatTripletId; });

  AppliedSettings applied;
  for (const Found& f : found) {
    const std::optional<std::string> text = formatControlValue(*f.value);
    bool read = false;
    if (text && f.id == kRepeatRateId) {
      if (const auto rate = parseRepeatRateText(*text)) {
        applied.changes.push_back({kRepeatRateId, rate->index});
        applied.rateGiven = true;
        applied.rateTriplet = rate->tripletWordGiven ? std::optional<bool>(rate->triplet) : std::nullopt;
        read = true;
      }
    } else if (text) {
      if (const auto value = parseToolValue(f.id, *text)) {
        applied.changes.push_back({f.id, *value});
        if (f.id == kRepeatTripletId) applied.explicitTriplet = true;
        read = true;
      }
    }
    if (!read) {
      const ParamInfo& row = *paramRow(f.id);
      unreadable.push_back("Couldn't read " + dorv::writeJson(*f.value, 0) + " for " + row.name +
                           ": it takes " + controlRangeText(row) + ".");
    }
  }
  if (!unknown.empty() || !unreadable.empty()) {
    std::string text = "Nothing was saved or loaded.\n";
    for (const std::string& problem : unknown) text += "- " + problem + "\n";
    for (const std::string& problem : unreadable) text += "- " + problem + "\n";
    return errorResult(text);
  }

  const std::string startFrom = trimBlanks(input.getString("start_from", ""));
  std::string error;
  const std::optional<formant::Sound> start = resolveStartFrom(startFrom, error);
  if (!start) return errorResult(error);
  formant::Sound final = applySettings(*start, applied);

  const bool replace = input.getBool("replace", false);
  SaveResult result = saveAsPreset(requested, replace, final);
  if (!result.saved) {
    return errorResult("The preset couldn't be saved to " + formant::state::pathToUtf8(result.path) + ".");
  }
  std::optional<formant::link::Answer> answer = loadIntoWindow(result.name);

  std::string windowFolderText;
  bool noMenuNote = false;
  if (answer) {
    if (const auto w = newWindowFolder(answer->folder)) {
      std::error_code ignored;
      const bool existed = std::filesystem::exists(*w, ignored);
      const std::filesystem::path previous = presetsFolder;
      presetsFolder = *w;
      windowPresetsFolder.reset();
      formant::Sound values2 = final;
      if (!startFrom.empty() && !isReservedPresetName(startFrom)) {
        if (const auto preset = findUserPreset(startFrom)) values2 = applySettings(*preset, applied);
      }
      const SaveResult result2 = saveAsPreset(requested, replace, values2);
      std::optional<formant::link::Answer> answer2;
      if (result2.saved) answer2 = loadIntoWindow(result2.name);
      if (answer2 && answer2->ok) {
        if (result.createdNew) {
          std::filesystem::remove(result.path, ignored);
          forgetSaved(result.path);
        }
        result = result2;
        final = values2;
        answer = answer2;
      } else {
        if (result2.saved && result2.createdNew) {
          std::filesystem::remove(result2.path, ignored);
          forgetSaved(result2.path);
        }
        if (!existed) std::filesystem::remove(*w, ignored);  // only an empty folder goes
        presetsFolder = previous;
        if (result2.saved && !answer2) {
          answer.reset();
          noMenuNote = true;
        } else {
          foreignPresetsFolder = *w;
          windowFolderText = formant::state::pathToUtf8(*w);
        }
      }
    }
  }
  if (windowFolderText.empty() && answer && !answer->ok && !answer->folder.empty() &&
      foreignPresetsFolder &&
      samePath(*foreignPresetsFolder, formant::state::utf8ToPath(answer->folder))) {
    windowFolderText = formant::state::pathToUtf8(*foreignPresetsFolder);
  }

  const bool triplet = final[static_cast<std::size_t>(paramRowIndex(kRepeatTripletId))] >= 0.5;
  std::string setList;
  for (const ParamChange& change : applied.changes) {
    if (!setList.empty()) setList += ", ";
    setList += std::string(paramRow(change.id)->name) + " " +
               valueText(change.id, final[static_cast<std::size_t>(paramRowIndex(change.id))], triplet);
  }

  const std::string folderText = formant::state::pathToUtf8(presetsFolder);
  std::string text;
  if (answer && answer->ok) {
    text = "Saved as " + inQuotes(result.name) + " and loaded into the plimb window.\n";
  } else if (!windowFolderText.empty()) {
    text = "Saved as " + inQuotes(result.name) + ", in " + folderText +
           ", but not loaded: the plimb window keeps its presets in " + windowFolderText +
           ", where this server can't save a sound for it to load.\n";
  } else {
    text = "Saved as " + inQuotes(result.name) + ", in " + folderText + ", but not loaded: " +
           (answer ? answer->reason : noWindowAnswered()) +
           (noMenuNote ? "\n" : " It's in plimb's preset menu meanwhile.\n");
  }
  if (result.name != requested) {
    std::string reason;
    if (result.reservedName) {
      reason = " is a name of plimb's own (a factory preset's, Init or " + inQuotes("current") +
               "), so no sound is saved under it.";
    } else if (result.replaceOutcome == 1) {
      reason = " has been saved over since this conversation saved it, so it was left as it is.";
    } else if (replace) {
      reason = " wasn't saved in this conversation, so it was left as it is.";
    } else {
      reason = " was taken.";
    }
    text += "(" + inQuotes(requested) + reason + " To change this one again, use the name " +
            inQuotes(result.name) + " with replace: true.)\n";
  }
  if (!setList.empty()) text += "Set: " + setList + "\n";
  text += "As it differs from Init: " + differsFromInitText(final) + "\n";
  return toolResult(text, false);
}

}  // namespace formant::ask
