#include "ask/HomeFolder.h"

namespace formant::ask {
namespace {

// Characters that may continue a folder's name: after one of these the match is a longer name.
bool continuesName(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c >= 0x80;
}

}  // namespace

std::string hideHomeFolder(const std::string& text, const std::string& home) {
  std::string trimmed = home;
  while (trimmed.size() > 1 && (trimmed.back() == '/' || trimmed.back() == '\\')) trimmed.pop_back();
  if (trimmed.size() < 2) return text;  // "" or a bare root would hide every path
  std::string out;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(trimmed, from)) != std::string::npos;) {
    const std::size_t end = at + trimmed.size();
    if (end < text.size() && continuesName(static_cast<unsigned char>(text[end]))) {
      out.append(text, from, end - from);
    } else {
      out.append(text, from, at - from);
      out += '~';
    }
    from = end;
  }
  out.append(text, from, std::string::npos);
  return out;
}

}  // namespace formant::ask
