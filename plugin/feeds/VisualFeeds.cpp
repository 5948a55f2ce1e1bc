#include "plugin/feeds/VisualFeeds.h"

#include <algorithm>
#include <cmath>

namespace plugin {
namespace {
constexpr std::memory_order relaxed = std::memory_order_relaxed;
}  // namespace

void VisualFeeds::restart(double sampleRate, std::uint32_t latencySamples) {
  sampleRate_.store(sampleRate, relaxed);
  latency_.store(latencySamples, relaxed);
  levels_.restart(sampleRate);
  timeSync_.restart(sampleRate);
  engineHistory_.restart();
}

void VisualFeeds::noteBlock(std::uint32_t frames) {
  timeSync_.note(clock_.read(), engineHistory_.sampleCounter.load(relaxed), frames);
}

void VisualFeeds::writeScopeInput(const float* const* input, std::uint32_t first, std::uint32_t end) {
  scope_.writeInput(input, first, end);
}

void VisualFeeds::feedPiece(const float* const* output, std::uint32_t first, std::uint32_t end,
                            const LevelHistory::PieceState& piece) {
  scope_.writeOutput(output, first, end);
  levels_.feed(output, first, end, piece);
}

void VisualFeeds::storeTransport(double beatsPerBar, double tempoBpm, double barStartBeats) {
  beatsPerBar_.store(beatsPerBar, relaxed);
  tempoBpm_.store(tempoBpm, relaxed);
  barStartBeats_.store(barStartBeats, relaxed);
}

double VisualFeeds::historyPositionAt(std::int64_t timeNs) const {
  if (timeSync_.count() == 0) return -1.0;
  return levels_.columnAt(timeSync_.estimatedSample(timeNs));
}

bool VisualFeeds::historyIndex(std::int64_t timeNs, HistoryIndex& at) const {
  constexpr std::uint64_t kEntries = formant::EngineHistory::kEntries;
  const std::uint64_t written = engineHistory_.writeCount.load(std::memory_order_acquire);
  if (timeSync_.count() == 0 || written == 0) return false;
  const double newest = static_cast<double>(written - 1);
  // The oldest entry is left out: the writer may be overwriting its slot.
  const double lowest = written >= kEntries ? static_cast<double>(written - (kEntries - 1)) : 0.0;
  const double heard = timeSync_.estimatedSample(timeNs) - latency_.load(relaxed);
  const double x = std::clamp(heard / formant::EngineHistory::kSamplesPerEntry, lowest, newest);
  const double i0 = std::floor(x);
  const double i1 = std::min(newest, i0 + 1.0);
  at.i0 = static_cast<std::size_t>(static_cast<std::uint64_t>(i0) % kEntries);
  at.i1 = static_cast<std::size_t>(static_cast<std::uint64_t>(i1) % kEntries);
  at.fraction = x - i0;
  return true;
}

float VisualFeeds::interpolate(const std::array<std::atomic<float>, formant::EngineHistory::kEntries>& values,
                               std::int64_t timeNs, float& last) const {
  HistoryIndex at;
  if (!historyIndex(timeNs, at)) return last;
  const float a = values[at.i0].load(relaxed);
  const float b = values[at.i1].load(relaxed);
  last = a + (b - a) * static_cast<float>(at.fraction);
  return last;
}

float VisualFeeds::lfoValueAt(std::int64_t timeNs) {
  return interpolate(engineHistory_.lfo, timeNs, lastLfo_);
}

float VisualFeeds::envelopeValueAt(std::int64_t timeNs) {
  return interpolate(engineHistory_.envelope, timeNs, lastEnvelope_);
}

bool VisualFeeds::transportAt(std::int64_t timeNs, TransportView& out) const {
  HistoryIndex at;
  if (!historyIndex(timeNs, at)) return false;
  const double p0 = engineHistory_.position[at.i0].load(relaxed);
  const double p1 = engineHistory_.position[at.i1].load(relaxed);
  const double o0 = engineHistory_.offset[at.i0].load(relaxed);
  const double o1 = engineHistory_.offset[at.i1].load(relaxed);
  double beat = p0;
  // Interpolate only within one steady run: no jump back, no leap, no new origin.
  if (p0 <= p1 && p1 - p0 < 1.0 && o0 == o1) beat = p0 + (p1 - p0) * at.fraction;
  out = {beat, beatsPerBar_.load(relaxed), tempoBpm_.load(relaxed), barStartBeats_.load(relaxed), o0};
  return true;
}

}  // namespace plugin
