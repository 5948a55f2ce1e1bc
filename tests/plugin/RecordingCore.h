// A core without a host: records the events and notices it sends, so tests can check what the
// audio thread and the host would see.
#pragma once

#include <atomic>
#include <initializer_list>
#include <vector>

#include "engine/ParamIds.h"
#include "plugin/core/Core.h"

namespace plimbtest {

// Rows the core tests move, with their defaults.
inline constexpr int kCutoffRow = formant::kParamRowById[formant::kIdCutoff];        // 1.0
inline constexpr int kResonanceRow = formant::kParamRowById[formant::kIdResonance];  // 0.15
inline constexpr int kTripletRow = formant::kParamRowById[formant::kIdRepeatTriplet]; // 0
inline constexpr int kRepeatCountRow = formant::kParamRowById[formant::kIdRepeatCount]; // 8
inline constexpr int kBypassRow = formant::kParamRowById[formant::kIdBypass];        // 0
inline constexpr int kOversamplingRow = formant::kParamRowById[formant::kIdOversampling]; // 0

// The factory preset the core tests load (Talk).
inline constexpr int kTalk = 1;

class RecordingCore : public core::Core {
public:
  std::vector<core::ParamEvent> events;   // queued for the audio thread, in order
  std::atomic<int> valueTextNotices{0};   // may arrive from the audio thread
  int activityNotes = 0;
  int allValuesNotices = 0;
  int stateNotices = 0;

  void forgetNotices() {
    events.clear();
    valueTextNotices = 0;
    activityNotes = allValuesNotices = stateNotices = 0;
  }

  void queueParamEvent(const core::ParamEvent& event) override { events.push_back(event); }
  void valueTextsChanged() override { ++valueTextNotices; }
  void noteActivity() override { ++activityNotes; }
  void allValuesChanged() override { ++allValuesNotices; }
  void stateChanged() override { ++stateNotices; }

  // The plug-in's visual feeds; nothing to show here.
  std::uint64_t peakHistory(plugin::PeakEntry*, std::size_t) override { return 0; }
  std::uint64_t gainReductionHistory(float*, std::size_t) override { return 0; }
  float lfoValueAt(std::int64_t) override { return 0.0f; }

  // One whole edit gesture on a row.
  void drag(int row, std::initializer_list<double> values) {
    beginEdit(row);
    for (double v : values) performEdit(row, v);
    endEdit(row);
  }
};

}  // namespace plimbtest
