// The process callback and the host transport.
//
// Stages of one block, in the order the body follows them:
//   1. check the stereo ports (a failed check returns the error and touches nothing)
//   2. guard against denormals, restoring the caller's floating-point state at the end
//   3. drain the event ring into the engine, reporting values and gestures to the host
//   4. follow the transport
//   5. note the block's time for the visual feeds
//   6. split the block at the host's event times, applying each event at its frame, and render
//      the pieces, at most 1024 frames each
//   7. keep the transport snapshot the editor reads
//   8. apply the events timed at or past the block's end
// Nothing here allocates, locks, logs or throws; the only system call is the steady clock.
#include <algorithm>
#include <limits>

#include "plugin/DenormalGuard.h"
#include "plugin/Plugin.h"

namespace plugin {
namespace {

// The engine never renders more at once, which bounds its scratch buffers.
constexpr std::uint32_t kMaxPieceFrames = 1024;

// Port 0 has two 32-bit channels (an empty block may leave their frames null).
bool isStereo(const clap_audio_buffer_t* ports, std::uint32_t count, std::uint32_t frames) {
  if (!ports || count == 0 || ports[0].channel_count < 2 || !ports[0].data32) return false;
  return frames == 0 || (ports[0].data32[0] && ports[0].data32[1]);
}

double beatTime(clap_beattime t) { return static_cast<double>(t) / CLAP_BEATTIME_FACTOR; }

}  // namespace

clap_process_status Plugin::process(const clap_process_t& process) {
  const std::uint32_t frames = process.frames_count;
  if (!isStereo(process.audio_inputs, process.audio_inputs_count, frames) ||
      !isStereo(process.audio_outputs, process.audio_outputs_count, frames)) {
    return CLAP_PROCESS_ERROR;
  }
  DenormalGuard denormals;

  drainParamEvents(process.out_events);
  applyTransportEvent(process.transport);
  if (frames > 0) feedTimeSync(frames);

  const clap_input_events_t* in = process.in_events;
  const std::uint32_t eventCount = in && in->size && in->get ? in->size(in) : 0;
  std::uint32_t e = 0;
  std::uint32_t p = 0;
  while (p < frames) {
    std::uint32_t segmentEnd = frames;
    for (; e < eventCount; ++e) {
      const clap_event_header_t* event = in->get(in, e);
      if (!event) continue;
      if (event->time > p) {
        segmentEnd = std::min(frames, event->time);
        break;
      }
      handleInputEvent(*event);
    }
    while (p < segmentEnd) {
      const std::uint32_t q = std::min(p + kMaxPieceFrames, segmentEnd);
      renderPiece(process, p, q);
      p = q;
    }
  }

  feedTransportSnapshot();
  for (; e < eventCount; ++e)
    if (const clap_event_header_t* event = in->get(in, e)) handleInputEvent(*event);
  return CLAP_PROCESS_CONTINUE;
}

void Plugin::renderPiece(const clap_process_t& process, std::uint32_t first, std::uint32_t end) {
  feedPieceInput(process, first, end);
  engine_.render(process.audio_inputs[0].data32, process.audio_outputs[0].data32, first, end);
  feedPiece(process, first, end);
}

void Plugin::applyTransportEvent(const clap_event_transport_t* transport) {
  if (!transport || transport->flags == 0) {
    // No host transport: stop following it; tempo, bar and metre keep their last values.
    engine_.setTransport(false, std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0, 0.0, false);
    return;
  }
  const std::uint32_t flags = transport->flags;
  const bool playing = flags & CLAP_TRANSPORT_IS_PLAYING;
  const bool hasBeats = flags & CLAP_TRANSPORT_HAS_BEATS_TIMELINE;
  const double position = beatTime(transport->song_pos_beats);
  const double tempo = (flags & CLAP_TRANSPORT_HAS_TEMPO) ? transport->tempo : 0.0;

  const formant::Transport& current = engine_.transport();
  double beatsPerBar = current.beatsPerBar;
  if ((flags & CLAP_TRANSPORT_HAS_TIME_SIGNATURE) && transport->tsig_num > 0 && transport->tsig_denom > 0)
    beatsPerBar = transport->tsig_num * 4.0 / transport->tsig_denom;
  const double barStart = playing && hasBeats ? beatTime(transport->bar_start) : current.barStartBeats;
  const bool looping = flags & CLAP_TRANSPORT_IS_LOOP_ACTIVE;
  const double loopStart = looping ? beatTime(transport->loop_start_beats) : 0.0;
  const double loopEnd = looping ? beatTime(transport->loop_end_beats) : 0.0;

  engine_.setTransport(playing, position, tempo, loopStart, loopEnd, hasBeats);
  engine_.setBarStart(barStart);
  if (beatsPerBar > 0.0) engine_.setBeatsPerBar(beatsPerBar);
}

}  // namespace plugin
