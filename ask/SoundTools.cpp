#include "ask/SoundTools.h"

#include <system_error>

#include "ask/HomeFolder.h"
#include "plugin/files/Utf8Path.h"
#include "plugin/state/SoundFormat.h"

namespace formant::ask {
namespace {

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isSeparator(char c) { return c == '\\' || c == '/'; }

// "\\server\share" or "//server/share": a network path's root, on every platform.
bool beginsWithNetworkRoot(const std::string& text) {
  return text.size() > 2 && isSeparator(text[0]) && isSeparator(text[1]) && !isSeparator(text[2]);
}

// The result's text with the user's home folder written as "~" (the texts go to a remote
// service; local paths would carry the account name).
dorv::JsonValue withoutHomeFolder(dorv::JsonValue result) {
  const std::string home = formant::state::pathToUtf8(homeFolder());
  for (dorv::JsonMember& member : result.members) {
    if (member.key != "content") continue;
    for (dorv::JsonValue& block : member.value.items) {
      for (dorv::JsonMember& field : block.members) {
        if (field.key == "text") field.value.text = hideHomeFolder(field.value.text, home);
      }
    }
  }
  return result;
}

}  // namespace

std::filesystem::path normaliseFolder(const std::filesystem::path& path) {
  if (path.empty()) return path;
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(path, error);
  if (error) full = path;
  return full.lexically_normal();
}

bool samePath(const std::filesystem::path& a, const std::filesystem::path& b) {
  if (a.lexically_normal() == b.lexically_normal()) return true;
  std::error_code error;
  const bool same = std::filesystem::equivalent(a, b, error);
  return !error && same;
}

std::string soundBytes(const formant::Sound& values) {
  const std::vector<std::uint8_t> bytes = formant::state::writeSound(values);
  return std::string(bytes.begin(), bytes.end());
}

SoundTools::SoundTools(const std::filesystem::path& settings, const std::filesystem::path& presets)
    : settingsFolder(normaliseFolder(settings)), presetsFolder(normaliseFolder(presets)) {}

std::optional<dorv::JsonValue> SoundTools::call(const std::string& name, const dorv::JsonValue& input) {
  std::optional<dorv::JsonValue> result;
  if (name == "plimb_controls") {
    result = toolResult(controlsText(), false);
  } else if (name == "plimb_presets") {
    result = toolResult(presetsText(), false);
  } else if (name == "plimb_current_sound") {
    result = currentSound();
  } else if (name == "plimb_set_sound") {
    result = setSound(input.kind == dorv::JsonValue::kObject ? input : dorv::JsonValue::makeObject());
  }
  if (result) result = withoutHomeFolder(std::move(*result));
  return result;
}

std::optional<std::size_t> SoundTools::findSaved(const std::filesystem::path& path) const {
  for (std::size_t i = 0; i < savedPresets.size(); ++i) {
    const std::filesystem::path& saved = savedPresets[i].path;
    if (saved.native() == path.native()) return i;
    std::error_code error;
    const bool same = std::filesystem::equivalent(saved, path, error);
    if (!error && same) return i;
  }
  return std::nullopt;
}

void SoundTools::rememberSaved(const std::filesystem::path& path, const formant::Sound& values) {
  if (const auto at = findSaved(path)) {
    savedPresets[*at].bytes = soundBytes(values);
  } else {
    savedPresets.push_back({path, soundBytes(values)});
  }
}

void SoundTools::forgetSaved(const std::filesystem::path& path) {
  if (const auto at = findSaved(path)) {
    savedPresets.erase(savedPresets.begin() + static_cast<std::ptrdiff_t>(*at));
  }
}

std::optional<std::filesystem::path> SoundTools::newWindowFolder(const std::string& text) const {
  if (text.empty()) return std::nullopt;
  const std::filesystem::path path = formant::state::utf8ToPath(text);
  if (text.size() >= 2 && isAsciiLetter(text[0]) && text[1] == ':') {
    if (text.size() < 3 || !isSeparator(text[2])) return std::nullopt;  // "C:" or "C:x"
  } else if (beginsWithNetworkRoot(text)) {
  } else if (!path.has_root_name()) {
#ifdef _WIN32
    return std::nullopt;
#else
    if (text[0] != '/') return std::nullopt;  // POSIX folders are absolute from their root
#endif
  }
  if (samePath(path, presetsFolder)) return std::nullopt;
  if (foreignPresetsFolder && samePath(path, *foreignPresetsFolder)) return std::nullopt;
  return path;
}

std::optional<formant::link::Answer> SoundTools::loadIntoWindow(const std::string& name) {
  if (loadPresetHook) return loadPresetHook(name);
  return askWindow({formant::link::newLinkId(), formant::link::unixSeconds(), false, name,
                    formant::state::pathToUtf8(presetsFolder)});
}

}  // namespace formant::ask
