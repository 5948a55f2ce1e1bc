// The CLAP 1.2.10 C ABI, part 3: audio buffers and the argument and result of clap_plugin.process.
#pragma once

#include "plugin/clap/ClapEvents.h"

extern "C" {

// One port's channels: data32 or data64 holds channel_count pointers to frames_count samples.
typedef struct clap_audio_buffer {
  float** data32;
  double** data64;
  uint32_t channel_count;
  uint32_t latency;        // of this buffer, in frames
  uint64_t constant_mask;  // bit i: channel i holds one value throughout the block
} clap_audio_buffer_t;

typedef struct clap_process {
  int64_t steady_time;  // frame counter, -1 when not available
  uint32_t frames_count;
  const clap_event_transport_t* transport;  // null for free-running hosts
  const clap_audio_buffer_t* audio_inputs;
  clap_audio_buffer_t* audio_outputs;
  uint32_t audio_inputs_count;
  uint32_t audio_outputs_count;
  const clap_input_events_t* in_events;
  const clap_output_events_t* out_events;
} clap_process_t;

enum {
  CLAP_PROCESS_ERROR = 0,
  CLAP_PROCESS_CONTINUE = 1,
  CLAP_PROCESS_CONTINUE_IF_NOT_QUIET = 2,
  CLAP_PROCESS_TAIL = 3,
  CLAP_PROCESS_SLEEP = 4,
};
typedef int32_t clap_process_status;

}  // extern "C"

static_assert(sizeof(clap_audio_buffer_t) == 32);
static_assert(sizeof(clap_process_t) == 64);
static_assert(offsetof(clap_process_t, in_events) == 48);
