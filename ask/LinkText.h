// The file link's texts and names: requests, answers, their lines, the entries of the "Mcp"
// folder, request ids, and the claim that decides which window answers.
// Any thread; allocates; never throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "ask/LinkAnswer.h"

namespace formant::link {

// Requests and answers are read only up to this size.
inline constexpr std::size_t kMaxLinkTextBytes = 4096;

struct LinkRequest {
  std::string id;
  std::int64_t sent = 0;  // Unix time in seconds
  bool read = true;       // true: the current sound; false: load `name`
  std::string name;       // the preset to load
  std::string folder;     // the user-preset folder the client expects (UTF-8, may be empty)
};

// The value of a line that is exactly the keyword (empty value) or begins with it and a space.
std::optional<std::string> linkLineValue(std::string_view line, std::string_view keyword);

// 1 to 32 ASCII letters and digits.
bool isLinkId(std::string_view id);

std::string linkRequestText(const LinkRequest& request);
// A valid request: an id (isLinkId), a "sent" that is a whole 64-bit number, and an action.
std::optional<LinkRequest> parseLinkRequest(std::string_view text);

std::string linkAnswerText(const Answer& answer);
// An answer only when a "done" or "failed" line is there.
std::optional<Answer> parseLinkAnswer(std::string_view text);

// The request file, the answer file and the claim directory of an id in the link folder; the
// sound file is presetFilePath (folder, id).
std::filesystem::path linkRequestPath(const std::filesystem::path& folder, std::string_view id);
std::filesystem::path linkAnswerPath(const std::filesystem::path& folder, std::string_view id);
std::filesystem::path linkClaimPath(const std::filesystem::path& folder, std::string_view id);

// A fresh random id: 16 lowercase hexadecimal digits.
std::string newLinkId();

// The system clock's Unix time in whole seconds.
std::int64_t unixSeconds();

// Creating the claim directory succeeds for one creator only.
enum class Claim { created, exists, failed };
Claim claimLink(const std::filesystem::path& claimPath);

// What the link folder's cleanup needs of an entry, links not followed.
struct LinkEntryInfo {
  bool exists = false;
  bool isLink = false;       // a symbolic link or a junction
  bool isDirectory = false;  // a real directory (never a link)
  std::optional<std::int64_t> writeTime;  // last write, Unix seconds
};
LinkEntryInfo linkEntryInfo(const std::filesystem::path& path);
// Removes one file, link or empty directory itself; false when it could not.
bool removeLinkEntry(const std::filesystem::path& path, const LinkEntryInfo& info);

}  // namespace formant::link
