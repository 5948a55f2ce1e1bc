#include "ask/LinkServe.h"

#include <algorithm>
#include <system_error>

#include "ask/LinkWindows.h"
#include "ask/WindowSound.h"
#include "editor/win32/Window.h"
#include "plugin/Plugin.h"
#include "plugin/files/AtomicFile.h"
#include "plugin/files/ReadFileLimited.h"
#include "plugin/files/Utf8Path.h"
#include "plugin/state/FactoryPresets.h"
#include "plugin/state/PresetNames.h"
#include "plugin/state/SoundFormat.h"

namespace plugin {
namespace {

constexpr std::string_view kRequestExtension = ".request";
constexpr std::int64_t kFreshSeconds = 10;

// The name of the preset the plug-in has loaded, else its factory preset's; empty for neither.
std::string currentPresetName(Plugin& plugin) {
  if (const formant::state::PresetFile* loaded = plugin.loadedPreset()) return loaded->name;
  const int index = plugin.factoryPresetIndex();
  if (index >= 0 && index < static_cast<int>(formant::state::kFactoryPresetCount)) {
    return formant::state::kFactoryPresets[static_cast<std::size_t>(index)].name;
  }
  return {};
}

}  // namespace

bool linkTickStep(Plugin& plugin, std::int64_t nowNs) {
  GuiSlots& gui = plugin.gui();
  if (nowNs < gui.nextLinkPoll) return false;
  gui.nextLinkPoll = nowNs + kLinkPollNs;
  return isFrontLinkWindow(&plugin) && serveLinkRequests(plugin);
}

std::filesystem::path windowLinkFolder(Plugin& plugin) {
  if (!plugin.gui().window) return {};
  const std::filesystem::path settings = plugin.gui().window->settingsFolder();
  return settings.empty() ? settings : settings / "Mcp";
}

std::vector<formant::link::LinkRequest> collectLinkRequests(const std::filesystem::path& folder,
                                                            std::int64_t nowUnix) {
  using namespace formant::link;
  std::vector<LinkRequest> requests;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = formant::state::pathToUtf8(it->path().filename());
    if (name.size() <= kRequestExtension.size() || !name.ends_with(kRequestExtension)) continue;
    const std::string id = name.substr(0, name.size() - kRequestExtension.size());
    if (!isLinkId(id)) continue;
    std::error_code statusError;
    if (!it->is_regular_file(statusError) || it->is_symlink(statusError)) continue;
    if (linkEntryInfo(linkClaimPath(folder, id)).exists) continue;
    const std::optional<std::string> text = formant::state::readFileLimited(it->path(), kMaxLinkTextBytes);
    if (!text) continue;
    std::optional<LinkRequest> request = parseLinkRequest(*text);
    // Written so that it cannot overflow, whatever "sent" holds.
    if (!request || request->id != id || request->sent < nowUnix - kFreshSeconds ||
        request->sent > nowUnix + kFreshSeconds) {
      continue;
    }
    requests.push_back(std::move(*request));
  }
  std::sort(requests.begin(), requests.end(), [](const LinkRequest& a, const LinkRequest& b) {
    return a.sent != b.sent ? a.sent < b.sent : a.id < b.id;
  });
  return requests;
}

bool answerLinkRequest(Plugin& plugin, const std::filesystem::path& folder,
                       const formant::link::LinkRequest& request) {
  using namespace formant::link;
  if (!markLinkIdHandled(request.id)) return false;
  const std::filesystem::path claim = linkClaimPath(folder, request.id);
  if (claimLink(claim) != Claim::created) return false;
  std::error_code ignored;
  if (!linkEntryInfo(linkRequestPath(folder, request.id)).exists) {
    std::filesystem::remove(claim, ignored);
    return false;
  }

  Answer answer;
  if (request.read) {
    const formant::ask::WindowSound sound = formant::ask::snapshotSound(plugin);
    const std::vector<std::uint8_t> bytes =
        formant::state::writeSound(sound.values, sound.preset ? &*sound.preset : nullptr);
    answer.ok = formant::state::writeFileAtomically(formant::state::presetFilePath(folder, request.id), bytes);
    if (!answer.ok) answer.reason = "the sound couldn't be saved for it";
  } else {
    answer = plugin.loadPresetForLink(request.name, request.folder);
  }
  if (std::string preset = currentPresetName(plugin); !preset.empty()) answer.preset = std::move(preset);
  if (editor::Window* window = plugin.gui().window) {
    answer.folder = formant::state::pathToUtf8(window->userPresetFolder());
  }
  return formant::state::writeFileAtomically(linkAnswerPath(folder, request.id), linkAnswerText(answer));
}

bool serveLinkRequests(Plugin& plugin) {
  const std::filesystem::path folder = windowLinkFolder(plugin);
  if (folder.empty()) return false;
  bool answered = false;
  for (const auto& request : collectLinkRequests(folder, formant::link::unixSeconds())) {
    answered |= answerLinkRequest(plugin, folder, request);
  }
  return answered;
}

}  // namespace plugin
