// The texts of the reading tools that come from constant tables: the controls, section by
// section, and the factory presets as they differ from Init.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>

#include "ask/SoundTools.h"
#include "engine/ModTargets.h"
#include "engine/ParamText.h"
#include "plugin/state/FactoryPresets.h"

namespace formant::ask {

std::string valueText(std::uint32_t id, double value, bool triplet) {
  char text[64];
  paramValueText(id, value, text, sizeof text, triplet);
  return text;
}

namespace {

enum class DepthLine { None, Lfo, Env };

struct ControlSection {
  const char* name;
  const char* description;
  std::span<const std::uint32_t> members;
  DepthLine depths;
};

constexpr std::uint32_t kFilterMembers[] = {44, 42, 1, 2, 3, 70};
constexpr std::uint32_t kFormantMembers[] = {45, 4, 29, 46, 8, 9, 5, 6, 7};
constexpr std::uint32_t kRepeatMembers[] = {10, 11, 52, 12, 13, 55, 54, 51, 53, 50, 14};
constexpr std::uint32_t kLfoMembers[] = {17};
constexpr std::uint32_t kEnvelopeMembers[] = {31};
constexpr std::uint32_t kOutputMembers[] = {28, 71, 15, 16, 56};

const ControlSection kControlSections[] = {
    {"Filter", "A filter with drive.", kFilterMembers, DepthLine::None},
    {"Formant",
     "Three resonant peaks, as a voice's formants are, mixed in: the part that talks.",
     kFormantMembers, DepthLine::None},
    {"Repeat",
     "A stutter on the host's beat grid: each grid line records a slice of the input and loops "
     "it.",
     kRepeatMembers, DepthLine::None},
    {"LFO",
     "A saw locked to the host's tempo: it drops on the beat and rises. A control follows it by "
     "its LFO depth, swinging that far either way from where it's set, as a share of its travel: "
     "25% is a quarter each way.",
     kLfoMembers, DepthLine::Lfo},
    {"Envelope",
     "The input's level, from -48 dBFS to 0 dBFS. A control follows it by its Env depth, -100% "
     "to 100% of its travel: up on loud hits for an auto-wah or a vowel that opens, or down with "
     "a minus.",
     kEnvelopeMembers, DepthLine::Env},
    {"Output", "After the three sections.", kOutputMembers, DepthLine::None},
};

struct HelpText {
  std::uint32_t id;
  const char* text;
};

const HelpText kHelpTexts[] = {
    {44, "On switches the Filter section off."},
    {42, "LP keeps what's below Cutoff (the default), HP what's above it, BP a broad band round "
         "it."},
    {1, "The filter's corner. Down for darker and muffled, up for brighter; at 20 kHz a lowpass "
        "is wide open."},
    {2, "Emphasis at the cutoff: more for a squelchy, vocal filter, none for a smooth one. The "
        "filter stays broad even at 100%."},
    {3, "Saturation inside the filter: warmth at a little, grit and growl at a lot."},
    {70, "On puts an overdrive ahead of the filter that Drive pushes: aggressive, fuzzy, biting, "
         "where Drive alone is warm. Off is the default."},
    {45, "On switches the Formant section off."},
    {4, "How much of the three peaks is mixed in: what makes it talk. 0% none, 100% only the "
        "peaks."},
    {29, "Walks the peaks through the vowels A, E, I, O and U. Between two it's written as how "
         "far along: \"A-E 40%\". At A the peaks are where Formant 1-3 put them."},
    {46, "Moves all three peaks together, after Vowel: up for a smaller, brighter voice, down for "
         "a bigger, darker one."},
    {8, "How narrow the peaks are: low is soft and breathy, high is sharp, nasal and ringing. "
        "Each peak rises Q times above the input, so high Q wants Formant Gain down."},
    {9, "The peaks' level, to tame them when Q is high."},
    {5, "The first peak's frequency at Vowel A; Vowel moves it from there. Usually left alone."},
    {6, "The second peak's frequency at Vowel A. Usually left alone."},
    {7, "The third peak's frequency at Vowel A. Usually left alone."},
    {10, "Switches Repeat on (it's off by default)."},
    {11, "How often a slice starts, on the host's beat grid. \"1/8T\" is a triplet, and switches "
         "Repeat Triplet on; \"1/8\" switches it off, unless Repeat Triplet is set too."},
    {52, "On starts slices two thirds as far apart: three in the time of two."},
    {12, "How long the slice that's looped is, in beats: short for a buzz, long for a phrase-like "
         "stutter."},
    {13, "Transposes the repeats, in semitones."},
    {55, "Tape plays pitched repeats faster or slower, shorter as they go up; Stretch keeps each "
         "one the slice's length."},
    {54, "How many times a slice plays, the input's first pass included: how long each stutter "
         "lasts before the input comes back."},
    {51, "Takes each repeat down from the one before: at 30% the next plays at 70%, then 49%. "
         "100% leaves only the first pass, a gate."},
    {53, "How likely each grid line is to start a slice: 100% every time, less for a stutter now "
         "and then."},
    {50, "On plays the repeats backwards, a rewind."},
    {14, "The repeats against the input while they play."},
    {17, "The LFO's speed in cycles per beat, locked to the host's tempo: 1/2T is one every "
         "three beats, the slowest; 1/4 one a beat; 1/8 two a beat, the fastest."},
    {31, "How fast the envelope falls back after a hit: 10 ms is snappy, 1 s slow and smooth. It "
         "rises within about 3 ms."},
    {28, "The whole effect against the dry input: 0% dry, 100% all effect."},
    {71, "On keeps the sub bass out of the effect: everything under 110 Hz passes untouched, and "
         "only what's above it is filtered, voiced and repeated. For a bass or a full mix whose "
         "low end should stay solid. Off is the default."},
    {15, "Holds peaks under the ceiling. Best left on."},
    {16, "The limiter's ceiling."},
    {56, "Turns the output down, after the limiter, to sit with the rest of the mix."},
};

const char* helpText(std::uint32_t id) {
  for (const HelpText& help : kHelpTexts) {
    if (help.id == id) return help.text;
  }
  return "";
}

template <std::size_t N>
bool contains(const std::array<std::uint32_t, N>& ids, std::uint32_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

std::string percentText(double share) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f%%", share * 100.0);
  return text;
}

void appendDepthLine(std::string& out, DepthLine depths) {
  std::string names;
  const ParamInfo* last = nullptr;
  for (const ParamInfo& row : kParams) {
    const bool wanted = depths == DepthLine::Lfo ? contains(kLfoDepthIds, row.id)
                                                 : contains(kEnvDepthIds, row.id);
    if (!wanted || !isToolControl(row.id)) continue;
    if (!names.empty()) names += ", ";
    names += row.name;
    last = &row;
  }
  if (!last) return;
  out += "- Depths, " + percentText(last->minimum) + " to " + percentText(last->maximum) +
         ", default 0%: " + names + ".\n";
}

}  // namespace

bool isToolControl(std::uint32_t id) {
  switch (id) {
    case 43: case 49: case 69: case 72: case 73: case 74: case 75:  // Bypass, Oversampling, steps
    case 23: case 24: case 25: case 36: case 37: case 38:            // formant peak depths
      return false;
    default:
      return true;
  }
}

std::string controlRangeText(const ParamInfo& row) {
  if (row.choice) {
    std::string text;
    const int first = static_cast<int>(row.minimum);
    const int last = static_cast<int>(row.maximum);
    for (int step = first; step <= last; ++step) {
      if (step != first) text += ", ";
      text += valueText(row.id, step, false);
    }
    return text;
  }
  return valueText(row.id, row.minimum, false) + " to " + valueText(row.id, row.maximum, false);
}

std::string SoundTools::controlsText() {
  std::string out =
      "Write values as plimb shows them (\"800 Hz\", \"1.2 kHz\", \"35%\", \"-3 dB\", \"+5 st\", "
      "\"150 ms\", \"1/8\", \"On\"), or as a bare number in the control's unit (Hz, %, dB, st, "
      "ms, beats). Percentages are percent: 35 or \"35%\", never 0.35. Names, as Filter Mode's, "
      "Repeat Rate's and Vowel's, are written as listed, never as a number.\n";
  for (const ControlSection& section : kControlSections) {
    out += "\n";
    out += section.name;
    out += ": ";
    out += section.description;
    out += "\n";
    for (const std::uint32_t id : section.members) {
      const ParamInfo& row = *paramRow(id);
      out += "- ";
      out += row.name;
      out += ": " + controlRangeText(row) + "; default " + valueText(id, row.defaultValue, false) +
             ". " + helpText(id) + "\n";
    }
    if (section.depths != DepthLine::None) appendDepthLine(out, section.depths);
  }
  return out;
}

std::string differsFromInitText(const formant::Sound& values) {
  const formant::Sound init = initSound();
  const bool triplet = values[static_cast<std::size_t>(paramRowIndex(52))] >= 0.5;
  std::string text;
  for (std::size_t row = 0; row < kParamCount; ++row) {
    const ParamInfo& info = kParams[row];
    if (!isToolControl(info.id)) continue;
    const double value = values[row];
    if (std::fabs(value - init[row]) < 1e-9) continue;  // a NaN fails the test: it differs
    if (!text.empty()) text += ", ";
    text += info.name;
    text += " " + valueText(info.id, value, triplet);
  }
  return text.empty() ? "nothing (it's Init)" : text;
}

std::string factoryPresetsText() {
  std::string out = "Factory presets: each as it differs from Init.\n";
  for (const formant::state::FactoryPreset& preset : formant::state::kFactoryPresets) {
    out += "- ";
    out += preset.name;
    out += ": ";
    out += preset.description;
    out += " " + differsFromInitText(preset.values) + "\n";
  }
  return out;
}

}  // namespace formant::ask
