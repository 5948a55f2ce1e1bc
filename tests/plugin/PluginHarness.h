// What the plug-in tests need to drive an instance as a host would: an instance made through
// the factory, event lists, stereo blocks, and a plug-in that records how a block is split.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "plugin/Plugin.h"
#include "plugin/PluginFactory.h"
#include "plugin/clap/Clap.h"
#include "plugin/support/FakeHost.h"

namespace plimbtest {

// An instance made and counted by the factory, initialised; destroyed through its record.
struct Instance {
  explicit Instance(FakeHost& host) {
    const clap_plugin_factory_t* factory = plugin::pluginFactory();
    clap = factory->create_plugin(factory, host.host(), "com.ombrel.plimb");
    if (clap) clap->init(clap);
    plugin = plugin::Plugin::from(clap);
  }
  ~Instance() {
    if (clap) clap->destroy(clap);
  }
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  const clap_plugin_t* clap = nullptr;
  plugin::Plugin* plugin = nullptr;
};

// A host's input event list: events kept as bytes, in the order added (tests add them sorted).
class InputEvents {
public:
  InputEvents() : list_{this, &sizeOf, &getOf} {}
  template <class Event>
  void add(const Event& event) {
    std::vector<std::uint8_t> bytes(sizeof(Event));
    std::memcpy(bytes.data(), &event, sizeof(Event));
    events_.push_back(std::move(bytes));
  }
  void addValue(std::uint32_t time, clap_id id, double value) {
    clap_event_param_value_t e{};
    e.header = {sizeof(e), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
    e.param_id = id;
    e.note_id = -1;
    e.port_index = e.channel = e.key = -1;
    e.value = value;
    add(e);
  }
  const clap_input_events_t* list() const { return &list_; }

private:
  static std::uint32_t sizeOf(const clap_input_events_t* l) {
    return static_cast<std::uint32_t>(static_cast<const InputEvents*>(l->ctx)->events_.size());
  }
  static const clap_event_header_t* getOf(const clap_input_events_t* l, std::uint32_t i) {
    const auto& events = static_cast<const InputEvents*>(l->ctx)->events_;
    return i < events.size() ? reinterpret_cast<const clap_event_header_t*>(events[i].data()) : nullptr;
  }
  std::vector<std::vector<std::uint8_t>> events_;
  clap_input_events_t list_;
};

// What the plug-in sent the host: parameter values and gestures, in order.
struct SentEvent {
  std::uint16_t type;
  clap_id id;
  double value;  // 0 for gestures
  friend bool operator==(const SentEvent&, const SentEvent&) = default;
};

class OutputEvents {
public:
  OutputEvents() : list_{this, &push} {}
  const clap_output_events_t* list() const { return &list_; }
  std::vector<SentEvent> sent;

private:
  static bool push(const clap_output_events_t* l, const clap_event_header_t* h) {
    auto* self = static_cast<OutputEvents*>(l->ctx);
    if (h->type == CLAP_EVENT_PARAM_VALUE) {
      const auto* e = reinterpret_cast<const clap_event_param_value_t*>(h);
      self->sent.push_back({h->type, e->param_id, e->value});
    } else {
      const auto* e = reinterpret_cast<const clap_event_param_gesture_t*>(h);
      self->sent.push_back({h->type, e->param_id, 0.0});
    }
    return true;
  }
  clap_output_events_t list_;
};

// One block of stereo audio (input and output separate) with its process record.
struct Block {
  explicit Block(std::uint32_t frames, std::uint32_t inChannels = 2, std::uint32_t outChannels = 2)
      : in(2, std::vector<float>(frames, 0.0f)), out(2, std::vector<float>(frames, 0.0f)) {
    inPtr[0] = in[0].data();
    inPtr[1] = in[1].data();
    outPtr[0] = out[0].data();
    outPtr[1] = out[1].data();
    inPort = clap_audio_buffer_t{inPtr, nullptr, inChannels, 0, 0};
    outPort = clap_audio_buffer_t{outPtr, nullptr, outChannels, 0, 0};
    process.steady_time = -1;
    process.frames_count = frames;
    process.transport = nullptr;
    process.audio_inputs = &inPort;
    process.audio_outputs = &outPort;
    process.audio_inputs_count = 1;
    process.audio_outputs_count = 1;
    process.in_events = events.list();
    process.out_events = sent.list();
  }
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;

  std::vector<std::vector<float>> in, out;
  float* inPtr[2];
  float* outPtr[2];
  clap_audio_buffer_t inPort{};
  clap_audio_buffer_t outPort{};
  InputEvents events;
  OutputEvents sent;
  clap_process_t process{};
};

// A plug-in that records each piece it renders, with the Cutoff value stored when it began.
class PieceRecorder : public plugin::Plugin {
public:
  using plugin::Plugin::Plugin;
  struct Piece {
    std::uint32_t first, end;
    double cutoff;
    friend bool operator==(const Piece&, const Piece&) = default;
  };
  std::vector<Piece> pieces;

protected:
  void renderPiece(const clap_process_t& process, std::uint32_t first, std::uint32_t end) override {
    pieces.push_back({first, end, getParameter(0)});
    plugin::Plugin::renderPiece(process, first, end);
  }
};

}  // namespace plimbtest
