// plimb-signal <out.wav> [seconds] [rate]: writes the demo input (see DemoSignal.h); 4 seconds
// at 48 kHz unless told.
#include <cstdlib>
#include <iostream>
#include <string>

#include "tools/plimb-signal/DemoSignal.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::cerr << "usage: plimb-signal <out.wav> [seconds] [rate]\n";
    return 2;
  }
  const double seconds = argc > 2 ? std::atof(argv[2]) : 4.0;
  const int rate = argc > 3 ? std::atoi(argv[3]) : 48000;
  // atof and atoi give 0 for text that doesn't start with a number, which this check refuses. The
  // negated form also refuses a NaN length, since comparisons with NaN are false.
  if (!(seconds > 0 && seconds <= 600) || rate < 8000 || rate > 384000) {
    std::cerr << "plimb-signal: the length must be above 0 and at most 600 s, the rate 8000 to 384000 Hz.\n";
    return 2;
  }
  std::string error;
  if (!render::writeWav(argv[1], render::demoSignal(rate, seconds), error)) {
    std::cerr << "plimb-signal: " << error << "\n";
    // Exit code 1 means the file couldn't be written; 2 means the arguments were refused.
    return 1;
  }
  return 0;
}
