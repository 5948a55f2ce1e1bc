// The CLAP 1.2.10 C ABI, part 5: byte streams and the state extension of plug-in and host.
#pragma once

#include "plugin/clap/ClapCore.h"

inline constexpr char CLAP_EXT_STATE[] = "clap.state";

extern "C" {

// read returns the bytes read (0 at the end of the stream, -1 on error); it may read fewer than asked.
typedef struct clap_istream {
  void* ctx;
  int64_t (*read)(const struct clap_istream* stream, void* buffer, uint64_t size);
} clap_istream_t;

// write returns the bytes written (-1 on error); it may write fewer than asked.
typedef struct clap_ostream {
  void* ctx;
  int64_t (*write)(const struct clap_ostream* stream, const void* buffer, uint64_t size);
} clap_ostream_t;

typedef struct clap_plugin_state {
  bool (*save)(const clap_plugin_t* plugin, const clap_ostream_t* stream);  // [main-thread]
  bool (*load)(const clap_plugin_t* plugin, const clap_istream_t* stream);  // [main-thread]
} clap_plugin_state_t;

typedef struct clap_host_state {
  void (*mark_dirty)(const clap_host_t* host);  // [main-thread]
} clap_host_state_t;

}  // extern "C"

static_assert(sizeof(clap_istream_t) == 16);
static_assert(sizeof(clap_ostream_t) == 16);
static_assert(sizeof(clap_plugin_state_t) == 16);
static_assert(sizeof(clap_host_state_t) == 8);
