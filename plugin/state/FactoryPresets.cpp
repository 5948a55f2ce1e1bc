#include "plugin/state/FactoryPresets.h"

#include <initializer_list>

#include "engine/ParamIds.h"

namespace formant::state {
namespace {

constexpr Sound initValues() {
  Sound values{};
  for (std::size_t row = 0; row < kParamCount; ++row) values[row] = kParams[row].defaultValue;
  return values;
}

// The base with each listed parameter id set to its value.
constexpr Sound withChanges(Sound base, std::initializer_list<ParamChange> changes) {
  for (const ParamChange& change : changes) {
    const int row = change.id < kParamRowById.size() ? kParamRowById[change.id] : -1;
    if (row < 0) throw "a factory preset names an unknown parameter id";  // compile-time only
    base[static_cast<std::size_t>(row)] = change.value;
  }
  return base;
}

}  // namespace

// Each row: the Init sound with the parameters listed as {id, value}.
constexpr std::array<FactoryPreset, kFactoryPresetCount> kFactoryPresets{{
    // 0
    {"init", "Init",
     "The defaults.",
     initValues()},
    // 1
    {"talk", "Talk",
     "A quarter-note vowel sweep through a driven filter, repeated on the half note.",
     withChanges(initValues(),
                 {{1, 0.8385}, {2, 0.6125}, {3, 0.8995}, {4, 0.7}, {8, 7}, {9, -0.349191}, {10, 1},
                  {11, 3}, {14, 0.702042}, {28, 0.5975}, {19, 0.215}, {29, 0.5}, {30, 0.5},
                  {51, 0.0956381}, {54, 5}})},
    // 2
    {"chant", "Chant",
     "A slow walk through the vowels, a bar's start repeated half the time.",
     withChanges(initValues(),
                 {{1, 0.926}, {2, 0.208}, {4, 0.85}, {8, 5}, {10, 1}, {11, 4}, {12, 0.2},
                  {14, 0.350202}, {28, 0.85}, {17, 0}, {29, 0.5}, {30, 0.5}, {46, -4}, {48, -0.09},
                  {53, 0.500793}, {54, 4}, {56, -2.15565}, {58, 0.25}})},
    // 3
    {"alien", "Alien",
     "Narrow peaks swept an octave up and down, each beat echoed, for longer the louder it is.",
     withChanges(initValues(),
                 {{2, 0.3}, {4, 0.85}, {8, 14}, {9, -9}, {10, 1}, {12, 0.13375}, {14, 0.703996},
                  {28, 0.9}, {17, 1}, {29, 0.25}, {47, 0.5}, {64, 0.99}})},
    // 4
    {"growl", "Growl",
     "A driven filter and a low vowel, each bar's start repeated.",
     withChanges(initValues(),
                 {{1, 0.855}, {2, 0.55}, {3, 0.85}, {4, 0.6}, {8, 9}, {9, -3.03206}, {10, 1},
                  {11, 4}, {12, 0.12465}, {14, 0.497828}, {28, 0.848}, {19, 0.2}, {29, 0.35},
                  {30, 0.3}, {46, -5}, {54, 4}})},
    // 5
    {"stutter", "Stutter",
     "Eighth-note repeats pitched up an octave, the peaks sliding.",
     withChanges(initValues(),
                 {{2, 0}, {4, 0.3}, {10, 1}, {11, 1}, {12, 0.0503827}, {13, 12}, {14, 0.503078},
                  {28, 0.8}, {47, 0.25}, {54, 4}})},
    // 6
    {"rewind", "Rewind",
     "Each beat's start played backwards, four times, the filter opening on hits.",
     withChanges(initValues(),
                 {{1, 0.807}, {2, 0.184}, {4, 0.153175}, {8, 7.63053}, {10, 1}, {12, 0.2},
                  {14, 0.8}, {28, 0.9}, {27, 0.155}, {32, 0.28}, {47, 0.09}, {50, 1}, {51, 0.25},
                  {54, 4}, {55, 0}})},
    // 7
    {"scramble", "Scramble",
     "Eighth notes thrown backwards, half the time.",
     withChanges(initValues(),
                 {{2, 0}, {4, 0}, {10, 1}, {11, 1}, {12, 0.15}, {14, 0.85}, {50, 1}, {53, 0.5},
                  {54, 2}, {55, 0}})},
    // 8
    {"glitch", "Glitch",
     "Sixteenth-note chops, about half the time, a fifth up and wavering.",
     withChanges(initValues(),
                 {{2, 0}, {4, 0}, {10, 1}, {11, 0}, {12, 0.08}, {13, 7}, {14, 0.85}, {51, 0.3},
                  {53, 0.45}, {54, 3}, {57, 0.135}})},
    // 9
    {"dive", "Dive",
     "Half-note repeats an octave down, fading.",
     withChanges(initValues(),
                 {{1, 0.75}, {2, 0}, {3, 0.3}, {4, 0}, {10, 1}, {11, 3}, {12, 0.2}, {13, -12},
                  {14, 0.75}, {51, 0.5}, {54, 6}, {55, 0}})},
    // 10
    {"pixie", "Pixie",
     "Octave-up eighths in a small, quick voice.",
     withChanges(initValues(),
                 {{2, 0}, {4, 0.6}, {8, 8}, {9, -7}, {10, 1}, {11, 1}, {12, 0.1}, {13, 12},
                  {14, 0.7}, {28, 0.85}, {17, 5}, {29, 0.5}, {30, 0.5}, {46, 6}, {54, 4}})},
    // 11
    {"whirl", "Whirl",
     "Each beat backwards, its peaks rising through it.",
     withChanges(initValues(),
                 {{2, 0}, {4, 0.55}, {8, 10}, {9, -7}, {10, 1}, {12, 0.2}, {14, 0.8}, {28, 0.9},
                  {29, 0.25}, {47, 0.4}, {50, 1}, {51, 0.25}, {54, 4}, {55, 0}})},
    // 12
    {"yawn", "Yawn",
     "Dive's falling repeats through a slow, low vowel.",
     withChanges(initValues(),
                 {{2, 0}, {4, 0.6}, {8, 6}, {9, -4}, {10, 1}, {11, 3}, {12, 0.2}, {13, -12},
                  {14, 0.75}, {28, 0.9}, {17, 1}, {29, 0.5}, {30, 0.5}, {46, -3}, {51, 0.5},
                  {54, 6}, {55, 0}})},
    // 13
    {"wah", "Wah",
     "A resonant filter that opens on each hit, the peaks moving through it.",
     withChanges(initValues(),
                 {{1, 0.3}, {2, 0.5}, {3, 0.7355}, {4, 0.426676}, {8, 9.61655}, {11, 3},
                  {14, 0.347181}, {28, 0.851}, {26, 0.25}, {29, 0.0432615}, {30, 0.25}, {31, 0.42},
                  {32, 0.55}, {33, 0.1}, {47, 0.325}, {50, 1}, {56, -1.87236}})},
    // 14
    {"z014-a-little-chaos", "A little chaos",
     "A highpassed vowel the hits open, with half-note repeats an octave up.",
     withChanges(initValues(),
                 {{1, 0.0832}, {2, 0.255}, {3, 0.233}, {4, 0.3585}, {5, 517.36}, {6, 1520.65},
                  {7, 2494.5}, {8, 9.2795}, {9, -2.52}, {10, 1}, {11, 3}, {12, 0.103925}, {13, 12},
                  {14, 0.379}, {28, 0.484}, {17, 4}, {19, 0.185}, {20, 0.08}, {22, 0.175},
                  {23, 0.025}, {25, 0.255}, {26, 0.22}, {29, 0.331}, {30, 0.235}, {32, 0.39},
                  {35, -0.26}, {41, 0.5}, {42, 1}, {46, -0.0513186}, {47, 0.195}, {55, 0}})},
    // 15
    {"z015-a-little-repeat", "A little repeat",
     "Half-note triplets played backwards, half in, under a high vowel.",
     withChanges(initValues(),
                 {{1, 0.8835}, {2, 0.226}, {3, 0.5005}, {4, 0.245171}, {8, 8.46188}, {9, -1.11983},
                  {10, 1}, {11, 3}, {12, 0.167117}, {14, 0.503832}, {28, 0.877}, {19, 0.135},
                  {29, 0.629213}, {30, 0.035}, {46, 12}, {50, 1}, {52, 1}, {54, 4}})},
    // 16
    {"z016-at-the-gates", "At the gates",
     "Backwards eighths a fifth up, fading out long, through low, moving peaks.",
     withChanges(initValues(),
                 {{1, 0.760727}, {2, 0.588163}, {3, 0.463817}, {4, 0.481256}, {5, 853.258},
                  {6, 705.392}, {7, 2764.26}, {8, 6.42129}, {10, 1}, {11, 1}, {12, 0.144685},
                  {13, 7}, {14, 0.80849}, {17, 5}, {19, 0.18496}, {21, 0.292903}, {26, 0.050631},
                  {29, 0.0167039}, {31, 0.495821}, {46, -8.00131}, {50, 1}, {51, 0.590063},
                  {53, 0.895881}, {54, 25}, {55, 0}, {56, -3.67247}, {58, 0.428971}, {62, 0.233799},
                  {63, 0.323473}, {64, 0.367871}, {66, 0.43275}, {68, 0.136035}})},
    // 17
    {"z017-by-chance", "By chance",
     "A highpassed vowel sweep; now and then, a long run of repeats a sixth down.",
     withChanges(initValues(),
                 {{1, 0.1748}, {2, 0.105407}, {3, 0.91177}, {4, 0.500348}, {5, 965.033},
                  {6, 1206.25}, {7, 3479.13}, {8, 5.14701}, {9, 1.35573}, {10, 1}, {11, 4},
                  {12, 0.183154}, {13, -9}, {14, 0.694281}, {17, 2}, {19, 0.184581},
                  {27, 0.0855604}, {29, 0.135065}, {30, 0.440716}, {31, 0.368268}, {34, 0.219744},
                  {35, 0.490253}, {40, -0.101146}, {42, 1}, {46, -4.17626}, {51, 0.18415}, {52, 1},
                  {53, 0.306217}, {54, 25}, {62, 0.336797}, {64, -0.320142}, {68, -0.267023}})},
    // 18
    {"z018-deranged-talk", "Deranged Talk",
     "Short backwards eighths, fourteen at a time, through a restless vowel.",
     withChanges(initValues(),
                 {{1, 0.927}, {2, 0.313}, {4, 0.348204}, {8, 8.20249}, {10, 1}, {11, 1},
                  {12, 0.059094}, {14, 1}, {28, 0.754}, {17, 2}, {19, 0.165}, {20, 0.25},
                  {26, 0.25}, {29, 0.657142}, {30, 0.095}, {48, 0.15}, {50, 1}, {51, 0.207081},
                  {53, 0.969394}, {54, 14}, {58, 0.445}, {60, 0.12}, {62, 0.26}, {65, 0.24}})},
    // 19
    {"z019-drum-bus-funk", "Drum bus funk",
     "A touch for a drum bus: a highpassed vowel the hits open, mixed in low.",
     withChanges(initValues(),
                 {{1, 0.1275}, {2, 0.255}, {3, 0.6625}, {4, 0.227698}, {5, 517.36}, {6, 1520.65},
                  {7, 2494.5}, {8, 9.2795}, {9, -1.47527}, {10, 1}, {11, 3}, {12, 0.103925},
                  {14, 0.100334}, {28, 0.1475}, {17, 2}, {19, 0.185}, {20, 0.08}, {22, 0.175},
                  {23, 0.025}, {25, 0.255}, {26, 0.22}, {29, 0.331}, {30, 0.235}, {32, 0.39},
                  {35, -0.26}, {41, 0.5}, {42, 1}, {47, 0.25}, {54, 9}, {56, -0.49169}, {70, 1},
                  {71, 1}})},
    // 20
    {"z020-drum-glitch", "Drum glitch",
     "Backwards quarter-note triplets, seven each, highpassed, the peaks swept far.",
     withChanges(initValues(),
                 {{1, 0.1577}, {2, 0.2535}, {3, 0.2615}, {4, 0.643566}, {8, 8.29735}, {10, 1},
                  {12, 0.151699}, {14, 0.25}, {29, 0.702971}, {30, 0.31}, {42, 1}, {47, 0.89},
                  {50, 1}, {52, 1}, {54, 7}, {56, -2.06}, {71, 1}})},
    // 21
    {"z021-drum-glitch-2", "Drum glitch 2",
     "Drum glitch, lighter: each slice twice, the peaks swept less.",
     withChanges(initValues(),
                 {{1, 0.2207}, {2, 0.2535}, {3, 0.2615}, {4, 0.300739}, {8, 8.29735}, {10, 1},
                  {12, 0.151699}, {14, 0.25}, {28, 0.7515}, {29, 0.702971}, {30, 0.31}, {42, 1},
                  {47, 0.315}, {50, 1}, {52, 1}, {54, 2}, {56, -0.76}, {71, 1}})},
    // 22
    {"z022-drum-glitch-3", "Drum glitch 3",
     "Backwards beats an octave up through a bandpass, mixed in low.",
     withChanges(initValues(),
                 {{1, 0.507}, {2, 0.2535}, {3, 0.2615}, {4, 0.42188}, {8, 8.29735}, {10, 1},
                  {12, 0.151699}, {13, 12}, {14, 0.25}, {28, 0.3035}, {19, 0.185}, {29, 0.702971},
                  {30, 0.31}, {42, 2}, {47, 0.315}, {50, 1}, {54, 4}, {56, -1.91116}, {71, 1}})},
    // 23
    {"z023-drum-glitch-4", "Drum glitch 4",
     "Drum glitch with more of the peaks, their gain moving too.",
     withChanges(initValues(),
                 {{1, 0.2285}, {2, 0.2535}, {3, 0.2615}, {4, 0.780588}, {8, 8.64855}, {10, 1},
                  {12, 0.151699}, {14, 0.25}, {19, 0.04}, {27, 0.25}, {29, 0.702971}, {30, 0.31},
                  {42, 1}, {47, 0.89}, {50, 1}, {52, 1}, {54, 7}, {56, -4.66}, {71, 1}})},
    // 24
    {"z024-fast-breathing", "Fast breathing",
     "Backwards eighths through a fully driven highpass, the peaks pulsing.",
     withChanges(initValues(),
                 {{1, 0.434}, {2, 0.4495}, {3, 1}, {4, 0.703594}, {8, 7.91815}, {10, 1}, {11, 1},
                  {12, 0.2}, {14, 0.997017}, {28, 0.5}, {19, 0.215}, {22, 0.25}, {26, 0.25},
                  {29, 0.632921}, {30, 0.095}, {33, 0.5}, {42, 1}, {47, 0.06}, {50, 1}, {54, 4}})},
    // 25
    {"z025-hi-hat-madness", "Hi-hat madness",
     "Sixteenth-note repeats and a wide vowel sweep over a highpass.",
     withChanges(initValues(),
                 {{1, 0.511}, {2, 0.3045}, {3, 0.3585}, {4, 0.3005}, {5, 442.32}, {6, 1258.7},
                  {7, 2162}, {8, 10.599}, {9, -0.455999}, {10, 1}, {11, 0}, {12, 0.121925},
                  {14, 0.4655}, {28, 0.6925}, {19, 0.095}, {29, 0.516}, {30, 0.705}, {31, 0.6945},
                  {32, -0.22}, {42, 1}, {48, 0.05}})},
    // 26
    {"z026-modem", "Modem",
     "Now and then, a beat thrown backwards over an octave up, Formant switched out.",
     withChanges(initValues(),
                 {{1, 0.9175}, {2, 0.111008}, {3, 0.562}, {4, 0.767492}, {5, 682.713}, {6, 2744.95},
                  {7, 2959.53}, {8, 6.06464}, {9, 1.08933}, {10, 1}, {12, 0.102299}, {13, 15},
                  {14, 0.730573}, {28, 0.799}, {17, 5}, {26, 0.0920031}, {29, 0.314475},
                  {31, 0.577234}, {34, 0.238222}, {40, 0.229864}, {45, 1}, {46, -10.3863}, {50, 1},
                  {51, 0.0486367}, {53, 0.172936}, {54, 4}, {55, 0}, {56, -3.77867}, {58, 0.116679},
                  {63, -0.289788}, {65, 0.19115}, {67, 0.428964}})},
    // 27
    {"z027-pad-whirl", "Pad whirl",
     "A bandpass and wide peaks turning slowly, eighths an octave down, held hard by the limiter.",
     withChanges(initValues(),
                 {{1, 0.583}, {2, 0.2795}, {3, 0.376}, {4, 0.6295}, {5, 422.16}, {6, 1835.3},
                  {7, 3247}, {8, 4.538}, {9, 3.18}, {10, 1}, {11, 1}, {12, 0.115925}, {13, -12},
                  {14, 1}, {16, -7.608}, {28, 0.658}, {17, 1}, {19, 0.205}, {20, 0.18}, {22, 0.2},
                  {23, 0.235}, {24, 0.06}, {25, 0.19}, {29, 0.196001}, {30, 0.36}, {33, 0.17},
                  {39, 0.59}, {42, 2}, {55, 0}})},
    // 28
    {"z028-piano-melancholy", "Piano melancholy",
     "Each beat's start backwards, quietly, under a high, soft vowel.",
     withChanges(initValues(),
                 {{1, 0.784}, {2, 0.1695}, {3, 0.2015}, {4, 0.19834}, {9, -2.03615}, {10, 1},
                  {14, 0.29778}, {28, 0.5955}, {17, 1}, {19, 0.195}, {29, 0.86703}, {30, 0.05},
                  {46, 12}, {50, 1}})},
    // 29
    {"z029-robot-clap", "Robot Clap",
     "Hits open the filter and the vowel, with repeats two octaves up.",
     withChanges(initValues(),
                 {{1, 0.3965}, {2, 0.421}, {3, 0.5135}, {4, 0.612}, {6, 1604.35}, {7, 2356.25},
                  {8, 12.6435}, {10, 1}, {12, 0.089}, {13, 24}, {14, 0.802753}, {28, 0.314},
                  {17, 5}, {19, 0.175}, {29, 0.5105}, {31, 0.759}, {32, 0.5}, {35, 0.21},
                  {36, 0.19}, {37, 0.18}, {41, 0.4}, {55, 0}})},
    // 30
    {"z030-robots-in-distance", "Robots in distance",
     "Fading eighth-note repeats a seventh up, more often than not, the peaks swept high.",
     withChanges(initValues(),
                 {{1, 0.711458}, {2, 0.108089}, {3, 0.180033}, {4, 0.454146}, {5, 591.88},
                  {6, 599.201}, {7, 3640.95}, {8, 2.81345}, {9, 1.87396}, {10, 1}, {11, 1},
                  {12, 0.127686}, {13, 10}, {14, 0.534538}, {28, 0.601}, {17, 0}, {29, 0.128475},
                  {31, 0.523004}, {33, 0.47645}, {34, 0.213414}, {46, 10.7419}, {47, 0.40925},
                  {51, 0.815802}, {53, 0.578796}, {54, 9}, {56, -2.79489}, {57, 0.103426},
                  {58, 0.298486}, {62, 0.107075}, {63, 0.418849}})},
    // 31
    {"z031-rolling-down", "Rolling down",
     "Sixteen sixteenth-note repeats a fifth up, about two times in three.",
     withChanges(initValues(),
                 {{10, 1}, {11, 0}, {12, 0.067535}, {13, 7}, {14, 0.995128}, {29, 0.577414},
                  {51, 0.0548365}, {53, 0.64424}, {54, 16}, {60, 0.0767267}, {65, 0.164466}})},
    // 32
    {"z032-smooth-wah", "Smooth wah",
     "Narrow peaks and the filter swept each beat, with a half-note repeat.",
     withChanges(initValues(),
                 {{1, 0.792}, {2, 0.3255}, {3, 0.346}, {4, 0.497498}, {5, 515.12}, {6, 1250.95},
                  {7, 3278.5}, {8, 15.0215}, {9, -3.648}, {10, 1}, {11, 3}, {14, 0.502},
                  {28, 0.564}, {19, 0.22}, {23, 0.22}, {24, 0.215}, {29, 0.225627}, {30, 0.09},
                  {34, 0.24}, {55, 0}})},
    // 33
    {"z033-very-vocal", "Very vocal",
     "Strong peaks through a bandpass, and long, fading backwards repeats an octave down.",
     withChanges(initValues(),
                 {{1, 0.666667}, {2, 0.28051}, {3, 0.678444}, {4, 0.875079}, {5, 686.807},
                  {6, 2567.28}, {7, 4081.41}, {8, 5.98232}, {9, -2.27024}, {10, 1}, {11, 1},
                  {12, 0.0586312}, {13, -12}, {14, 0.373092}, {17, 2}, {29, 0.00650069},
                  {31, 0.145285}, {32, -0.333333}, {42, 2}, {46, -1.95067}, {47, 0.174379}, {50, 1},
                  {51, 0.640533}, {53, 0.613464}, {54, 22}, {55, 0}, {58, 0.754505}})},
}};

namespace {

constexpr Sound factoryValues(std::string_view loadKey) {
  for (const FactoryPreset& preset : kFactoryPresets) {
    if (loadKey == preset.loadKey) return preset.values;
  }
  throw "an earlier value set names an unknown preset";  // compile-time only
}

}  // namespace

// Each row: the current preset's values with the parameters that differed then.
constexpr std::array<EarlierFactoryValues, 8> kEarlierFactoryValues{{
    {"talk", withChanges(factoryValues("talk"),
                       {{1, 1}, {2, 0}, {3, 0.25}, {9, -7}, {10, 0}, {11, 2}, {14, 0.5}, {28, 0.8},
                        {19, 0}, {51, 0}, {54, 8}})},
    {"chant", withChanges(factoryValues("chant"),
                       {{1, 0.8}, {2, 0}, {9, -4}, {10, 0}, {11, 2}, {12, 0.05}, {14, 0.5}, {48, 0},
                        {53, 1}, {54, 8}, {56, 0}, {58, 0}})},
    {"alien", withChanges(factoryValues("alien"),
                       {{10, 0}, {12, 0.05}, {14, 0.5}, {64, 0}})},
    {"growl", withChanges(factoryValues("growl"),
                       {{1, 0.55}, {9, -7}, {10, 0}, {11, 2}, {12, 0.05}, {14, 0.5}, {28, 1},
                        {17, 4}, {54, 8}})},
    {"stutter", withChanges(factoryValues("stutter"),
                       {{12, 0.125}, {14, 0.7}, {54, 8}, {55, 0}})},
    {"rewind", withChanges(factoryValues("rewind"),
                       {{1, 1}, {2, 0}, {4, 0}, {8, 4}, {27, 0}, {32, 0}, {47, 0}})},
    {"glitch", withChanges(factoryValues("glitch"),
                       {{57, 0}})},
    {"wah", withChanges(factoryValues("wah"),
                       {{3, 0.4}, {4, 0}, {8, 4}, {11, 2}, {14, 0.5}, {28, 1}, {26, 0}, {29, 0},
                        {30, 0}, {47, 0}, {50, 0}, {56, 0}})},
}};

namespace {

// An earlier release also saved these sets with the limiter's ceiling at -0.5 dB.
constexpr double kEarlierCeilingDb = -0.5;

bool nameAllows(std::optional<std::string_view> name, const FactoryPreset& preset) {
  return !name || *name == preset.name;
}

}  // namespace

// Bypass and Oversampling stay as the user set them when a preset loads, so they never decide.
bool sameSoundButUserChoices(const Sound& a, const Sound& b) {
  static const int bypassRow = paramRowIndex(kIdBypass);
  static const int oversamplingRow = paramRowIndex(kIdOversampling);
  for (int row = 0; row < static_cast<int>(kParamCount); ++row) {
    if (row == bypassRow || row == oversamplingRow) continue;
    if (!(a[static_cast<std::size_t>(row)] == b[static_cast<std::size_t>(row)])) return false;
  }
  return true;
}

int firstSameSound(std::span<const FactoryPreset> table, const Sound& values) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (sameSoundButUserChoices(values, table[i].values)) return static_cast<int>(i);
  }
  return -1;
}

int findFactoryPreset(std::string_view loadKey) {
  for (std::size_t i = 0; i < kFactoryPresets.size(); ++i) {
    if (loadKey == kFactoryPresets[i].loadKey) return static_cast<int>(i);
  }
  return -1;
}

int matchFactoryPreset(const Sound& values, std::optional<std::string_view> name) {
  for (std::size_t i = 0; i < kFactoryPresets.size(); ++i) {
    if (nameAllows(name, kFactoryPresets[i]) &&
        sameSoundButUserChoices(values, kFactoryPresets[i].values)) {
      return static_cast<int>(i);
    }
  }
  const auto ceilingRow = static_cast<std::size_t>(paramRowIndex(kIdLimiterCeiling));
  for (const EarlierFactoryValues& earlier : kEarlierFactoryValues) {
    Sound lowered = earlier.values;
    lowered[ceilingRow] = kEarlierCeilingDb;
    if (!sameSoundButUserChoices(values, lowered) &&
        !sameSoundButUserChoices(values, earlier.values)) {
      continue;
    }
    const int index = findFactoryPreset(earlier.loadKey);
    if (index >= 0 && nameAllows(name, kFactoryPresets[static_cast<std::size_t>(index)])) {
      return index;
    }
  }
  return -1;
}

}  // namespace formant::state
