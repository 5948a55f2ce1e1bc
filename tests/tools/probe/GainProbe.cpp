// A minimal CLAP plug-in for testing hosts: one parameter "Gain" (id 7, 0..1), applied at the
// exact frame of each event, so a host's event timing shows in the output sample by sample.
#include <cstdio>
#include <cstring>

#include "plugin/clap/Clap.h"

namespace {

struct Probe {
  clap_plugin_t plugin;
  double gain = 1.0;
};

const char* const kFeatures[] = {"audio-effect", nullptr};
const clap_plugin_descriptor_t kDescriptor = {CLAP_VERSION, "test.gain-probe", "gain probe", "", "", "", "",
                                              "1.0.0", "", kFeatures};

Probe& of(const clap_plugin_t* p) { return *static_cast<Probe*>(p->plugin_data); }

void apply(Probe& probe, const clap_event_header_t* h) {
  if (h->space_id != CLAP_CORE_EVENT_SPACE_ID || h->type != CLAP_EVENT_PARAM_VALUE) return;
  const auto* e = reinterpret_cast<const clap_event_param_value_t*>(h);
  if (e->param_id == 7) probe.gain = e->value;
}

clap_process_status process(const clap_plugin_t* p, const clap_process_t* pr) {
  Probe& probe = of(p);
  const uint32_t count = pr->in_events->size(pr->in_events);
  uint32_t e = 0;
  for (uint32_t i = 0; i < pr->frames_count; ++i) {
    for (; e < count; ++e) {
      const clap_event_header_t* h = pr->in_events->get(pr->in_events, e);
      if (h->time > i) break;
      apply(probe, h);
    }
    for (int c = 0; c < 2; ++c)
      pr->audio_outputs[0].data32[c][i] = static_cast<float>(pr->audio_inputs[0].data32[c][i] * probe.gain);
  }
  for (; e < count; ++e) apply(probe, pr->in_events->get(pr->in_events, e));
  return CLAP_PROCESS_CONTINUE;
}

uint32_t paramsCount(const clap_plugin_t*) { return 1; }
bool paramsInfo(const clap_plugin_t*, uint32_t index, clap_param_info_t* info) {
  if (index != 0) return false;
  *info = clap_param_info_t{};
  info->id = 7;
  info->flags = CLAP_PARAM_IS_AUTOMATABLE;
  std::strcpy(info->name, "Gain");
  info->max_value = 1.0;
  info->default_value = 1.0;
  return true;
}
bool paramsValue(const clap_plugin_t* p, clap_id id, double* v) {
  if (id != 7) return false;
  *v = of(p).gain;
  return true;
}
bool paramsToText(const clap_plugin_t*, clap_id id, double v, char* out, uint32_t size) {
  if (id != 7 || size < 16) return false;
  std::snprintf(out, size, "%.2f", v);
  return true;
}
bool paramsFromText(const clap_plugin_t*, clap_id, const char*, double*) { return false; }
void paramsFlush(const clap_plugin_t*, const clap_input_events_t*, const clap_output_events_t*) {}
const clap_plugin_params_t kParams = {paramsCount, paramsInfo, paramsValue, paramsToText, paramsFromText,
                                      paramsFlush};

bool yes(const clap_plugin_t*) { return true; }
void nothing(const clap_plugin_t*) {}
bool activate(const clap_plugin_t*, double, uint32_t, uint32_t) { return true; }
void destroy(const clap_plugin_t* p) { delete &of(p); }
const void* extension(const clap_plugin_t*, const char* id) {
  return std::strcmp(id, CLAP_EXT_PARAMS) == 0 ? &kParams : nullptr;
}

uint32_t factoryCount(const clap_plugin_factory_t*) { return 1; }
const clap_plugin_descriptor_t* factoryDescriptor(const clap_plugin_factory_t*, uint32_t i) {
  return i == 0 ? &kDescriptor : nullptr;
}
const clap_plugin_t* factoryCreate(const clap_plugin_factory_t*, const clap_host_t*, const char* id) {
  if (std::strcmp(id, kDescriptor.id) != 0) return nullptr;
  auto* probe = new Probe;
  probe->plugin = {&kDescriptor, probe, yes, destroy, activate, nothing, yes, nothing,
                   nothing, process, extension, nothing};
  return &probe->plugin;
}
const clap_plugin_factory_t kFactory = {factoryCount, factoryDescriptor, factoryCreate};

bool entryInit(const char*) { return true; }
void entryDeinit() {}
const void* entryFactory(const char* id) {
  return std::strcmp(id, CLAP_PLUGIN_FACTORY_ID) == 0 ? &kFactory : nullptr;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const clap_plugin_entry_t clap_entry = {
    CLAP_VERSION, entryInit, entryDeinit, entryFactory};
