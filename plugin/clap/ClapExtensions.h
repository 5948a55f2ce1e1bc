// The CLAP 1.2.10 C ABI, part 6: the small extensions: audio ports, latency, preset load, timer
// support, POSIX file-descriptor support, thread check and log.
#pragma once

#include "plugin/clap/ClapCore.h"

inline constexpr char CLAP_EXT_AUDIO_PORTS[] = "clap.audio-ports";
inline constexpr char CLAP_EXT_LATENCY[] = "clap.latency";
inline constexpr char CLAP_EXT_PRESET_LOAD[] = "clap.preset-load/2";
inline constexpr char CLAP_EXT_PRESET_LOAD_COMPAT[] = "clap.preset-load.draft/2";
inline constexpr char CLAP_EXT_TIMER_SUPPORT[] = "clap.timer-support";
inline constexpr char CLAP_EXT_POSIX_FD_SUPPORT[] = "clap.posix-fd-support";
inline constexpr char CLAP_EXT_THREAD_CHECK[] = "clap.thread-check";
inline constexpr char CLAP_EXT_LOG[] = "clap.log";

inline constexpr char CLAP_PORT_MONO[] = "mono";
inline constexpr char CLAP_PORT_STEREO[] = "stereo";

extern "C" {

// ---- audio ports ------------------------------------------------------------------------------

enum {
  CLAP_AUDIO_PORT_IS_MAIN = 1 << 0,
  CLAP_AUDIO_PORT_SUPPORTS_64BITS = 1 << 1,
  CLAP_AUDIO_PORT_PREFERS_64BITS = 1 << 2,
  CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE = 1 << 3,
};

typedef struct clap_audio_port_info {
  clap_id id;
  char name[CLAP_NAME_SIZE];
  uint32_t flags;
  uint32_t channel_count;
  const char* port_type;  // CLAP_PORT_MONO, CLAP_PORT_STEREO or null
  clap_id in_place_pair;  // CLAP_INVALID_ID when none
} clap_audio_port_info_t;

typedef struct clap_plugin_audio_ports {
  uint32_t (*count)(const clap_plugin_t* plugin, bool is_input);  // [main-thread]
  bool (*get)(const clap_plugin_t* plugin, uint32_t index, bool is_input,
              clap_audio_port_info_t* info);                       // [main-thread]
} clap_plugin_audio_ports_t;

// ---- latency ----------------------------------------------------------------------------------

typedef struct clap_plugin_latency {
  uint32_t (*get)(const clap_plugin_t* plugin);  // [main-thread & active]
} clap_plugin_latency_t;

typedef struct clap_host_latency {
  void (*changed)(const clap_host_t* host);  // [main-thread & being-activated]
} clap_host_latency_t;

// ---- preset load ------------------------------------------------------------------------------

typedef struct clap_plugin_preset_load {
  // location_kind: clap_preset_discovery_location_kind; location null for presets inside the plug-in.
  bool (*from_location)(const clap_plugin_t* plugin, uint32_t location_kind, const char* location,
                        const char* load_key);  // [main-thread]
} clap_plugin_preset_load_t;

typedef struct clap_host_preset_load {
  void (*on_error)(const clap_host_t* host, uint32_t location_kind, const char* location,
                   const char* load_key, int32_t os_error, const char* msg);  // [main-thread]
  void (*loaded)(const clap_host_t* host, uint32_t location_kind, const char* location,
                 const char* load_key);                                       // [main-thread]
} clap_host_preset_load_t;

// ---- timer support ----------------------------------------------------------------------------

typedef struct clap_plugin_timer_support {
  void (*on_timer)(const clap_plugin_t* plugin, clap_id timer_id);  // [main-thread]
} clap_plugin_timer_support_t;

typedef struct clap_host_timer_support {
  bool (*register_timer)(const clap_host_t* host, uint32_t period_ms,
                         clap_id* timer_id);                           // [main-thread]
  bool (*unregister_timer)(const clap_host_t* host, clap_id timer_id);  // [main-thread]
} clap_host_timer_support_t;

// ---- POSIX file-descriptor support ------------------------------------------------------------

enum {
  CLAP_POSIX_FD_READ = 1 << 0,
  CLAP_POSIX_FD_WRITE = 1 << 1,
  CLAP_POSIX_FD_ERROR = 1 << 2,
};
typedef uint32_t clap_posix_fd_flags_t;

typedef struct clap_plugin_posix_fd_support {
  void (*on_fd)(const clap_plugin_t* plugin, int fd, clap_posix_fd_flags_t flags);  // [main-thread]
} clap_plugin_posix_fd_support_t;

typedef struct clap_host_posix_fd_support {
  bool (*register_fd)(const clap_host_t* host, int fd, clap_posix_fd_flags_t flags);
  bool (*modify_fd)(const clap_host_t* host, int fd, clap_posix_fd_flags_t flags);
  bool (*unregister_fd)(const clap_host_t* host, int fd);
} clap_host_posix_fd_support_t;  // all [main-thread]

// ---- thread check -----------------------------------------------------------------------------

typedef struct clap_host_thread_check {
  bool (*is_main_thread)(const clap_host_t* host);   // [thread-safe]
  bool (*is_audio_thread)(const clap_host_t* host);  // [thread-safe]
} clap_host_thread_check_t;

// ---- log --------------------------------------------------------------------------------------

enum {
  CLAP_LOG_DEBUG = 0,
  CLAP_LOG_INFO = 1,
  CLAP_LOG_WARNING = 2,
  CLAP_LOG_ERROR = 3,
  CLAP_LOG_FATAL = 4,
  CLAP_LOG_HOST_MISBEHAVING = 5,
  CLAP_LOG_PLUGIN_MISBEHAVING = 6,
};
typedef int32_t clap_log_severity;

typedef struct clap_host_log {
  void (*log)(const clap_host_t* host, clap_log_severity severity, const char* msg);  // [thread-safe]
} clap_host_log_t;

}  // extern "C"

static_assert(sizeof(clap_audio_port_info_t) == 288);
static_assert(offsetof(clap_audio_port_info_t, port_type) == 272);
static_assert(sizeof(clap_plugin_audio_ports_t) == 16);
static_assert(sizeof(clap_plugin_latency_t) == 8);
static_assert(sizeof(clap_host_latency_t) == 8);
static_assert(sizeof(clap_plugin_preset_load_t) == 8);
static_assert(sizeof(clap_host_preset_load_t) == 16);
static_assert(sizeof(clap_plugin_timer_support_t) == 8);
static_assert(sizeof(clap_host_timer_support_t) == 16);
static_assert(sizeof(clap_plugin_posix_fd_support_t) == 8);
static_assert(sizeof(clap_host_posix_fd_support_t) == 24);
static_assert(sizeof(clap_host_thread_check_t) == 16);
static_assert(sizeof(clap_host_log_t) == 8);
