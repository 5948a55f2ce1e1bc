#include "plugin/state/Settings.h"

#include "plugin/files/AtomicFile.h"
#include "plugin/files/Utf8Path.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

namespace formant::state {
namespace {

// The blanks between words: what a classic-locale stream skips, the line feed aside.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Reads words from one line the way a stream's >> does, without the locale.
class LineReader {
public:
  explicit LineReader(std::string_view line) : rest_(line) {}

  void skipBlanks() {
    while (!rest_.empty() && isBlank(rest_.front())) rest_.remove_prefix(1);
  }

  std::string_view word() {
    skipBlanks();
    std::size_t length = 0;
    while (length < rest_.size() && !isBlank(rest_[length])) ++length;
    const std::string_view result = rest_.substr(0, length);
    rest_.remove_prefix(length);
    return result;
  }

  std::string_view rest() {
    skipBlanks();
    return rest_;
  }

private:
  std::string_view rest_;
};

// A number as the classic "C" locale writes it, read from the start of the word; absent when
// none is there.
std::optional<double> leadingNumber(std::string_view word) {
  if (word.size() > 1 && word.front() == '+') word.remove_prefix(1); // a stream takes a plus sign too
  double value = 0;
  const auto result = std::from_chars(word.data(), word.data() + word.size(), value);
  if (result.ec != std::errc()) return std::nullopt;
  return value;
}

void applyLine(std::string_view line, Settings& settings) {
  LineReader reader(line);
  const std::string_view key = reader.word();
  if (key == "editor-size") {
    const std::optional<double> size = leadingNumber(reader.word());
    if (size && std::isfinite(*size) && *size > 0) settings.editorSize = *size;
  } else if (key == "theme") {
    std::string_view theme = reader.rest();
    while (!theme.empty() && (theme.back() == '\r' || theme.back() == ' ')) theme.remove_suffix(1);
    settings.theme = std::string(theme);
  } else if (key == "hints") {
    settings.hintsShown = reader.word() != "off";
  } else if (key == "display") {
    settings.robotDisplay = reader.word() != "spectrum";
  } else if (key == "mouth") {
    settings.ledMouth = reader.word() != "model";
  } else if (key == "update-check") {
    settings.updateCheck = reader.word() != "off";
  } else if (key == "ask-model") {
    const std::string_view model = reader.word();
    if (!model.empty()) settings.askModel = std::string(model);
  }
}

// A value that would break the file's lines (a line break) or be unreadable in it.
bool holdsControlByte(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 32 || byte == 127;
  });
}

// Six significant digits, as a stream writes a double by default, in the classic format.
std::string sizeText(double size) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, size, std::chars_format::general, 6);
  return std::string(buffer, result.ptr);
}

} // namespace

Settings readSettings(const std::filesystem::path& folder, std::string_view fileName) {
  Settings settings;
  if (folder.empty()) return settings;
  std::ifstream file(folder / utf8ToPath(fileName), std::ios::binary);
  if (!file) return settings;
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    applyLine(rest.substr(0, end), settings);
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return settings;
}

bool writeSettings(const std::filesystem::path& folder, const Settings& settings,
                   std::string_view fileName) {
  if (folder.empty()) return false;
  std::error_code ignored; // a folder that cannot be made fails the write below
  std::filesystem::create_directories(folder, ignored);

  std::string text;
  if (std::isfinite(settings.editorSize) && settings.editorSize > 0) {
    text += "editor-size " + sizeText(settings.editorSize) + "\n";
  }
  if (!settings.theme.empty() && !holdsControlByte(settings.theme)) {
    text += "theme " + settings.theme + "\n";
  }
  if (!settings.hintsShown) text += "hints off\n";
  if (!settings.robotDisplay) text += "display spectrum\n";
  if (!settings.ledMouth) text += "mouth model\n";
  if (!settings.updateCheck) text += "update-check off\n";
  if (!settings.askModel.empty() && !holdsControlByte(settings.askModel)) {
    text += "ask-model " + settings.askModel + "\n";
  }
  return writeFileAtomically(folder / utf8ToPath(fileName), text);
}

} // namespace formant::state
