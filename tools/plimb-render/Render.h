// Renders a WAV file through a CLAP plug-in, as a host would: load, create, activate, then
// process the input in host-sized blocks with the parameter changes at their frames, and write
// the output. The output has the input's length plus the tail; the plug-in's latency is not
// compensated, so a change at frame n shows at output frame n.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tools/plimb-render/RenderOptions.h"

namespace render {

// Renders as the options say and reports each changed parameter's final value on out ("Output
// Level = -36.0 dB"). False with one sentence in error on any failure.
bool renderFile(const RenderOptions& options, std::ostream& out, std::string& error);

// The whole command: 0 on success, 2 for a wrong command line, 1 for a failed render; messages
// on err.
int plimbRenderMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace render
