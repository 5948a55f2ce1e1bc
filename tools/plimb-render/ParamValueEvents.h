// A host's input event list of parameter values, in the order added (callers add them sorted by
// time). The list points at its own record: keep it in place while the plug-in reads it.
#pragma once

#include <cstdint>
#include <vector>

#include "plugin/clap/ClapEvents.h"

namespace render {

struct ParamValueEvents {
  std::vector<clap_event_param_value_t> values;
  clap_input_events_t list{this, &size, &get};

  static std::uint32_t size(const clap_input_events_t* l) {
    return static_cast<std::uint32_t>(static_cast<const ParamValueEvents*>(l->ctx)->values.size());
  }
  static const clap_event_header_t* get(const clap_input_events_t* l, std::uint32_t i) {
    const auto& v = static_cast<const ParamValueEvents*>(l->ctx)->values;
    return i < v.size() ? &v[i].header : nullptr;
  }
};

}  // namespace render
