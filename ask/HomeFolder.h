// The user's home folder (the profile folder on Windows), and texts for a remote service with
// that folder written as "~", so that local paths do not carry the user's account name away.
#pragma once

#include <filesystem>
#include <string>

namespace formant::ask {

// $HOME on POSIX, %USERPROFILE% on Windows; empty when unset or not absolute.
std::filesystem::path homeFolder();

// The text with every occurrence of the home folder (UTF-8) that ends at a path separator, at a
// character that cannot continue a file name part, or at the text's end, written as "~". An
// empty or root-only home changes nothing.
std::string hideHomeFolder(const std::string& text, const std::string& home);

}  // namespace formant::ask
