// Sample texts of the text benchmarks, as UTF-8 and as code points.
#pragma once

#include <string>

namespace bench {

// Repeats piece until the text holds at least bytes bytes.
inline std::string repeatTo(const std::string& piece, size_t bytes) {
  std::string text;
  while (text.size() < bytes) text += piece;
  return text;
}

// User-interface English: labels, values and units.
inline std::string englishUiText(size_t bytes) {
  return repeatTo("Cutoff 1.20 kHz, Resonance 35 %, Drive +4.5 dB. Load the preset \"Warm Pad\" or save "
                  "your own sound; undo and redo keep the last 200 changes.\n",
                  bytes);
}

// Latin with accents, Hebrew, Devanagari conjuncts, emoji ZWJ sequences and flags.
inline std::string mixedText(size_t bytes) {
  return repeatTo("Caf\xC3\xA9 cre\xCC\x80me \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D "
                  "\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7\xE0\xA4\xA4\xE0\xA5\x8D\xE0\xA4\xB0\xE0\xA4\xBF\xE0\xA4\xAF "
                  "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87 "
                  "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7 "
                  "\xF0\x9F\x8F\xB3\xEF\xB8\x8F\xE2\x80\x8D\xF0\x9F\x8C\x88 "
                  "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5 ",
                  bytes);
}

// Hebrew, Latin and digits with brackets.
inline std::string hebrewParagraph(size_t bytes) {
  return repeatTo("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D (Hello) \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D 123 [\xD7\x9E\xD7\x97"
                  "\xD7\x99\xD7\xA8: 45.6] text {abc} ",
                  bytes);
}

// Arabic with Arabic-Indic and European numbers.
inline std::string arabicParagraph(size_t bytes) {
  return repeatTo("\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD8\xA7\xD9\x84\xD8\xB9\xD8\xA7\xD9\x84\xD9\x85 "
                  "\xD9\xA1\xD9\xA2\xD9\xA3 456 (\xD9\x83\xD8\xAA\xD8\xA7\xD8\xA8) 78.9% ",
                  bytes);
}

// Decodes well-formed UTF-8.
inline std::u32string codePoints(const std::string& text) {
  std::u32string out;
  for (size_t i = 0; i < text.size();) {
    const auto lead = uint8_t(text[i]);
    const int more = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t cp = more == 0 ? lead : lead & (0x3F >> more);
    for (int k = 1; k <= more; ++k) cp = cp << 6 | (uint8_t(text[i + k]) & 0x3F);
    out += cp;
    i += size_t(more) + 1;
  }
  return out;
}

}  // namespace bench
