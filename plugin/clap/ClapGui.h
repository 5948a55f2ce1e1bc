// The CLAP 1.2.10 C ABI, part 7: the GUI and context-menu extensions of plug-in and host.
#pragma once

#include "plugin/clap/ClapCore.h"

inline constexpr char CLAP_EXT_GUI[] = "clap.gui";
inline constexpr char CLAP_WINDOW_API_WIN32[] = "win32";
inline constexpr char CLAP_WINDOW_API_COCOA[] = "cocoa";
inline constexpr char CLAP_WINDOW_API_X11[] = "x11";
inline constexpr char CLAP_WINDOW_API_WAYLAND[] = "wayland";

inline constexpr char CLAP_EXT_CONTEXT_MENU[] = "clap.context-menu/1";
inline constexpr char CLAP_EXT_CONTEXT_MENU_COMPAT[] = "clap.context-menu.draft/0";

extern "C" {

// ---- GUI --------------------------------------------------------------------------------------

typedef void* clap_hwnd;
typedef void* clap_nsview;
typedef unsigned long clap_xwnd;  // a union member only: the union's size stays that of a pointer

typedef struct clap_window {
  const char* api;  // one of CLAP_WINDOW_API_...
  union {
    clap_nsview cocoa;
    clap_xwnd x11;
    clap_hwnd win32;
    void* ptr;
  };
} clap_window_t;

typedef struct clap_gui_resize_hints {
  bool can_resize_horizontally;
  bool can_resize_vertically;
  bool preserve_aspect_ratio;
  uint32_t aspect_ratio_width;
  uint32_t aspect_ratio_height;
} clap_gui_resize_hints_t;

// Sizes are physical pixels for "win32". All [main-thread].
typedef struct clap_plugin_gui {
  bool (*is_api_supported)(const clap_plugin_t* plugin, const char* api, bool is_floating);
  bool (*get_preferred_api)(const clap_plugin_t* plugin, const char** api, bool* is_floating);
  bool (*create)(const clap_plugin_t* plugin, const char* api, bool is_floating);
  void (*destroy)(const clap_plugin_t* plugin);
  bool (*set_scale)(const clap_plugin_t* plugin, double scale);
  bool (*get_size)(const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);
  bool (*can_resize)(const clap_plugin_t* plugin);
  bool (*get_resize_hints)(const clap_plugin_t* plugin, clap_gui_resize_hints_t* hints);
  bool (*adjust_size)(const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);
  bool (*set_size)(const clap_plugin_t* plugin, uint32_t width, uint32_t height);
  bool (*set_parent)(const clap_plugin_t* plugin, const clap_window_t* window);
  bool (*set_transient)(const clap_plugin_t* plugin, const clap_window_t* window);
  void (*suggest_title)(const clap_plugin_t* plugin, const char* title);
  bool (*show)(const clap_plugin_t* plugin);
  bool (*hide)(const clap_plugin_t* plugin);
} clap_plugin_gui_t;

// All [thread-safe].
typedef struct clap_host_gui {
  void (*resize_hints_changed)(const clap_host_t* host);
  bool (*request_resize)(const clap_host_t* host, uint32_t width, uint32_t height);
  bool (*request_show)(const clap_host_t* host);
  bool (*request_hide)(const clap_host_t* host);
  void (*closed)(const clap_host_t* host, bool was_destroyed);
} clap_host_gui_t;

// ---- context menu -----------------------------------------------------------------------------

enum {
  CLAP_CONTEXT_MENU_TARGET_KIND_GLOBAL = 0,
  CLAP_CONTEXT_MENU_TARGET_KIND_PARAM = 1,
};

typedef struct clap_context_menu_target {
  uint32_t kind;
  clap_id id;
} clap_context_menu_target_t;

enum {
  CLAP_CONTEXT_MENU_ITEM_ENTRY = 0,          // data: clap_context_menu_entry_t
  CLAP_CONTEXT_MENU_ITEM_CHECK_ENTRY = 1,    // data: clap_context_menu_check_entry_t
  CLAP_CONTEXT_MENU_ITEM_SEPARATOR = 2,      // data: null
  CLAP_CONTEXT_MENU_ITEM_BEGIN_SUBMENU = 3,  // data: clap_context_menu_submenu_t
  CLAP_CONTEXT_MENU_ITEM_END_SUBMENU = 4,    // data: null
  CLAP_CONTEXT_MENU_ITEM_TITLE = 5,          // data: clap_context_menu_item_title_t
};
typedef uint32_t clap_context_menu_item_kind_t;

typedef struct clap_context_menu_entry {
  const char* label;
  bool is_enabled;
  clap_id action_id;
} clap_context_menu_entry_t;

typedef struct clap_context_menu_check_entry {
  const char* label;
  bool is_enabled;
  bool is_checked;
  clap_id action_id;
} clap_context_menu_check_entry_t;

typedef struct clap_context_menu_item_title {
  const char* title;
  bool is_enabled;
} clap_context_menu_item_title_t;

typedef struct clap_context_menu_submenu {
  const char* label;
  bool is_enabled;
} clap_context_menu_submenu_t;

// Used on the thread it was handed over on, during that call only.
typedef struct clap_context_menu_builder {
  void* ctx;
  bool (*add_item)(const struct clap_context_menu_builder* builder,
                   clap_context_menu_item_kind_t item_kind, const void* item_data);
  bool (*supports)(const struct clap_context_menu_builder* builder,
                   clap_context_menu_item_kind_t item_kind);
} clap_context_menu_builder_t;

// A null target means the global context. All [main-thread].
typedef struct clap_plugin_context_menu {
  bool (*populate)(const clap_plugin_t* plugin, const clap_context_menu_target_t* target,
                   const clap_context_menu_builder_t* builder);
  bool (*perform)(const clap_plugin_t* plugin, const clap_context_menu_target_t* target,
                  clap_id action_id);
} clap_plugin_context_menu_t;

typedef struct clap_host_context_menu {
  bool (*populate)(const clap_host_t* host, const clap_context_menu_target_t* target,
                   const clap_context_menu_builder_t* builder);
  bool (*perform)(const clap_host_t* host, const clap_context_menu_target_t* target,
                  clap_id action_id);
  bool (*can_popup)(const clap_host_t* host);
  // x and y are relative to the plug-in's embedded window.
  bool (*popup)(const clap_host_t* host, const clap_context_menu_target_t* target,
                int32_t screen_index, int32_t x, int32_t y);
} clap_host_context_menu_t;

}  // extern "C"

static_assert(sizeof(clap_window_t) == 16);
static_assert(sizeof(clap_gui_resize_hints_t) == 12);
static_assert(sizeof(clap_plugin_gui_t) == 120);
static_assert(sizeof(clap_host_gui_t) == 40);
static_assert(sizeof(clap_context_menu_target_t) == 8);
static_assert(sizeof(clap_context_menu_entry_t) == 16);
static_assert(sizeof(clap_context_menu_check_entry_t) == 16);
static_assert(sizeof(clap_context_menu_item_title_t) == 16);
static_assert(sizeof(clap_context_menu_submenu_t) == 16);
static_assert(sizeof(clap_context_menu_builder_t) == 24);
static_assert(sizeof(clap_plugin_context_menu_t) == 16);
static_assert(sizeof(clap_host_context_menu_t) == 32);
