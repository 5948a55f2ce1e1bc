// plimb-unicode <ucd folder> <out folder>: writes UnicodeTables.h and UnicodeTables.cpp, the
// character tables of dorv/ui/text (bidirectional classes, mirroring and bracket pairs, grapheme-cluster
// properties), from an unpacked Unicode Character Database. The output is checked in; a test
// regenerates it and compares byte for byte.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kCodeSpace = 0x110000;

struct Line {
  uint32_t first = 0;
  uint32_t last = 0;
  std::vector<std::string> fields;  // after the code point field, trimmed
};

std::string trim(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// "XXXX" or "XXXX..YYYY" followed by ';'-separated fields. False for anything else.
bool parseFields(const std::string& text, Line& line) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, ';');) parts.push_back(trim(part));
  if (parts.size() < 2 || parts[0].empty()) return false;
  const auto dots = parts[0].find("..");
  char* end = nullptr;
  line.first = uint32_t(std::strtoul(parts[0].c_str(), &end, 16));
  line.last = dots == std::string::npos ? line.first
                                        : uint32_t(std::strtoul(parts[0].c_str() + dots + 2, &end, 16));
  if (line.last < line.first || line.last >= kCodeSpace) return false;
  line.fields.assign(parts.begin() + 1, parts.end());
  return true;
}

struct DataFile {
  std::vector<Line> lines;    // data lines, comments cut off
  std::vector<Line> missing;  // "# @missing:" lines, in file order
};

std::optional<DataFile> readDataFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "plimb-unicode: couldn't read " << path << "\n";
    return std::nullopt;
  }
  DataFile file;
  for (std::string text; std::getline(in, text);) {
    Line line;
    const std::string missingTag = "# @missing:";
    if (text.rfind(missingTag, 0) == 0) {
      if (parseFields(text.substr(missingTag.size()), line)) file.missing.push_back(line);
      continue;
    }
    const auto hash = text.find('#');
    if (hash != std::string::npos) text.resize(hash);
    if (trim(text).empty()) continue;
    if (!parseFields(text, line)) {
      std::cerr << "plimb-unicode: " << path << ": unreadable line \"" << text << "\"\n";
      return std::nullopt;
    }
    file.lines.push_back(line);
  }
  return file;
}

// The 23 classes in the order of dorv::ui::BidiClass, by short and long value name.
const char* const kBidiShort[] = {"L",  "R",   "AL",  "EN",  "ES",  "ET",  "AN",  "CS",
                                  "NSM", "BN", "B",   "S",   "WS",  "ON",  "LRE", "LRO",
                                  "RLE", "RLO", "PDF", "LRI", "RLI", "FSI", "PDI"};
const char* const kBidiLong[] = {
    "Left_To_Right",           "Right_To_Left",         "Arabic_Letter",
    "European_Number",         "European_Separator",    "European_Terminator",
    "Arabic_Number",           "Common_Separator",      "Nonspacing_Mark",
    "Boundary_Neutral",        "Paragraph_Separator",   "Segment_Separator",
    "White_Space",             "Other_Neutral",         "Left_To_Right_Embedding",
    "Left_To_Right_Override",  "Right_To_Left_Embedding", "Right_To_Left_Override",
    "Pop_Directional_Format",  "Left_To_Right_Isolate", "Right_To_Left_Isolate",
    "First_Strong_Isolate",    "Pop_Directional_Isolate"};

int bidiClassByName(const std::string& name) {
  for (int i = 0; i < 23; ++i) {
    if (name == kBidiShort[i] || name == kBidiLong[i]) return i;
  }
  return -1;
}

// Grapheme_Cluster_Break values in the order of the property byte's bits 0..3 (0 is Other).
const char* const kClusterBreak[] = {"Other",   "CR", "LF", "Control", "Extend", "ZWJ",
                                     "Regional_Indicator", "Prepend", "SpacingMark",
                                     "L", "V", "T", "LV", "LVT"};
constexpr uint8_t kExtendedPictographic = 0x10;
const char* const kConjunctBreak[] = {"None", "Linker", "Consonant", "Extend"};  // bits 5..6

// Sets the value of a line's code points, keeping the bits of keepMask.
void fill(std::vector<uint8_t>& values, const Line& line, uint8_t value, uint8_t keepMask) {
  for (uint32_t cp = line.first; cp <= line.last; ++cp) values[cp] = uint8_t((values[cp] & keepMask) | value);
}

std::optional<std::vector<uint8_t>> bidiClasses(const std::string& ucd) {
  const auto file = readDataFile(ucd + "/extracted/DerivedBidiClass.txt");
  if (!file) return std::nullopt;
  std::vector<uint8_t> classes(kCodeSpace, 0);  // L unless the data says otherwise
  for (const auto* list : {&file->missing, &file->lines}) {
    for (const Line& line : *list) {
      const int value = bidiClassByName(line.fields[0]);
      if (value < 0) {
        std::cerr << "plimb-unicode: unknown bidirectional class " << line.fields[0] << "\n";
        return std::nullopt;
      }
      fill(classes, line, uint8_t(value), 0);
    }
  }
  return classes;
}

std::optional<std::vector<uint8_t>> clusterProperties(const std::string& ucd) {
  std::vector<uint8_t> props(kCodeSpace, 0);
  const auto breaks = readDataFile(ucd + "/auxiliary/GraphemeBreakProperty.txt");
  const auto emoji = readDataFile(ucd + "/emoji/emoji-data.txt");
  const auto core = readDataFile(ucd + "/DerivedCoreProperties.txt");
  if (!breaks || !emoji || !core) return std::nullopt;
  for (const Line& line : breaks->lines) {
    const auto* it = std::find(std::begin(kClusterBreak), std::end(kClusterBreak), line.fields[0]);
    if (it == std::end(kClusterBreak)) {
      std::cerr << "plimb-unicode: unknown cluster break value " << line.fields[0] << "\n";
      return std::nullopt;
    }
    fill(props, line, uint8_t(it - std::begin(kClusterBreak)), 0xF0);
  }
  for (const Line& line : emoji->lines) {
    if (line.fields[0] == "Extended_Pictographic") fill(props, line, kExtendedPictographic, 0xFF);
  }
  for (const Line& line : core->lines) {
    if (line.fields[0] != "InCB" || line.fields.size() < 2) continue;
    const auto* it = std::find(std::begin(kConjunctBreak), std::end(kConjunctBreak), line.fields[1]);
    if (it == std::end(kConjunctBreak)) {
      std::cerr << "plimb-unicode: unknown InCB value " << line.fields[1] << "\n";
      return std::nullopt;
    }
    fill(props, line, uint8_t((it - std::begin(kConjunctBreak)) << 5), 0x9F);
  }
  return props;
}

// One entry (first code point << 8 | value) where the value changes, counted from U+0000.
std::vector<uint32_t> ranges(const std::vector<uint8_t>& values) {
  std::vector<uint32_t> out;
  for (uint32_t cp = 0; cp < kCodeSpace; ++cp) {
    if (cp == 0 || values[cp] != values[cp - 1]) out.push_back(cp << 8 | values[cp]);
  }
  return out;
}

using Pairs = std::vector<std::pair<uint32_t, uint32_t>>;

std::optional<Pairs> pairs(const std::string& path, bool openingOnly) {
  const auto file = readDataFile(path);
  if (!file) return std::nullopt;
  Pairs out;
  for (const Line& line : file->lines) {
    if (openingOnly && (line.fields.size() < 2 || line.fields[1] != "o")) continue;
    out.emplace_back(line.first, uint32_t(std::strtoul(line.fields[0].c_str(), nullptr, 16)));
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string hex(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

void writeBytes(std::ostream& out, const char* name, const std::vector<uint8_t>& values) {
  out << "const uint8_t " << name << "[128] = {\n";
  for (uint32_t cp = 0; cp < 128; ++cp) {
    out << (cp % 16 == 0 ? "    " : " ") << hex(values[cp], 2) << ",";
    if (cp % 16 == 15) out << "\n";
  }
  out << "};\n\n";
}

void writeRanges(std::ostream& out, const char* name, const char* count, const std::vector<uint32_t>& values) {
  out << "const uint32_t " << name << "[" << count << "] = {\n";
  for (size_t i = 0; i < values.size(); ++i) {
    out << (i % 8 == 0 ? "    " : " ") << hex(values[i], 8) << ",";
    if (i % 8 == 7 || i + 1 == values.size()) out << "\n";
  }
  out << "};\n\n";
}

void writePairs(std::ostream& out, const char* name, const char* count, const Pairs& values) {
  out << "const CodePointPair " << name << "[" << count << "] = {\n";
  for (size_t i = 0; i < values.size(); ++i) {
    out << (i % 4 == 0 ? "    " : " ") << "{" << hex(values[i].first, 4) << ", " << hex(values[i].second, 4) << "},";
    if (i % 4 == 3 || i + 1 == values.size()) out << "\n";
  }
  out << "};\n\n";
}

bool writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  if (!out) std::cerr << "plimb-unicode: couldn't write " << path << "\n";
  return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: plimb-unicode <ucd folder> <out folder>\n";
    return 2;
  }
  const std::string ucd = argv[1];
  const std::string outDir = argv[2];
  const auto classes = bidiClasses(ucd);
  const auto props = clusterProperties(ucd);
  const auto mirrors = pairs(ucd + "/BidiMirroring.txt", false);
  const auto brackets = pairs(ucd + "/BidiBrackets.txt", true);
  if (!classes || !props || !mirrors || !brackets) return 1;
  const auto classRanges = ranges(*classes);
  const auto propRanges = ranges(*props);

  const char* banner =
      "// Generated by tools/plimb-unicode from the Unicode Character Database; do not edit.\n";
  std::ostringstream header;
  header << banner << "// Character tables of the bidirectional algorithm and the grapheme-cluster boundaries.\n"
         << "#pragma once\n\n#include <cstddef>\n#include <cstdint>\n\nnamespace dorv::ui {\n\n"
         << "struct CodePointPair {\n  uint32_t first;\n  uint32_t second;\n};\n\n"
         << "inline constexpr size_t kBidiClassRangeCount = " << classRanges.size() << ";\n"
         << "inline constexpr size_t kMirrorPairCount = " << mirrors->size() << ";\n"
         << "inline constexpr size_t kBracketPairCount = " << brackets->size() << ";\n"
         << "inline constexpr size_t kClusterPropertyRangeCount = " << propRanges.size() << ";\n\n"
         << "// Bidi_Class of U+0000..U+007F.\nextern const uint8_t kBidiClassAscii[128];\n"
         << "// (first code point << 8) | class, one entry where the class changes, sorted.\n"
         << "extern const uint32_t kBidiClassRanges[kBidiClassRangeCount];\n"
         << "// {code point, Bidi_Mirroring_Glyph}, sorted, both directions listed.\n"
         << "extern const CodePointPair kMirrorPairs[kMirrorPairCount];\n"
         << "// {opening bracket, Bidi_Paired_Bracket}, sorted by opening bracket.\n"
         << "extern const CodePointPair kBracketPairs[kBracketPairCount];\n"
         << "// Cluster property byte of U+0000..U+007F: bits 0..3 Grapheme_Cluster_Break, bit 4\n"
         << "// Extended_Pictographic, bits 5..6 Indic_Conjunct_Break.\n"
         << "extern const uint8_t kClusterPropertyAscii[128];\n"
         << "// (first code point << 8) | property byte, one entry where the byte changes, sorted.\n"
         << "extern const uint32_t kClusterPropertyRanges[kClusterPropertyRangeCount];\n\n"
         << "}  // namespace dorv::ui\n";

  std::ostringstream source;
  source << banner << "#include \"dorv/ui/text/UnicodeTables.h\"\n\nnamespace dorv::ui {\n\n";
  writeBytes(source, "kBidiClassAscii", *classes);
  writeRanges(source, "kBidiClassRanges", "kBidiClassRangeCount", classRanges);
  writePairs(source, "kMirrorPairs", "kMirrorPairCount", *mirrors);
  writePairs(source, "kBracketPairs", "kBracketPairCount", *brackets);
  writeBytes(source, "kClusterPropertyAscii", *props);
  writeRanges(source, "kClusterPropertyRanges", "kClusterPropertyRangeCount", propRanges);
  source << "}  // namespace dorv::ui\n";

  if (!writeFile(outDir + "/UnicodeTables.h", header.str()) ||
      !writeFile(outDir + "/UnicodeTables.cpp", source.str())) {
    return 1;
  }
  std::cout << "plimb-unicode: " << classRanges.size() << " bidi class entries, " << propRanges.size()
            << " cluster property entries, " << mirrors->size() << " mirroring pairs, "
            << brackets->size() << " bracket pairs\n";
  return 0;
}
