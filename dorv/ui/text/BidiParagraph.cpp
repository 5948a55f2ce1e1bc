/*
 * Computes an embedding level for each code point of a paragraph by the Unicode Bidirectional
 * Algorithm, and turns the levels of a line into runs in visual order. Analysis does its work in
 * the constructor: it classifies, matches isolates, sets the paragraph level, assigns explicit
 * levels, chains level runs into sequences and resolves each one in place. classes_ keeps the
 * table classes while types_ carries overrides, and t_ holds the sequence at hand. applyLineLevels
 * then adjusts whitespace for one line, and reorderLine orders such line levels.
 */
#include "dorv/ui/text/BidiParagraph.h"

#include <algorithm>
#include <array>

#include "dorv/ui/text/BidiClass.h"

namespace dorv::ui {
namespace {

using C = BidiClass;
constexpr size_t kNone = SIZE_MAX;

bool isIsolateInitiator(C c) { return c == C::LRI || c == C::RLI || c == C::FSI; }

// Embedding and override codes and boundary neutrals, which the rules after the explicit
// levels leave out (X9).
bool isLeftOut(C c) {
  return c == C::BN || c == C::LRE || c == C::LRO || c == C::RLE || c == C::RLO || c == C::PDF;
}

bool isNeutral(C c) {
  return c == C::B || c == C::S || c == C::WS || c == C::ON || isIsolateInitiator(c) || c == C::PDI;
}

// L or R for a strong resolved class (EN and AN count as R), ON otherwise.
C strongDirection(C c) {
  if (c == C::L) return C::L;
  if (c == C::R || c == C::AL || c == C::EN || c == C::AN) return C::R;
  return C::ON;
}

C directionOfLevel(uint8_t level) { return level & 1 ? C::R : C::L; }

uint8_t nextOddLevel(uint8_t level) { return uint8_t((level + 1) | 1); }
uint8_t nextEvenLevel(uint8_t level) { return uint8_t((level + 2) & ~1); }

class Analysis {
public:
  Analysis(std::span<const char32_t> codePoints, uint8_t direction);
  // Moves the levels out, so it can deliver them only once.
  BidiParagraph result() { return {paragraphLevel_, std::move(levels_)}; }

private:
  int firstStrong(size_t from, size_t to) const;
  void explicitLevels();
  void buildSequences();
  void resolveSequence(size_t index);
  void resolveBrackets(size_t begin, size_t length, C embedding, C sos);
  void setBracketPair(size_t position, C direction);

  std::span<const char32_t> cps_;
  size_t n_;
  std::vector<uint8_t> levels_;
  uint8_t paragraphLevel_ = 0;

  // The per-code-point arrays share two allocations, each cut into four spans of n.
  std::vector<C> classBuffer_;
  std::vector<size_t> indexBuffer_;
  std::span<C> classes_;            // table classes
  std::span<C> types_;              // resolved classes
  std::span<size_t> matchingPdi_;   // of each isolate initiator; kNone when unmatched
  std::span<size_t> kept_;          // the code points not left out (X9), keptCount_ of them
  size_t keptCount_ = 0;
  std::span<size_t> runStartingAt_; // the level run that starts at a code point, or kNone

  // Isolating run sequences: order_[sequence begin .. end) holds their code-point indices.
  struct Sequence {
    size_t begin, end;
    C sos, eos;
  };
  std::span<size_t> order_;
  std::vector<Sequence> sequences_;

  // Working arrays of the sequence being resolved, in sequence order: its resolved classes, and
  // those classes as they were before W1.
  std::span<C> t_;
  std::span<C> beforeW1_;
  size_t sequenceLength_ = 0;
  struct OpenBracket {
    char32_t closing;
    size_t position;
  };
  std::array<OpenBracket, kBidiMaxOpenBrackets> openBrackets_;  // left uninitialised: a stack
  std::vector<std::pair<size_t, size_t>> bracketPairs_;
};

Analysis::Analysis(std::span<const char32_t> codePoints, uint8_t direction)
    : cps_(codePoints), n_(codePoints.size()), levels_(n_, 0), classBuffer_(4 * n_), indexBuffer_(4 * n_, kNone) {
  const std::span<C> classSpans(classBuffer_);
  classes_ = classSpans.subspan(0, n_);
  types_ = classSpans.subspan(n_, n_);
  t_ = classSpans.subspan(2 * n_, n_);
  beforeW1_ = classSpans.subspan(3 * n_, n_);
  const std::span<size_t> indexSpans(indexBuffer_);
  matchingPdi_ = indexSpans.subspan(0, n_);
  kept_ = indexSpans.subspan(n_, n_);
  runStartingAt_ = indexSpans.subspan(2 * n_, n_);
  order_ = indexSpans.subspan(3 * n_, n_);

  BidiClassLookup lookup;
  for (size_t i = 0; i < n_; ++i) classes_[i] = types_[i] = lookup(cps_[i]);

  // Matching isolate initiators and PDIs (BD9); the stack of open initiators borrows order_.
  size_t open = 0;
  // A PDI closes the innermost initiator still open; with nothing open it stays unmatched.
  // Borrowing order_ works because buildSequences fills it afresh later, and at most n_ entries
  // are pushed.
  for (size_t i = 0; i < n_; ++i) {
    if (isIsolateInitiator(classes_[i])) {
      order_[open++] = i;
    } else if (classes_[i] == C::PDI && open > 0) {
      matchingPdi_[order_[--open]] = i;
    }
  }

  // Paragraph level (P2, P3).
  if (direction == kBidiRightToLeft) paragraphLevel_ = 1;
  else if (direction == kBidiAuto) paragraphLevel_ = firstStrong(0, n_) == 1 ? 1 : 0;

  explicitLevels();
  buildSequences();
  for (size_t s = 0; s < sequences_.size(); ++s) resolveSequence(s);

  // Left-out code points take the level of the code point before them.
  for (size_t i = 0; i < n_; ++i) {
    // Going forward, the level before i is already final. Only a left-out code point at the very
    // start has nothing before it, and takes the level of the first kept one, or the paragraph's
    // when none is kept.
    if (!isLeftOut(classes_[i])) continue;
    if (i > 0) {
      levels_[i] = levels_[i - 1];
    } else {
      size_t j = i;
      while (j < n_ && isLeftOut(classes_[j])) ++j;
      levels_[i] = j < n_ ? levels_[j] : paragraphLevel_;
    }
  }
}

// 0 when the first strong class in [from, to) is L, 1 when R or AL, -1 when there is none;
// isolates are skipped, and an isolate without its PDI reaches the end.
int Analysis::firstStrong(size_t from, size_t to) const {
  for (size_t i = from; i < to; ++i) {
    const C c = classes_[i];
    if (c == C::L) return 0;
    if (c == C::R || c == C::AL) return 1;
    if (isIsolateInitiator(c)) {
      if (matchingPdi_[i] == kNone) return -1;
      i = matchingPdi_[i];
    }
  }
  return -1;
}

// X1 to X8.
void Analysis::explicitLevels() {
  struct Status {
    uint8_t level;
    C override;  // ON for none
    bool isolate;
  };
  // Each entry above the first is at least one level deeper, and none is above kBidiMaxDepth.
  class Stack {
  public:
    void push_back(Status status) { entries_[size_++] = status; }
    void pop_back() { --size_; }
    const Status& back() const { return entries_[size_ - 1]; }
    size_t size() const { return size_; }

  private:
    std::array<Status, kBidiMaxDepth + 2> entries_;
    size_t size_ = 0;
  } stack;
  stack.push_back({paragraphLevel_, C::ON, false});
  // The overflow counters stand for openings that were not pushed, so that their closing codes
  // undo a count and not a stack entry. A non-zero validIsolates means an isolate entry is on the
  // stack, which is what ends the pop loop at a PDI.
  size_t overflowIsolates = 0, overflowEmbeddings = 0, validIsolates = 0;
  const auto takeTop = [&](size_t i) {
    levels_[i] = stack.back().level;
    if (stack.back().override != C::ON) types_[i] = stack.back().override;
  };

  for (size_t i = 0; i < n_; ++i) {
    const C c = classes_[i];
    switch (c) {
      case C::B:
        levels_[i] = paragraphLevel_;
        break;
      case C::RLE: case C::LRE: case C::RLO: case C::LRO: {
        const uint8_t top = stack.back().level;
        const uint8_t level = c == C::RLE || c == C::RLO ? nextOddLevel(top) : nextEvenLevel(top);
        // Embedding codes inside an overflowed isolate are not counted, and neither are their
        // PDFs, so the two stay even. Once one embedding has overflowed, those nested in it do
        // too, even if their level would fit.
        if (overflowIsolates == 0) {
          if (level > kBidiMaxDepth || overflowEmbeddings > 0) {
            ++overflowEmbeddings;
          } else {
            stack.push_back({level, c == C::RLO ? C::R : c == C::LRO ? C::L : C::ON, false});
          }
        }
        levels_[i] = stack.back().level;
        break;
      }
      case C::PDF:
        if (overflowIsolates == 0) {
          if (overflowEmbeddings > 0) --overflowEmbeddings;
          else if (!stack.back().isolate && stack.size() >= 2) stack.pop_back();
        }
        levels_[i] = stack.back().level;
        break;
      case C::RLI: case C::LRI: case C::FSI: {
        // The initiator takes the level and override outside its isolate, so this precedes the
        // push. For a, RLI, b, PDI, c in a left-to-right paragraph the explicit levels are 0, 0,
        // 1, 0, 0.
        takeTop(i);
        const uint8_t top = stack.back().level;
        bool rtl = c == C::RLI;
        if (c == C::FSI) rtl = firstStrong(i + 1, matchingPdi_[i] == kNone ? n_ : matchingPdi_[i]) == 1;
        const uint8_t level = rtl ? nextOddLevel(top) : nextEvenLevel(top);
        if (level > kBidiMaxDepth || overflowIsolates > 0 || overflowEmbeddings > 0) {
          ++overflowIsolates;
        } else {
          ++validIsolates;
          stack.push_back({level, C::ON, true});
        }
        break;
      }
      case C::PDI:
        if (overflowIsolates > 0) {
          --overflowIsolates;
        } else if (validIsolates > 0) {
          // A PDI also ends the embeddings left open in its isolate, counted or pushed, before the
          // isolate's own entry goes. takeTop below then sees the level its initiator had.
          overflowEmbeddings = 0;
          while (!stack.back().isolate) stack.pop_back();
          stack.pop_back();
          --validIsolates;
        }
        takeTop(i);
        break;
      case C::BN:
        levels_[i] = stack.back().level;
        break;
      default:
        takeTop(i);
        break;
    }
  }
}

// Level runs (BD7) chained into isolating run sequences (BD13), each with its sos and eos taken
// from the explicit levels before any sequence is resolved.
void Analysis::buildSequences() {
  for (size_t i = 0; i < n_; ++i) {
    if (!isLeftOut(classes_[i])) kept_[keptCount_++] = i;
  }
  struct Run {
    size_t begin, end;  // in kept_
    bool used;
  };
  std::vector<Run> runs;
  for (size_t k = 0; k < keptCount_; ++k) {
    if (k == 0 || levels_[kept_[k]] != levels_[kept_[k - 1]]) {
      runStartingAt_[kept_[k]] = runs.size();
      runs.push_back({k, k + 1, false});
    } else {
      runs.back().end = k + 1;
    }
  }

  size_t orderSize = 0;
  for (size_t r = 0; r < runs.size(); ++r) {
    if (runs[r].used) continue;
    const size_t begin = orderSize;
    size_t run = r;
    for (;;) {
      runs[run].used = true;
      for (size_t k = runs[run].begin; k < runs[run].end; ++k) order_[orderSize++] = kept_[k];
      const size_t last = order_[orderSize - 1];
      // A run that ends in a matched initiator continues with the run its PDI starts. Levels 0, 0,
      // 1, 0, 0 for a, RLI, b, PDI, c give two sequences: a, RLI, PDI, c and then b alone.
      if (!isIsolateInitiator(classes_[last]) || matchingPdi_[last] == kNone) break;
      const size_t next = runStartingAt_[matchingPdi_[last]];
      if (next == kNone) break;
      run = next;
    }
    const uint8_t level = levels_[order_[begin]];
    const size_t firstKept = runs[r].begin;
    const size_t afterKept = runs[run].end;
    // The higher of the two levels at a boundary decides the direction there: b at level 1 after a
    // kept neighbour at level 0 gets sos R. The paragraph level stands in where no neighbour
    // exists.
    const uint8_t before = firstKept > 0 ? levels_[kept_[firstKept - 1]] : paragraphLevel_;
    uint8_t after = afterKept < keptCount_ ? levels_[kept_[afterKept]] : paragraphLevel_;
    if (isIsolateInitiator(types_[order_[orderSize - 1]])) after = paragraphLevel_;
    sequences_.push_back({begin, orderSize, directionOfLevel(std::max(level, before)),
                          directionOfLevel(std::max(level, after))});
  }
}

// W1 to W7, N0 to N2, I1 and I2 on one isolating run sequence.
void Analysis::resolveSequence(size_t index) {
  const Sequence& seq = sequences_[index];
  const size_t* at = order_.data() + seq.begin;
  const size_t len = seq.end - seq.begin;
  const uint8_t level = levels_[at[0]];
  const C embedding = directionOfLevel(level);
  sequenceLength_ = len;
  for (size_t p = 0; p < len; ++p) t_[p] = beforeW1_[p] = types_[at[p]];

  // W1.
  for (size_t p = 0; p < len; ++p) {
    if (t_[p] != C::NSM) continue;
    if (p == 0) t_[p] = seq.sos;
    else t_[p] = isIsolateInitiator(t_[p - 1]) || t_[p - 1] == C::PDI ? C::ON : t_[p - 1];
  }
  // W2, W3.
  C lastStrong = seq.sos;
  for (size_t p = 0; p < len; ++p) {
    const C c = t_[p];
    // W2 needs AL still apart from R, so W3 follows in a loop of its own: a European number after
    // AL becomes AN, after R it stays EN.
    if (c == C::L || c == C::R || c == C::AL) lastStrong = c;
    else if (c == C::EN && lastStrong == C::AL) t_[p] = C::AN;
  }
  for (size_t p = 0; p < len; ++p) {
    if (t_[p] == C::AL) t_[p] = C::R;
  }
  // W4.
  for (size_t p = 1; p + 1 < len; ++p) {
    const C c = t_[p], prev = t_[p - 1], next = t_[p + 1];
    // Only a single separator between two numbers of the same kind joins them: the comma in 1,2
    // becomes EN, while in 1,,2 each comma has another beside it and stays CS.
    if (prev != next) continue;
    if ((c == C::ES || c == C::CS) && prev == C::EN) t_[p] = C::EN;
    else if (c == C::CS && prev == C::AN) t_[p] = C::AN;
  }
  // W5.
  for (size_t p = 0; p < len;) {
    if (t_[p] != C::ET) {
      ++p;
      continue;
    }
    size_t q = p;
    while (q < len && t_[q] == C::ET) ++q;
    if ((p > 0 && t_[p - 1] == C::EN) || (q < len && t_[q] == C::EN)) std::fill(t_.begin() + p, t_.begin() + q, C::EN);
    p = q;
  }
  // W6, W7.
  lastStrong = seq.sos;
  for (size_t p = 0; p < len; ++p) {
    C& c = t_[p];
    // Separators and terminators that joined no number become neutral. A number whose last strong
    // class is L turns into L, so that later steps no longer count it as R.
    if (c == C::ES || c == C::ET || c == C::CS) c = C::ON;
    if (c == C::L || c == C::R) lastStrong = c;
    else if (c == C::EN && lastStrong == C::L) c = C::L;
  }

  // Brackets must be settled before N1, which would sweep them up as ordinary neutrals.
  resolveBrackets(seq.begin, len, embedding, seq.sos);

  // N1, N2.
  for (size_t p = 0; p < len;) {
    if (!isNeutral(t_[p])) {
      ++p;
      continue;
    }
    size_t q = p;
    while (q < len && isNeutral(t_[q])) ++q;
    // The neighbours are L, R, EN or AN by now, and numbers count as R: a space between R and a
    // number becomes R even in a left-to-right embedding.
    const C lead = p == 0 ? seq.sos : strongDirection(t_[p - 1]);
    const C trail = q == len ? seq.eos : strongDirection(t_[q]);
    std::fill(t_.begin() + p, t_.begin() + q, lead == trail ? lead : embedding);
    p = q;
  }

  // I1, I2.
  for (size_t p = 0; p < len; ++p) {
    const C c = t_[p];
    uint8_t& out = levels_[at[p]];
    // R always ends on an odd level, L and numbers on an even one. A number still EN gets 2 from
    // level 0 and also 2 from level 1, while R stays at 1 there.
    if (!(level & 1)) {
      if (c == C::R) out = uint8_t(level + 1);
      else if (c == C::EN || c == C::AN) out = uint8_t(level + 2);
    } else if (c == C::L || c == C::EN || c == C::AN) {
      out = uint8_t(level + 1);
    }
  }
}

// N0: bracket pairs (BD16) among the code points whose resolved class is ON.
void Analysis::resolveBrackets(size_t begin, size_t len, C embedding, C sos) {
  const size_t* at = order_.data() + begin;
  size_t openCount = 0;
  bracketPairs_.clear();
  for (size_t p = 0; p < len; ++p) {
    if (t_[p] != C::ON) continue;
    const char32_t cp = cps_[at[p]];
    if (const char32_t closing = closingBracketOf(cp)) {
      // A full stack ends the search, but the pairs found until then are still resolved.
      if (openCount == kBidiMaxOpenBrackets) break;
      openBrackets_[openCount++] = {closing == 0x232A ? 0x3009 : closing, p};  // canonical equivalents
    } else if (isClosingBracket(cp)) {
      const char32_t key = cp == 0x232A ? 0x3009 : cp;
      // The innermost fitting opener is taken and those above it are dropped for good: in ( [ )
      // the square bracket stays unpaired.
      for (size_t k = openCount; k > 0; --k) {
        if (openBrackets_[k - 1].closing == key) {
          bracketPairs_.push_back({openBrackets_[k - 1].position, p});
          openCount = k - 1;
          break;
        }
      }
    }
  }
  // Pairs were found in the order they close, but outer ones must be resolved first, since their
  // new class is context for the inner ones. For a(b(c)d) the order becomes 1-7, then 3-5.
  std::sort(bracketPairs_.begin(), bracketPairs_.end());

  for (const auto& [open, close] : bracketPairs_) {
    bool sameInside = false, oppositeInside = false;
    // The embedding direction inside the pair wins at once. With only the opposite inside, the
    // nearest strong class before the opening bracket decides, or sos when there is none. In a
    // left-to-right embedding, R ( R ) gives the brackets R, but L ( R ) gives them L.
    for (size_t p = open + 1; p < close && !sameInside; ++p) {
      const C d = strongDirection(t_[p]);
      if (d == embedding) sameInside = true;
      else if (d != C::ON) oppositeInside = true;
    }
    C direction = C::ON;
    if (sameInside) {
      direction = embedding;
    } else if (oppositeInside) {
      direction = sos;
      for (size_t p = open; p > 0; --p) {
        const C d = strongDirection(t_[p - 1]);
        if (d != C::ON) {
          direction = d;
          break;
        }
      }
    }
    if (direction == C::ON) continue;
    setBracketPair(open, direction);
    setBracketPair(close, direction);
  }
}

// A bracket resolved by N0, with the nonspacing marks that follow it.
void Analysis::setBracketPair(size_t position, C direction) {
  t_[position] = direction;
  // W1 gave these marks the bracket's earlier class, so t_ no longer shows them as marks;
  // beforeW1_ still does.
  for (size_t p = position + 1; p < sequenceLength_ && beforeW1_[p] == C::NSM; ++p) t_[p] = direction;
}

}  // namespace

BidiParagraph analyseBidiParagraph(std::span<const char32_t> codePoints, uint8_t direction) {
  return Analysis(codePoints, direction).result();
}

void applyLineLevels(std::span<const char32_t> codePoints, const BidiParagraph& paragraph, size_t first,
                     size_t last, std::vector<uint8_t>& outLevels) {
  // Ends beyond the text are cut and a reversed range becomes empty, so outLevels is then shorter
  // than asked.
  last = std::min({last, codePoints.size(), paragraph.levels.size()});
  first = std::min(first, last);
  outLevels.assign(paragraph.levels.begin() + first, paragraph.levels.begin() + last);
  bool trailing = true;  // inside whitespace before a separator or the line's end
  BidiClassLookup lookup;
  // Going backwards, whitespace and the formatting controls take the paragraph level until other
  // text ends the stretch; a separator starts it again. The comparison with LRE relies on
  // BidiClass listing the embedding and isolate controls last.
  for (size_t i = last; i > first; --i) {
    const C c = lookup(codePoints[i - 1]);
    uint8_t& level = outLevels[i - 1 - first];
    if (c == C::B || c == C::S) {
      level = paragraph.paragraphLevel;
      trailing = true;
    } else if (trailing && (c == C::BN || c == C::WS || c >= C::LRE)) {
      level = paragraph.paragraphLevel;
    } else {
      trailing = false;
    }
  }
}

void reorderLine(std::span<const uint8_t> lineLevels, size_t baseIndex, std::vector<BidiRun>& outRuns) {
  outRuns.clear();
  const size_t n = lineLevels.size();
  if (n == 0) return;
  uint8_t highest = 0, lowestOdd = 0xFF;
  for (uint8_t level : lineLevels) {
    highest = std::max(highest, level);
    if (level & 1) lowestOdd = std::min(lowestOdd, level);
  }
  std::vector<size_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = i;
  // From the highest level down to the lowest odd one, each stretch at or above the level is
  // reversed: levels 0 0 1 1 2 2 give 0 1 2 3 5 4, then 0 1 4 5 3 2. Without an odd level the
  // logical order stands.
  if (lowestOdd != 0xFF) {
    for (uint8_t level = highest; level >= lowestOdd && level > 0; --level) {
      for (size_t p = 0; p < n;) {
        if (lineLevels[order[p]] < level) {
          ++p;
          continue;
        }
        size_t q = p;
        while (q < n && lineLevels[order[q]] >= level) ++q;
        std::reverse(order.begin() + p, order.begin() + q);
        p = q;
      }
    }
  }
  for (size_t p = 0; p < n;) {
    const uint8_t level = lineLevels[order[p]];
    // Indices rise along an even run and fall along an odd one; a jump starts a new run even at
    // the same level. The order 0 1 4 5 3 2 gives [0, 2) at level 0, [4, 6) at 2 and [2, 4) at 1,
    // each shifted by baseIndex.
    const long step = level & 1 ? -1 : 1;
    size_t q = p + 1;
    while (q < n && lineLevels[order[q]] == level && long(order[q]) - long(order[q - 1]) == step) ++q;
    const size_t a = std::min(order[p], order[q - 1]), b = std::max(order[p], order[q - 1]);
    outRuns.push_back({a + baseIndex, b + baseIndex + 1, level});
    p = q;
  }
}

}  // namespace dorv::ui
