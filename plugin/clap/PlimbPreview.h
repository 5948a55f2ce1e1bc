/* The plug-in's own extension for an outside preview tool, "com.ombrel.plimb.preview/1": the
 * layout inspector switch and the capture of the next editor frame. Plain C, standing alone
 * beside any declaration of the CLAP interface; a tool asks the plug-in's get_extension for
 * PLIMB_EXT_PREVIEW and casts the answer to const plimb_plugin_preview_t*. Every function runs
 * on the host's main thread, while the plug-in's GUI exists. */
#ifndef PLIMB_PREVIEW_EXTENSION_H
#define PLIMB_PREVIEW_EXTENSION_H

#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

struct clap_plugin;

#define PLIMB_EXT_PREVIEW "com.ombrel.plimb.preview/1"

/* One captured frame: tightly packed RGBA8 rows, top row first, valid only during the call. */
typedef void (*plimb_preview_frame_callback_t)(void* context, const uint8_t* rgba, uint32_t width,
                                               uint32_t height);

typedef struct plimb_plugin_preview {
  /* Switches the layout inspector on or off, for the open editor and every later one. */
  void (*setInspector)(const struct clap_plugin* plugin, bool on);
  /* Captures the next frame the open editor draws and hands it to the callback with the
   * context. False, and the callback is never called, without an open window, with a null
   * callback or when the window cannot capture. */
  bool (*capture)(const struct clap_plugin* plugin, void* context,
                  plimb_preview_frame_callback_t callback);
} plimb_plugin_preview_t;

#ifdef __cplusplus
}
#endif

#endif /* PLIMB_PREVIEW_EXTENSION_H */
