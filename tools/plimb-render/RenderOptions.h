// plimb-render's command line:
//
//   plimb-render <plugin.clap> <input.wav> <output.wav> [options]
//     --set <id|name>=<value>[@<seconds>]  change a host parameter at a time (default 0);
//                                          the value is a number in the parameter's unit or
//                                          a text the plug-in reads ("20 kHz", "On"); repeatable
//     --block <frames>                     host block size, 1..16384 (default 512)
//     --tempo <bpm>                        a playing transport at this tempo (default: none)
//     --meter <n>/<d>                      its time signature (default 4/4)
//     --tail <seconds>                     silence fed after the input (default 0)
//     --preset <key>                       a factory preset loaded before activation (the
//                                          plug-in's preset-load extension, else its values
//                                          through the host parameters); --set changes follow it
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace render {

struct ParamChange {
  std::string param;  // an id or a name
  std::string value;  // a number or a value text
  double seconds = 0;
};

struct RenderOptions {
  std::string pluginPath;
  std::string inputPath;
  std::string outputPath;
  std::vector<ParamChange> changes;
  unsigned blockFrames = 512;
  double tempoBpm = 0;  // 0: no transport
  unsigned meterNumerator = 4;
  unsigned meterDenominator = 4;
  double tailSeconds = 0;
  std::string presetKey;  // empty: none
};

inline constexpr char kRenderUsage[] =
    "usage: plimb-render <plugin.clap> <input.wav> <output.wav> [--set <id|name>=<value>[@<seconds>]]...\n"
    "                    [--block <frames>] [--tempo <bpm>] [--meter <n>/<d>] [--tail <seconds>]\n"
    "                    [--preset <key>]\n";

// The options of argv[1..]; empty with one sentence in error when they are wrong.
std::optional<RenderOptions> parseRenderOptions(const std::vector<std::string>& args, std::string& error);

}  // namespace render
