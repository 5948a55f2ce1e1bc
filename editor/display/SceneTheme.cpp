/*
 * Bundles the theme's current colours and name height into one value and publishes a copy under a
 * mutex. shareModelTheme reads the theme and overwrites the copy; sharedModelTheme returns it by
 * value, so a reader never holds a reference into shared data.
 */
#include "editor/display/SceneTheme.h"

#include <mutex>

#include "editor/theme/BuiltinThemes.h"
#include "editor/display/LedFace.h"
#include "editor/theme/Theme.h"

namespace editor {

namespace {

// The copy other threads take, and its lock (function statics: the theme's static initialiser
// shares the base theme).
std::mutex& sharedModelThemeMutex() {
  static std::mutex mutex;
  return mutex;
}
ModelTheme& sharedModelThemeCopy() {
  // Until the first share this holds ModelTheme's defaults.
  static ModelTheme theme;
  return theme;
}

}  // namespace

ModelColours themeModelColours() {
  return {.knobCap = kKnobCap,
          .mouthLips = kMouthLips,
          .mouthInside = kMouthInside,
          .mouthTongue = kMouthTongue,
          .rimLight = kRimLight,
          .skyLight = kSkyLight,
          .groundLight = kGroundLight,
          .nameViolet = kNameViolet,
          .namePink = kNamePink,
          .track = kTrack};
}

float nameHeight() { return kNameHeight; }

ModelTheme modelTheme() { return {themeModelColours(), nameHeight(), themeGeneration()}; }

ModelTheme sharedModelTheme() {
  std::lock_guard lock(sharedModelThemeMutex());
  return sharedModelThemeCopy();
}

void shareModelTheme() {
  // The theme is read before the lock is taken, so readers wait only for the assignment.
  const ModelTheme theme = modelTheme();
  std::lock_guard lock(sharedModelThemeMutex());
  sharedModelThemeCopy() = theme;
}

dorv::ui::Color spectrumColourAt(float t) { return spectrumRampColour(kSpectrumOutput, t, 0, 1); }

}  // namespace editor
