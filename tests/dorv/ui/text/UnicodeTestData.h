// Reads the Unicode 17.0 data files that the conformance tests walk (unpacked by the set-up step
// into build/deps/unicode-data).
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace dorv::ui::testing {

inline std::string unicodeDataPath(const std::string& name) {
  return std::string(PLIMB_UNICODE_DATA_DIR) + "/" + name;
}

// The file's lines, or empty with a message when it cannot be read.
inline std::vector<std::string> readUnicodeDataLines(const std::string& name, std::string& message) {
  std::ifstream in(unicodeDataPath(name), std::ios::binary);
  std::vector<std::string> lines;
  if (!in) {
    message = "couldn't read " + unicodeDataPath(name) + " (scripts/setup.sh unpacks it)";
    return lines;
  }
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  return lines;
}

// Splits at sep, keeping empty fields.
inline std::vector<std::string> splitFields(const std::string& text, char sep) {
  std::vector<std::string> out;
  std::stringstream in(text);
  for (std::string field; std::getline(in, field, sep);) out.push_back(field);
  if (!text.empty() && text.back() == sep) out.emplace_back();
  return out;
}

// Whitespace-separated words.
inline std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

inline std::string utf8(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | cp >> 6);
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | cp >> 12);
    out += char(0x80 | (cp >> 6 & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | cp >> 18);
    out += char(0x80 | (cp >> 12 & 0x3F));
    out += char(0x80 | (cp >> 6 & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
  return out;
}

}  // namespace dorv::ui::testing
