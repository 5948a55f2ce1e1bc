#include "tools/plimb-render/Render.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cmath>
#include <memory>
#include <optional>

#include "engine/ParamIds.h"
#include "plugin/state/FactoryPresets.h"
#include "plugin/clap/Clap.h"
#include "tools/plimb-render/ClapModule.h"
#include "tools/plimb-render/ParamValueEvents.h"
#include "tools/plimb-render/WavFile.h"

namespace render {
namespace {

// The host this tool is: no extensions, every request ignored (rendering is offline).
const void* hostGetExtension(const clap_host_t*, const char*) { return nullptr; }
void hostRequest(const clap_host_t*) {}

const clap_host_t kHost = {CLAP_VERSION, nullptr, "plimb-render", "Plimb", "", "1.0.12",
                           hostGetExtension, hostRequest, hostRequest, hostRequest};

// A change resolved against the plug-in: its id, value and frame.
struct TimedChange {
  clap_id id;
  std::string name;
  double value;
  std::uint64_t frame;
};

bool ignoreOutput(const clap_output_events_t*, const clap_event_header_t*) { return true; }

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Everything the host holds of one plug-in instance; destroys it and deinits the entry.
struct Session {
  std::unique_ptr<ClapModule> module;
  bool entryInitialised = false;
  const clap_plugin_t* plugin = nullptr;
  bool active = false;
  bool processing = false;

  ~Session() {
    if (processing) plugin->stop_processing(plugin);
    if (active) plugin->deactivate(plugin);
    if (plugin) plugin->destroy(plugin);
    if (entryInitialised) module->entry().deinit();
  }
};

std::optional<TimedChange> resolve(const clap_plugin_t* plugin, const clap_plugin_params_t* params,
                                   const ParamChange& change, int sampleRate, std::string& error) {
  if (!params) {
    error = "The plug-in has no host parameters.";
    return std::nullopt;
  }
  const bool byId = std::all_of(change.param.begin(), change.param.end(),
                                [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
  const std::uint32_t count = params->count(plugin);
  for (std::uint32_t i = 0; i < count; ++i) {
    clap_param_info_t info{};
    if (!params->get_info(plugin, i, &info)) continue;
    const bool match = byId ? std::to_string(info.id) == change.param
                            : lower(info.name) == lower(change.param);
    if (!match) continue;
    TimedChange t{info.id, info.name, 0.0, 0};
    char* end = nullptr;
    const double number = std::strtod(change.value.c_str(), &end);
    if (end && *end == '\0' && std::isfinite(number)) {
      t.value = number;
    } else if (!params->text_to_value(plugin, info.id, change.value.c_str(), &t.value)) {
      error = "\"" + change.value + "\" is not a value of " + info.name + ".";
      return std::nullopt;
    }
    t.frame = static_cast<std::uint64_t>(std::llround(change.seconds * sampleRate));
    return t;
  }
  error = "The plug-in has no host parameter \"" + change.param + "\".";
  return std::nullopt;
}

clap_event_transport_t transportAt(const RenderOptions& o, std::uint64_t frame, int sampleRate) {
  clap_event_transport_t t{};
  t.header = {sizeof(t), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
  t.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE |
            CLAP_TRANSPORT_HAS_SECONDS_TIMELINE | CLAP_TRANSPORT_HAS_TIME_SIGNATURE |
            CLAP_TRANSPORT_IS_PLAYING;
  const double seconds = static_cast<double>(frame) / sampleRate;
  const double beats = seconds * o.tempoBpm / 60.0;
  const double beatsPerBar = o.meterNumerator * 4.0 / o.meterDenominator;
  const double bars = std::floor(beats / beatsPerBar);
  t.song_pos_beats = std::llround(beats * CLAP_BEATTIME_FACTOR);
  t.song_pos_seconds = std::llround(seconds * CLAP_SECTIME_FACTOR);
  t.tempo = o.tempoBpm;
  t.bar_start = std::llround(bars * beatsPerBar * CLAP_BEATTIME_FACTOR);
  t.bar_number = static_cast<std::int32_t>(bars);
  t.tsig_num = static_cast<std::uint16_t>(o.meterNumerator);
  t.tsig_denom = static_cast<std::uint16_t>(o.meterDenominator);
  return t;
}

// Loads a factory preset before activation: through the plug-in's preset-load extension when it
// has one, else by sending the preset's values as host parameter values in a flush. That way
// reaches only the host parameters and leaves Bypass as it is, as a preset load does; out says
// how many of the preset's values it could not send.
bool loadPreset(const clap_plugin_t* plugin, const clap_plugin_params_t* params, const std::string& key,
                std::ostream& out, std::string& error) {
  const void* extension = plugin->get_extension(plugin, CLAP_EXT_PRESET_LOAD);
  if (!extension) extension = plugin->get_extension(plugin, CLAP_EXT_PRESET_LOAD_COMPAT);
  if (const auto* presetLoad = static_cast<const clap_plugin_preset_load_t*>(extension)) {
    if (presetLoad->from_location(plugin, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, key.c_str())) return true;
    error = "The plug-in refused to load the preset \"" + key + "\".";
    return false;
  }
  const int index = formant::state::findFactoryPreset(key);
  if (index < 0) {
    error = "\"" + key + "\" is no factory preset.";
    return false;
  }
  if (!params || !params->flush) {
    error = "The plug-in has no host parameters to load a preset through.";
    return false;
  }
  const formant::Sound& values = formant::state::kFactoryPresets[static_cast<std::size_t>(index)].values;
  std::vector<bool> sent(formant::kParamCount, false);
  ParamValueEvents events;  // one block's, sorted by time
  const std::uint32_t count = params->count(plugin);
  for (std::uint32_t i = 0; i < count; ++i) {
    clap_param_info_t info{};
    const int row = params->get_info(plugin, i, &info) ? formant::paramRowIndex(info.id) : -1;
    if (row < 0) continue;
    sent[static_cast<std::size_t>(row)] = true;
    if (info.id == formant::kIdBypass) continue;
    clap_event_param_value_t e{};
    e.header = {sizeof(e), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
    e.param_id = info.id;
    e.note_id = -1;
    e.port_index = e.channel = e.key = -1;
    e.value = values[static_cast<std::size_t>(row)];
    events.values.push_back(e);
  }
  clap_output_events_t sink{nullptr, ignoreOutput};
  params->flush(plugin, &events.list, &sink);
  int missed = 0;  // values of the preset no host parameter carries, where they are not the default
  for (std::size_t row = 0; row < formant::kParamCount; ++row)
    if (!sent[row] && values[row] != formant::kParams[row].defaultValue && formant::kParams[row].id != formant::kIdOversampling)
      ++missed;
  if (missed > 0)
    out << "Preset " << key << ": " << missed << " of its values are not host parameters and keep their defaults.\n";
  return true;
}

}  // namespace

bool renderFile(const RenderOptions& options, std::ostream& out, std::string& error) {
  auto input = readWav(options.inputPath, error);
  if (!input) return false;
  const int rate = input->sampleRate;
  const std::uint64_t inputFrames = input->left.size();
  const auto total = inputFrames + static_cast<std::uint64_t>(std::llround(options.tailSeconds * rate));

  Session s;
  s.module = ClapModule::open(options.pluginPath, error);
  if (!s.module) return false;
  const clap_plugin_entry_t& entry = s.module->entry();
  if (!clap_version_is_compatible(entry.clap_version) || !entry.init(options.pluginPath.c_str())) {
    error = options.pluginPath + " refused to start.";
    return false;
  }
  s.entryInitialised = true;
  const auto* factory = static_cast<const clap_plugin_factory_t*>(entry.get_factory(CLAP_PLUGIN_FACTORY_ID));
  const clap_plugin_descriptor_t* descriptor =
      factory && factory->get_plugin_count(factory) > 0 ? factory->get_plugin_descriptor(factory, 0) : nullptr;
  if (descriptor) s.plugin = factory->create_plugin(factory, &kHost, descriptor->id);
  if (!s.plugin || !s.plugin->init(s.plugin)) {
    error = options.pluginPath + " offers no plug-in this host can create.";
    return false;
  }
  const auto* params = static_cast<const clap_plugin_params_t*>(s.plugin->get_extension(s.plugin, CLAP_EXT_PARAMS));

  if (!options.presetKey.empty() && !loadPreset(s.plugin, params, options.presetKey, out, error)) return false;

  std::vector<TimedChange> changes;
  for (const ParamChange& c : options.changes) {
    auto t = resolve(s.plugin, params, c, rate, error);
    if (!t) return false;
    if (t->frame >= total) {
      error = "The change of " + t->name + " comes after the end of the render.";
      return false;
    }
    changes.push_back(*t);
  }
  std::stable_sort(changes.begin(), changes.end(),
                   [](const TimedChange& a, const TimedChange& b) { return a.frame < b.frame; });

  const std::uint32_t block = options.blockFrames;
  if (!s.plugin->activate(s.plugin, rate, 1, block)) {
    error = "The plug-in refused to run at " + std::to_string(rate) + " Hz.";
    return false;
  }
  s.active = true;
  if (!s.plugin->start_processing(s.plugin)) {
    error = "The plug-in refused to start processing.";
    return false;
  }
  s.processing = true;

  std::vector<float> inL(block), inR(block), outL(block), outR(block);
  float* inChannels[2] = {inL.data(), inR.data()};
  float* outChannels[2] = {outL.data(), outR.data()};
  clap_audio_buffer_t inPort{inChannels, nullptr, 2, 0, 0};
  clap_audio_buffer_t outPort{outChannels, nullptr, 2, 0, 0};
  clap_output_events_t sink{nullptr, ignoreOutput};
  StereoAudio output;
  output.sampleRate = rate;
  output.left.resize(total);
  output.right.resize(total);

  std::size_t next = 0;
  for (std::uint64_t pos = 0; pos < total; pos += block) {
    const auto frames = static_cast<std::uint32_t>(std::min<std::uint64_t>(block, total - pos));
    for (std::uint32_t i = 0; i < frames; ++i) {
      const bool fromInput = pos + i < inputFrames;
      inL[i] = fromInput ? input->left[pos + i] : 0.0f;
      inR[i] = fromInput ? input->right[pos + i] : 0.0f;
    }
    ParamValueEvents events;  // one block's, sorted by time
    for (; next < changes.size() && changes[next].frame < pos + frames; ++next) {
      clap_event_param_value_t e{};
      e.header = {sizeof(e), static_cast<std::uint32_t>(changes[next].frame - pos),
                  CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
      e.param_id = changes[next].id;
      e.note_id = -1;
      e.port_index = e.channel = e.key = -1;
      e.value = changes[next].value;
      events.values.push_back(e);
    }
    const clap_event_transport_t transport = transportAt(options, pos, rate);
    const clap_process_t process{static_cast<std::int64_t>(pos), frames,
                                 options.tempoBpm > 0 ? &transport : nullptr,
                                 &inPort, &outPort, 1, 1, &events.list, &sink};
    if (s.plugin->process(s.plugin, &process) == CLAP_PROCESS_ERROR) {
      error = "The plug-in failed to process the block at frame " + std::to_string(pos) + ".";
      return false;
    }
    std::copy_n(outL.begin(), frames, output.left.begin() + static_cast<std::ptrdiff_t>(pos));
    std::copy_n(outR.begin(), frames, output.right.begin() + static_cast<std::ptrdiff_t>(pos));
  }

  for (const TimedChange& c : changes) {
    double value = 0;
    char text[256] = "";
    if (params->get_value(s.plugin, c.id, &value) &&
        params->value_to_text(s.plugin, c.id, value, text, sizeof(text))) {
      out << c.name << " = " << text << "\n";
    }
  }
  return writeWav(options.outputPath, output, error);
}

int plimbRenderMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    (args.empty() ? err : out) << kRenderUsage;
    return args.empty() ? 2 : 0;
  }
  std::string error;
  const auto options = parseRenderOptions(args, error);
  if (!options) {
    err << "plimb-render: " << error << "\n" << kRenderUsage;
    return 2;
  }
  if (!renderFile(*options, out, error)) {
    err << "plimb-render: " << error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace render
