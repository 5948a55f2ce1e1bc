// Fuzzes cluster boundaries and the bidirectional algorithm. The bytes are walked as UTF-8
// (boundaries rise, end at the length, and the backward walk finds the same ones), then read as
// code points from a small alphabet rich in controls, brackets and strong classes, whose levels
// must stay in range and whose visual runs must cover every code point once.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "dorv/ui/text/BidiClass.h"
#include "dorv/ui/text/BidiParagraph.h"
#include "dorv/ui/text/GraphemeCluster.h"

namespace {

[[noreturn]] void fault(const char* what) {
  std::fprintf(stderr, "unicode_text fuzz: %s\n", what);
  std::abort();
}

void checkBoundaries(std::string_view text) {
  size_t previous = 0;
  while (previous < text.size()) {
    const size_t next = dorv::ui::nextClusterBoundary(text, previous);
    if (next <= previous || next > text.size()) fault("a boundary did not advance within the text");
    if (dorv::ui::previousClusterBoundary(text, next) != previous) fault("the backward walk missed a boundary");
    previous = next;
  }
}

// One code point of every class, every kind of bracket, and letters of both directions.
constexpr char32_t kAlphabet[] = {
    U'a', 0x05D0, 0x0627, U'1', U'+', U'#', 0x0660, U',', 0x0300, 0x00AD, 0x2029, U'\t', U' ', U'!',
    0x202A, 0x202D, 0x202B, 0x202E, 0x202C, 0x2066, 0x2067, 0x2068, 0x2069, U'(', U')', U'[', U']',
    0x2329, 0x232A, 0x3008, 0x3009, U'\n', 0x05D1, U'b', 0x06F1, 0x20AC};

void checkBidi(const uint8_t* data, size_t size) {
  std::vector<char32_t> cps;
  for (size_t i = 0; i < size; ++i) cps.push_back(kAlphabet[data[i] % std::size(kAlphabet)]);
  for (uint8_t direction = 0; direction <= 2; ++direction) {
    const dorv::ui::BidiParagraph paragraph = dorv::ui::analyseBidiParagraph(cps, direction);
    if (paragraph.paragraphLevel > 1 || paragraph.levels.size() != cps.size()) fault("bad paragraph");
    for (uint8_t level : paragraph.levels) {
      if (level > dorv::ui::kBidiMaxDepth + 1) fault("a level above the deepest");
    }
    // Two lines split in the middle, as a line breaker would.
    const size_t middle = cps.size() / 2;
    for (const auto& [first, last] : {std::pair{size_t(0), middle}, std::pair{middle, cps.size()}}) {
      std::vector<uint8_t> levels;
      dorv::ui::applyLineLevels(cps, paragraph, first, last, levels);
      if (levels.size() != last - first) fault("line levels of the wrong size");
      std::vector<dorv::ui::BidiRun> runs;
      dorv::ui::reorderLine(levels, first, runs);
      std::vector<int> seen(cps.size(), 0);
      for (const dorv::ui::BidiRun& run : runs) {
        if (run.start >= run.end || run.start < first || run.end > last) fault("a run outside its line");
        for (uint64_t i = run.start; i < run.end; ++i) {
          ++seen[i];
          if (levels[i - first] != run.level) fault("a run's level differs from its code points'");
        }
      }
      for (size_t i = first; i < last; ++i) {
        if (seen[i] != 1) fault("the runs do not cover the line once");
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;  // longer inputs only repeat the shorter cases more slowly
  checkBoundaries(std::string_view(reinterpret_cast<const char*>(data), size));
  checkBidi(data, size);
  return 0;
}
