// The CLAP 1.2.10 C ABI, part 1: version, entry, plug-in factory, descriptor, plug-in and host records.
// Declared here because the build has no CLAP headers; layouts are pinned by static_asserts on their
// x86-64 sizes (the same on Windows x64 and Linux: no field is a `long`).
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// ---- version ----------------------------------------------------------------------------------

typedef struct clap_version {
  uint32_t major;
  uint32_t minor;
  uint32_t revision;
} clap_version_t;

inline constexpr uint32_t CLAP_VERSION_MAJOR = 1;
inline constexpr uint32_t CLAP_VERSION_MINOR = 2;
inline constexpr uint32_t CLAP_VERSION_REVISION = 10;
inline constexpr clap_version_t CLAP_VERSION = {CLAP_VERSION_MAJOR, CLAP_VERSION_MINOR,
                                                CLAP_VERSION_REVISION};

// Versions 0.x were experimental; every 1.x is compatible with every other.
inline constexpr bool clap_version_is_compatible(clap_version_t v) { return v.major >= 1; }

// ---- shared scalar types and sizes ------------------------------------------------------------

typedef uint32_t clap_id;
inline constexpr clap_id CLAP_INVALID_ID = UINT32_MAX;

inline constexpr uint32_t CLAP_NAME_SIZE = 256;
inline constexpr uint32_t CLAP_PATH_SIZE = 1024;

// Seconds since 1970-01-01 00:00:00 UTC; 0 means unknown.
typedef uint64_t clap_timestamp;
inline constexpr clap_timestamp CLAP_TIMESTAMP_UNKNOWN = 0;

// Plug-in id across plug-in formats: abi "clap" and the descriptor id for a CLAP plug-in.
typedef struct clap_universal_plugin_id {
  const char* abi;
  const char* id;
} clap_universal_plugin_id_t;

// ---- host -------------------------------------------------------------------------------------

typedef struct clap_host {
  clap_version_t clap_version;
  void* host_data;
  const char* name;
  const char* vendor;
  const char* url;
  const char* version;
  // Returns the host's table for an extension id, or null. [thread-safe]
  const void* (*get_extension)(const struct clap_host* host, const char* extension_id);
  // Asks for deactivate and activate. [thread-safe]
  void (*request_restart)(const struct clap_host* host);
  // Asks for activation and processing. [thread-safe]
  void (*request_process)(const struct clap_host* host);
  // Asks for a later call of clap_plugin.on_main_thread. [thread-safe]
  void (*request_callback)(const struct clap_host* host);
} clap_host_t;

// ---- descriptor -------------------------------------------------------------------------------

typedef struct clap_plugin_descriptor {
  clap_version_t clap_version;
  const char* id;
  const char* name;
  const char* vendor;
  const char* url;
  const char* manual_url;
  const char* support_url;
  const char* version;
  const char* description;
  const char* const* features;  // null-terminated list
} clap_plugin_descriptor_t;

inline constexpr char CLAP_PLUGIN_FEATURE_AUDIO_EFFECT[] = "audio-effect";
inline constexpr char CLAP_PLUGIN_FEATURE_FILTER[] = "filter";
inline constexpr char CLAP_PLUGIN_FEATURE_GLITCH[] = "glitch";
inline constexpr char CLAP_PLUGIN_FEATURE_STEREO[] = "stereo";

// ---- plug-in ----------------------------------------------------------------------------------

struct clap_process;

typedef struct clap_plugin {
  const clap_plugin_descriptor_t* desc;
  void* plugin_data;
  bool (*init)(const struct clap_plugin* plugin);                       // [main-thread]
  void (*destroy)(const struct clap_plugin* plugin);                    // [main-thread]
  bool (*activate)(const struct clap_plugin* plugin, double sample_rate, uint32_t min_frames_count,
                   uint32_t max_frames_count);                          // [main-thread & !active]
  void (*deactivate)(const struct clap_plugin* plugin);                 // [main-thread & active]
  bool (*start_processing)(const struct clap_plugin* plugin);           // [audio-thread & active]
  void (*stop_processing)(const struct clap_plugin* plugin);            // [audio-thread & active]
  void (*reset)(const struct clap_plugin* plugin);                      // [audio-thread & active]
  int32_t (*process)(const struct clap_plugin* plugin, const struct clap_process* process);
  const void* (*get_extension)(const struct clap_plugin* plugin, const char* id);  // [thread-safe]
  void (*on_main_thread)(const struct clap_plugin* plugin);            // [main-thread]
} clap_plugin_t;

// ---- factories and entry ----------------------------------------------------------------------

inline constexpr char CLAP_PLUGIN_FACTORY_ID[] = "clap.plugin-factory";

typedef struct clap_plugin_factory {
  uint32_t (*get_plugin_count)(const struct clap_plugin_factory* factory);
  const clap_plugin_descriptor_t* (*get_plugin_descriptor)(const struct clap_plugin_factory* factory,
                                                           uint32_t index);
  const clap_plugin_t* (*create_plugin)(const struct clap_plugin_factory* factory,
                                        const clap_host_t* host, const char* plugin_id);
} clap_plugin_factory_t;

typedef struct clap_plugin_entry {
  clap_version_t clap_version;
  bool (*init)(const char* plugin_path);
  void (*deinit)(void);
  const void* (*get_factory)(const char* factory_id);
} clap_plugin_entry_t;

}  // extern "C"

static_assert(sizeof(clap_version_t) == 12);
static_assert(sizeof(clap_universal_plugin_id_t) == 16);
static_assert(sizeof(clap_host_t) == 88);
static_assert(sizeof(clap_plugin_descriptor_t) == 88);
static_assert(offsetof(clap_plugin_descriptor_t, id) == 16);
static_assert(sizeof(clap_plugin_t) == 96);
static_assert(sizeof(clap_plugin_factory_t) == 24);
static_assert(sizeof(clap_plugin_entry_t) == 40);
