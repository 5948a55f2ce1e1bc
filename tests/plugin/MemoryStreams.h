// Host streams over memory for state tests: a source that gives bytes in pieces (or fails) and
// a sink that takes them in pieces (or answers a fixed result).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "plugin/clap/ClapState.h"

namespace plimbtest {

// An input stream over bytes that gives at most `piece` bytes per read, and -1 at `failAt`.
struct Source {
  explicit Source(std::vector<std::uint8_t> b, std::size_t piece_ = SIZE_MAX,
                  std::size_t failAt_ = SIZE_MAX, int64_t overReport_ = 0)
      : bytes(std::move(b)), piece(piece_), failAt(failAt_), overReport(overReport_) {}
  Source(const Source&) = delete;

  std::vector<std::uint8_t> bytes;
  std::size_t piece;
  std::size_t failAt;
  int64_t overReport;  // added to every nonzero result
  std::size_t position = 0;
  clap_istream_t stream{this, &Source::read};

  static int64_t read(const clap_istream_t* s, void* buffer, uint64_t size) {
    auto& self = *static_cast<Source*>(s->ctx);
    if (self.position >= self.failAt) return -1;
    const std::size_t n = std::min({static_cast<std::size_t>(size), self.piece,
                                    self.bytes.size() - self.position});
    if (n == 0) return 0;
    std::memcpy(buffer, self.bytes.data() + self.position, n);
    self.position += n;
    return static_cast<int64_t>(n) + self.overReport;
  }
};

// An output stream that takes at most `piece` bytes per call; `answer` overrides the result.
struct Sink {
  explicit Sink(std::size_t piece_ = SIZE_MAX, std::optional<int64_t> answer_ = std::nullopt)
      : piece(piece_), answer(answer_) {}
  Sink(const Sink&) = delete;

  std::size_t piece;
  std::optional<int64_t> answer;
  std::vector<std::uint8_t> bytes;
  int calls = 0;
  clap_ostream_t stream{this, &Sink::write};

  static int64_t write(const clap_ostream_t* s, const void* buffer, uint64_t size) {
    auto& self = *static_cast<Sink*>(s->ctx);
    ++self.calls;
    if (self.answer) return *self.answer;
    const std::size_t n = std::min(static_cast<std::size_t>(size), self.piece);
    const auto* p = static_cast<const std::uint8_t*>(buffer);
    self.bytes.insert(self.bytes.end(), p, p + n);
    return static_cast<int64_t>(n);
  }
};

}  // namespace plimbtest
