// Parameter events and host parameters: the producer and consumer sides of the event ring, the
// host's parameter events, and the params extension's operations.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/ParamIds.h"
#include "engine/ParamTable.h"
#include "engine/ParamText.h"
#include "plugin/HostParams.h"
#include "plugin/Plugin.h"
#include "plugin/PresetLoad.h"

namespace plugin {
namespace {

using core::ParamEventKind;

clap_event_header_t coreHeader(std::uint32_t size, std::uint16_t type) {
  return clap_event_header_t{size, 0, CLAP_CORE_EVENT_SPACE_ID, type, 0};
}

void pushValue(const clap_output_events_t* out, std::uint32_t id, double value) {
  clap_event_param_value_t event{};
  event.header = coreHeader(sizeof(event), CLAP_EVENT_PARAM_VALUE);
  event.param_id = id;
  event.cookie = nullptr;
  event.note_id = -1;
  event.port_index = -1;
  event.channel = -1;
  event.key = -1;
  event.value = value;
  out->try_push(out, &event.header);
}

}  // namespace

// ---- Producer (main thread) --------------------------------------------------------------------

void Plugin::queueParamEvent(const core::ParamEvent& event) {
  ring_.push(event);  // a full ring drops the event; the next drain recovers from the overflow
  if (hostExt_.params && hostExt_.params->request_flush) {
    // One request until the host flushes or processes: a state load queues an event per value.
    if (ring_.claimDrainRequest()) hostExt_.params->request_flush(host_);
  } else if (!isActive()) {
    drainParamEvents(nullptr);
  }
}

void Plugin::valueTextsChanged() {
  valueTextsChanged_.store(true, std::memory_order_release);
  if (host_ && host_->request_callback) host_->request_callback(host_);
}

void Plugin::allValuesChanged() {
  if (hostExt_.params && hostExt_.params->rescan)
    hostExt_.params->rescan(host_, CLAP_PARAM_RESCAN_VALUES);
}

void Plugin::stateChanged() {
  if (hostExt_.state && hostExt_.state->mark_dirty) hostExt_.state->mark_dirty(host_);
}

void Plugin::factoryPresetLoaded(int index) { reportFactoryPresetLoaded(host_, hostExt_.presetLoad, index); }

// ---- Consumer (audio thread while active) -----------------------------------------------------

void Plugin::pushGesture(const clap_output_events_t* out, std::uint32_t id, bool begin) {
  clap_event_param_gesture_t event{};
  event.header = coreHeader(sizeof(event), begin ? CLAP_EVENT_PARAM_GESTURE_BEGIN
                                                 : CLAP_EVENT_PARAM_GESTURE_END);
  event.param_id = id;
  out->try_push(out, &event.header);
}

void Plugin::drainParamEvents(const clap_output_events_t* out) {
  if (out && !out->try_push) out = nullptr;
  ring_.clearDrainRequest();  // before popping, so that a later event asks again
  core::ParamEvent event;
  while (ring_.pop(event)) {
    if (event.row < 0 || event.row >= static_cast<int>(formant::kParamCount)) continue;
    const std::uint32_t id = formant::kParams[event.row].id;
    if (event.kind == ParamEventKind::kSetQuietly || event.kind == ParamEventKind::kValue)
      engine_.setParameter(id, event.value);
    if (!out || event.kind == ParamEventKind::kSetQuietly || !isHostVisible(id)) continue;
    if (event.kind == ParamEventKind::kValue) {
      pushValue(out, id, event.value);
    } else {
      const bool begin = event.kind == ParamEventKind::kGestureBegin;
      std::uint8_t& open = gestureOpen_[event.row];
      if (open == (begin ? 1 : 0)) continue;  // the host already has this state
      open = begin ? 1 : 0;
      pushGesture(out, id, begin);
    }
  }

  // Events were dropped: bring the engine to every current value and the host's gestures to
  // what the editor holds. The host is not sent the dropped values.
  if (!ring_.takeOverflow()) return;
  for (std::size_t r = 0; r < formant::kParamCount; ++r) {
    const std::uint32_t id = formant::kParams[r].id;
    engine_.setParameter(id, getParameter(static_cast<int>(r)));
    if (!out || !isHostVisible(id)) continue;
    const std::uint8_t touched = isTouched(static_cast<int>(r)) ? 1 : 0;
    if (gestureOpen_[r] == touched) continue;
    gestureOpen_[r] = touched;
    pushGesture(out, id, touched != 0);
  }
}

void Plugin::handleInputEvent(const clap_event_header_t& event) {
  if (event.space_id != CLAP_CORE_EVENT_SPACE_ID) return;
  if (event.type == CLAP_EVENT_TRANSPORT) {
    applyTransportEvent(reinterpret_cast<const clap_event_transport_t*>(&event));
    return;
  }
  if (event.type != CLAP_EVENT_PARAM_VALUE) return;  // modulation, notes, MIDI: not ours
  const auto& change = reinterpret_cast<const clap_event_param_value_t&>(event);
  if (!isHostVisible(change.param_id)) return;
  // A value that is not a number would become the default (or a bound): keep the stored one.
  if (!std::isfinite(change.value)) return;
  const int row = formant::paramRowIndex(change.param_id);
  const double x = formant::clampParam(row, change.value);
  storeHostValue(row, x);
  engine_.setParameter(change.param_id, x);
}

void Plugin::flush(const clap_input_events_t* in, const clap_output_events_t* out) {
  drainParamEvents(out);
  if (!in || !in->size || !in->get) return;
  const std::uint32_t count = in->size(in);
  for (std::uint32_t i = 0; i < count; ++i)
    if (const clap_event_header_t* event = in->get(in, i)) handleInputEvent(*event);
}

// ---- The params extension (main thread) --------------------------------------------------------

bool Plugin::paramInfo(std::uint32_t index, clap_param_info_t& info) const {
  const int row = hostParamRow(index);
  if (row < 0) return false;
  const formant::ParamInfo& p = formant::kParams[row];
  info = clap_param_info_t{};
  info.id = p.id;
  info.flags = CLAP_PARAM_IS_AUTOMATABLE;
  if (p.id == formant::kIdBypass) info.flags |= CLAP_PARAM_IS_BYPASS;
  if (p.stepped) info.flags |= CLAP_PARAM_IS_STEPPED;
  if (p.choice) info.flags |= CLAP_PARAM_IS_ENUM;
  info.cookie = nullptr;
  std::snprintf(info.name, sizeof(info.name), "%s", p.name);
  std::snprintf(info.module, sizeof(info.module), "%s", p.section);
  info.min_value = p.minimum;
  info.max_value = p.maximum;
  info.default_value = p.defaultValue;
  return true;
}

bool Plugin::paramValue(clap_id id, double& value) const {
  const int row = formant::paramRowIndex(id);
  if (row < 0) return false;
  value = getParameter(row);
  return true;
}

bool Plugin::paramValueToText(clap_id id, double value, char* buffer, std::uint32_t size) const {
  if (!formant::paramRow(id)) return false;
  formant::paramValueText(id, value, buffer, size, tripletOn());
  return true;
}

bool Plugin::paramTextToValue(clap_id id, const char* text, double& value) const {
  return formant::parseParamText(id, text, value, tripletOn());
}

}  // namespace plugin
