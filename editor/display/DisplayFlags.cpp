/*
 * Holds three process-wide flags and two change counters. The setters share one helper that raises
 * a counter only when the value differs, so editors can compare counters instead of flags. Nothing
 * here locks, so calls must stay on one thread.
 */
#include "editor/display/DisplayFlags.h"

namespace editor {

namespace {

bool gHintsShown = true;
bool gRobotDisplay = true;
bool gLedMouth = true;
int gHintsGeneration = 0;
int gDisplayGeneration = 0;

void setDisplayFlag(bool& flag, bool value, int& generation) {
  if (flag == value) return;
  flag = value;
  ++generation;
}

}  // namespace

void setHintsShown(bool shown) { setDisplayFlag(gHintsShown, shown, gHintsGeneration); }
bool hintsShown() { return gHintsShown; }
void setRobotDisplay(bool robot) { setDisplayFlag(gRobotDisplay, robot, gDisplayGeneration); }
bool robotDisplay() { return gRobotDisplay; }
void setLedMouth(bool led) { setDisplayFlag(gLedMouth, led, gDisplayGeneration); }
bool ledMouth() { return gLedMouth; }
int hintsGeneration() { return gHintsGeneration; }
int displayGeneration() { return gDisplayGeneration; }

}  // namespace editor
