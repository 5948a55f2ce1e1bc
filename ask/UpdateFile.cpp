#include "ask/UpdateFile.h"

#include <charconv>

#include "plugin/files/AtomicFile.h"
#include "plugin/files/ReadFileLimited.h"

namespace plugin {
namespace {

constexpr std::size_t kMaxUpdateFileBytes = 64 * 1024;
constexpr int kMaxVersionDigits = 6;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Reads 1 to 6 digits from the front of text into value.
bool readNumber(std::string_view& text, int& value) {
  std::size_t digits = 0;
  value = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
    if (++digits > kMaxVersionDigits) return false;
    value = value * 10 + (text[digits - 1] - '0');
  }
  if (digits == 0) return false;
  text.remove_prefix(digits);
  return true;
}

// The next blank-separated word of text, removed from it.
std::string_view nextWord(std::string_view& text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  std::size_t end = 0;
  while (end < text.size() && !isBlank(text[end])) ++end;
  const std::string_view word = text.substr(0, end);
  text.remove_prefix(end);
  return word;
}

}  // namespace

std::optional<Version> parseVersion(std::string_view text) {
  text = trimmed(text);
  if (!text.empty() && (text.front() == 'v' || text.front() == 'V')) text.remove_prefix(1);
  Version v;
  int* parts[] = {&v.major, &v.minor, &v.patch};
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      if (text.empty() || text.front() != '.') return std::nullopt;
      text.remove_prefix(1);
    }
    if (!readNumber(text, *parts[i])) return std::nullopt;
  }
  if (!text.empty()) return std::nullopt;
  return v;
}

std::string parseVersionFile(std::string_view bytes) {
  if (bytes.size() > 2 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  const std::size_t lineEnd = bytes.find('\n');
  const std::optional<Version> v = parseVersion(bytes.substr(0, lineEnd));
  if (!v) return {};
  return std::to_string(v->major) + "." + std::to_string(v->minor) + "." + std::to_string(v->patch);
}

UpdateRecord readUpdateFile(const std::filesystem::path& folder) {
  UpdateRecord record;
  if (folder.empty()) return record;
  const std::optional<std::string> text =
      formant::state::readFileLimited(folder / kUpdateFileName, kMaxUpdateFileBytes);
  if (!text) return record;
  std::string_view rest = *text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    const std::string_view key = nextWord(line);
    const std::string_view value = nextWord(line);
    if (key == "latest") {
      record.latest = parseVersionFile(value);
    } else if (key == "next-check") {
      std::int64_t seconds = 0;
      const auto [next, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
      if (error == std::errc() && next != value.data() && seconds > 0) record.nextCheck = seconds;
    }
  }
  return record;
}

bool writeUpdateFile(const std::filesystem::path& folder, const UpdateRecord& record) {
  if (folder.empty()) return false;
  std::string text;
  if (!record.latest.empty()) text += "latest " + record.latest + "\n";
  text += "next-check " + std::to_string(record.nextCheck) + "\n";
  return formant::state::writeFileAtomically(folder / kUpdateFileName, text);
}

}  // namespace plugin
