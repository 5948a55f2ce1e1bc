// The window side of the file link: the front plug-in window of the process answers the requests
// in the "Mcp" folder of its settings folder. Main thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "ask/LinkText.h"

namespace plugin {

class Plugin;

// How often the tick serves the link.
inline constexpr std::int64_t kLinkPollNs = 250'000'000;

// The tick's link step: at or after the plug-in's nextLinkPoll (steady-clock ns), the next poll
// comes 250 ms later, and the front window serves. True when a request was answered.
bool linkTickStep(Plugin& plugin, std::int64_t nowNs);

// Answers the fresh, unclaimed requests of the link folder, oldest first; true when at least one
// was answered. Nothing without a window or a settings folder.
bool serveLinkRequests(Plugin& plugin);

// The window's link folder ("Mcp" in its settings folder); empty without either.
std::filesystem::path windowLinkFolder(Plugin& plugin);

// The valid requests of the folder that are unclaimed, named by their id and sent within 10 s of
// nowUnix, sorted by sent, then id.
std::vector<formant::link::LinkRequest> collectLinkRequests(const std::filesystem::path& folder,
                                                            std::int64_t nowUnix);

// Handles one collected request: notes its id, claims it, answers it. True when answered.
bool answerLinkRequest(Plugin& plugin, const std::filesystem::path& folder,
                       const formant::link::LinkRequest& request);

}  // namespace plugin
