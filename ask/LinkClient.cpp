// The file link's client: SoundTools without in-process hooks ask the front plug-in window
// through request and answer files.
#include "ask/LinkClient.h"

#include <system_error>
#include <thread>
#include <vector>

#include "ask/LinkText.h"
#include "ask/SoundTools.h"
#include "plugin/files/AtomicFile.h"
#include "plugin/files/ReadFileLimited.h"
#include "plugin/files/Utf8Path.h"

namespace formant::link {
namespace {

// Removes the entry; a real directory goes with its contents, a link only as itself.
void removeTree(const std::filesystem::path& path) {
  const LinkEntryInfo info = linkEntryInfo(path);
  if (!info.exists) return;
  if (info.isDirectory) {
    std::vector<std::filesystem::path> children;
    std::error_code error;
    for (std::filesystem::directory_iterator it(path, error), end; !error && it != end;
         it.increment(error)) {
      children.push_back(it->path());
    }
    for (const auto& child : children) removeTree(child);
  }
  removeLinkEntry(path, info);
}

}  // namespace

std::optional<Answer> waitForLinkAnswer(const std::filesystem::path& path,
                                        std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    if (const auto text = formant::state::readFileLimited(path, kMaxLinkTextBytes)) {
      if (auto answer = parseLinkAnswer(*text)) return answer;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void cleanLinkFolder(const std::filesystem::path& folder) {
  const std::int64_t now = unixSeconds();
  std::vector<std::filesystem::path> stale;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const LinkEntryInfo info = linkEntryInfo(it->path());
    if (info.exists && info.writeTime && *info.writeTime < now - kLinkLeftOverSeconds) {
      stale.push_back(it->path());
    }
  }
  for (const auto& path : stale) removeTree(path);
}

}  // namespace formant::link

namespace formant::ask {

std::filesystem::path SoundTools::linkFolder() const { return settingsFolder / "Mcp"; }

std::optional<formant::link::Answer> SoundTools::askWindow(const formant::link::LinkRequest& request) {
  using namespace formant::link;
  using Clock = std::chrono::steady_clock;
  if (settingsFolder.empty()) return std::nullopt;  // no settings folder: no link to a window
  const std::filesystem::path folder = linkFolder();
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  cleanLinkFolder(folder);

  const std::filesystem::path requestPath = linkRequestPath(folder, request.id);
  const std::filesystem::path answerPath = linkAnswerPath(folder, request.id);
  const std::filesystem::path claimPath = linkClaimPath(folder, request.id);
  if (!formant::state::writeFileAtomically(requestPath, linkRequestText(request))) {
    return Answer{false, "the request couldn't be written to " + formant::state::pathToUtf8(folder), "", ""};
  }

  std::optional<Answer> answer =
      waitForLinkAnswer(answerPath, Clock::now() + std::chrono::milliseconds(answerWaitMs));
  // Claiming it ourselves shuts out late windows; a claim already there is a window at work.
  if (!answer && claimLink(claimPath) == Claim::exists) {
    answer = waitForLinkAnswer(answerPath, Clock::now() + std::chrono::milliseconds(claimedWaitMs));
  }

  std::filesystem::remove(answerPath, ignored);
  std::filesystem::remove(requestPath, ignored);
  if (!linkEntryInfo(requestPath).exists) std::filesystem::remove(claimPath, ignored);
  return answer;
}

}  // namespace formant::ask
