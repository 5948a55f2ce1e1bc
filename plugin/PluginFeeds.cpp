// The visual feeds as the process callback fills them and the editor reads them.
#include "plugin/Plugin.h"

namespace plugin {

// activate calls this after storing the new rate and latency and before setting active_, so the
// feeds restart with current values while no block is being processed.
void Plugin::resetFeeds() { feeds_->restart(sampleRate_, latency_); }

void Plugin::feedTimeSync(std::uint32_t frames) { feeds_->noteBlock(frames); }

// The ports are an in-place pair, so rendering may overwrite the input buffer; the scope has to
// take its input before the piece is rendered.
void Plugin::feedPieceInput(const clap_process_t& process, std::uint32_t first, std::uint32_t end) {
  feeds_->writeScopeInput(process.audio_inputs[0].data32, first, end);
}

void Plugin::feedPiece(const clap_process_t& process, std::uint32_t first, std::uint32_t end) {
  const formant::Transport& transport = engine_.transport();
  LevelHistory::PieceState piece{};
  piece.columnLength = columnLength(transport.beatsPerBar, transport.tempoBpm, feeds_->sampleRate());
  // Read first, then cleared, so that the next piece starts a minimum of its own; the other order
  // would lose this piece's value.
  piece.gainMinimum = engine_.gainReductionMinimum();
  engine_.clearGainReductionMinimum();
  piece.repeatActive = engine_.voiceActive(0) || engine_.voiceActive(1) || engine_.voiceActive(2);
  feeds_->feedPiece(process.audio_outputs[0].data32, first, end, piece);
}

// Copies the transport into the feeds, so that the editor need not read the engine, which the
// audio thread owns while active.
void Plugin::feedTransportSnapshot() {
  const formant::Transport& transport = engine_.transport();
  feeds_->storeTransport(transport.beatsPerBar, transport.tempoBpm, transport.barStartBeats);
}

// This and the readers below go to feeds_ alone. The constructor makes it, so they need no null
// test, even before the first activation.
std::uint64_t Plugin::peakHistory(PeakEntry* out, std::size_t count) { return feeds_->peakHistory(out, count); }

std::uint64_t Plugin::gainReductionHistory(float* out, std::size_t count) {
  return feeds_->gainReductionHistory(out, count);
}

double Plugin::historyPositionAt(std::int64_t timeNs) { return feeds_->historyPositionAt(timeNs); }

float Plugin::lfoValueAt(std::int64_t timeNs) { return feeds_->lfoValueAt(timeNs); }

float Plugin::envelopeValueAt(std::int64_t timeNs) { return feeds_->envelopeValueAt(timeNs); }

std::uint64_t Plugin::scopeFrames(float* in, float* out, std::size_t frames) {
  return feeds_->scopeFrames(in, out, frames);
}

bool Plugin::transportAt(std::int64_t timeNs, TransportView& out) { return feeds_->transportAt(timeNs, out); }

}  // namespace plugin
