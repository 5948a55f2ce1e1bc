// The three process-wide display flags that every open editor follows, with their generations.
// An equal value changes nothing; a differing one is stored and counts its generation up, and
// each editor re-reads the flags when a generation moved. Main thread only.
#pragma once

namespace editor {

// The hint line is shown (true at load).
void setHintsShown(bool shown);
bool hintsShown();
// The display shows the robot face (true at load) or the spectrum.
void setRobotDisplay(bool robot);
bool robotDisplay();
// The mouth's screen shows the dot-matrix mouth (true at load) or the 3D mouth.
void setLedMouth(bool led);
bool ledMouth();

// Counts changes of the hints flag, and of the robot display and LED mouth flags together.
int hintsGeneration();
int displayGeneration();

}  // namespace editor
