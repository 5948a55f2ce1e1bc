#include "ask/LinkText.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>

#include "plugin/files/Utf8Path.h"

namespace formant::link {
namespace {

// CR and LF inside a value would start a new line.
std::string oneLine(std::string_view value) {
  std::string out(value);
  for (char& c : out) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return out;
}

// Calls f (line) for each line, without its LF and one CR before it.
template <class F>
void forEachLine(std::string_view text, F&& f) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    f(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

// A whole base-10 number in the 64-bit range (leading white space and a sign allowed).
std::optional<std::int64_t> wholeNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (errno == ERANGE || end == text.c_str() || end != text.c_str() + text.size()) return std::nullopt;
  return static_cast<std::int64_t>(value);
}

std::filesystem::path entryPath(const std::filesystem::path& folder, std::string_view id,
                                std::string_view extension) {
  std::string name(id);
  name += extension;
  return folder / formant::state::utf8ToPath(name);
}

}  // namespace

std::optional<std::string> linkLineValue(std::string_view line, std::string_view keyword) {
  if (line.substr(0, keyword.size()) != keyword) return std::nullopt;
  if (line.size() == keyword.size()) return std::string();
  if (line[keyword.size()] != ' ') return std::nullopt;
  return std::string(line.substr(keyword.size() + 1));
}

bool isLinkId(std::string_view id) {
  if (id.empty() || id.size() > 32) return false;
  for (const char c : id) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && !(c >= '0' && c <= '9')) return false;
  }
  return true;
}

std::string linkRequestText(const LinkRequest& request) {
  std::string text = "id " + oneLine(request.id) + "\nsent " + std::to_string(request.sent) + "\n";
  if (request.read) return text + "read\n";
  text += "load " + oneLine(request.name) + "\n";
  if (!request.folder.empty()) text += "in " + oneLine(request.folder) + "\n";
  return text;
}

std::optional<LinkRequest> parseLinkRequest(std::string_view text) {
  LinkRequest request;
  bool sentValid = false, hasAction = false;
  forEachLine(text, [&](std::string_view line) {
    if (auto v = linkLineValue(line, "id")) {
      request.id = std::move(*v);
    } else if (auto v = linkLineValue(line, "sent")) {
      const std::optional<std::int64_t> sent = wholeNumber(*v);
      sentValid = sent.has_value();
      if (sent) request.sent = *sent;
    } else if (auto v = linkLineValue(line, "load")) {
      request.read = false;
      hasAction = !v->empty();
      request.name = std::move(*v);
    } else if (auto v = linkLineValue(line, "in")) {
      request.folder = std::move(*v);
    } else if (linkLineValue(line, "read")) {
      request.read = true;
      hasAction = true;
    }
  });
  if (!isLinkId(request.id) || !sentValid || !hasAction) return std::nullopt;
  return request;
}

std::string linkAnswerText(const Answer& answer) {
  std::string text = answer.ok ? "done\n" : "failed " + oneLine(answer.reason) + "\n";
  if (!answer.preset.empty()) text += "preset " + oneLine(answer.preset) + "\n";
  if (!answer.folder.empty()) text += "folder " + oneLine(answer.folder) + "\n";
  return text;
}

std::optional<Answer> parseLinkAnswer(std::string_view text) {
  Answer answer;
  bool seen = false;
  forEachLine(text, [&](std::string_view line) {
    if (linkLineValue(line, "done")) {
      answer.ok = true;
      seen = true;
    } else if (auto v = linkLineValue(line, "failed")) {
      answer.ok = false;
      answer.reason = std::move(*v);
      seen = true;
    } else if (auto v = linkLineValue(line, "preset")) {
      answer.preset = std::move(*v);
    } else if (auto v = linkLineValue(line, "folder")) {
      answer.folder = std::move(*v);
    }
  });
  if (!seen) return std::nullopt;
  return answer;
}

std::filesystem::path linkRequestPath(const std::filesystem::path& folder, std::string_view id) {
  return entryPath(folder, id, ".request");
}

std::filesystem::path linkAnswerPath(const std::filesystem::path& folder, std::string_view id) {
  return entryPath(folder, id, ".answer");
}

std::filesystem::path linkClaimPath(const std::filesystem::path& folder, std::string_view id) {
  return entryPath(folder, id, ".claim");
}

std::string newLinkId() {
  static std::mutex mutex;
  static std::mt19937_64 engine = [] {
    std::random_device device;
    const auto nanoseconds = std::chrono::steady_clock::now().time_since_epoch().count();
    return std::mt19937_64(static_cast<std::uint64_t>(device()) ^
                           static_cast<std::uint64_t>(nanoseconds));
  }();
  unsigned long long draw;
  {
    std::lock_guard lock(mutex);
    draw = engine();
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", draw);
  return text;
}

std::int64_t unixSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace formant::link
