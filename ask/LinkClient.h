// The client side of the file link: waiting for a window's answer and clearing up left-overs.
// Any thread other than the plug-ins' main thread (it sleeps); allocates; never throws.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>

#include "ask/LinkAnswer.h"

namespace formant::link {

// An answer older than this many seconds in the link folder is a left-over.
inline constexpr std::int64_t kLinkLeftOverSeconds = 120;

// Reads the answer file every 20 ms (the first read at once) until it holds an answer or the
// deadline passes.
std::optional<Answer> waitForLinkAnswer(const std::filesystem::path& path,
                                        std::chrono::steady_clock::time_point deadline);

// Removes every entry last written more than 120 s ago: files, links themselves (never what they
// point to), and directories with their contents. Errors are ignored.
void cleanLinkFolder(const std::filesystem::path& folder);

}  // namespace formant::link
