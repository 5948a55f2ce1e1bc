// Editor key codes and modifier bits as the window sends them, for the keyboard tests.
#pragma once

namespace plimbtest::keys {

inline constexpr int kTab = 1, kEnter = 2, kEscape = 4, kLeft = 5, kRight = 6, kUp = 7, kDown = 8,
                     kHome = 9, kEnd = 10;
// With Ctrl (not Alt): 13 for A, 17..41 for B..Z.
inline constexpr int kCtrlA = 13, kCtrlC = 18, kCtrlV = 37, kCtrlX = 39, kCtrlY = 40, kCtrlZ = 41;
inline constexpr int kShift = 1, kCtrl = 2, kAlt = 4;

}  // namespace plimbtest::keys
