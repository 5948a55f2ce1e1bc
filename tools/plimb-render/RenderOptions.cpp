#include "tools/plimb-render/RenderOptions.h"

#include <charconv>
#include <cmath>

namespace render {
namespace {

std::optional<double> readNumber(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || p != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<ParamChange> readChange(const std::string& text) {
  const std::size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0) return std::nullopt;
  ParamChange change;
  change.param = text.substr(0, equals);
  std::string rest = text.substr(equals + 1);
  const std::size_t at = rest.rfind('@');
  if (at != std::string::npos) {
    const auto seconds = readNumber(rest.substr(at + 1));
    if (!seconds || *seconds < 0) return std::nullopt;
    change.seconds = *seconds;
    rest.resize(at);
  }
  if (rest.empty()) return std::nullopt;
  change.value = rest;
  return change;
}

}  // namespace

std::optional<RenderOptions> parseRenderOptions(const std::vector<std::string>& args, std::string& error) {
  RenderOptions options;
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.rfind("--", 0) != 0) {
      paths.push_back(arg);
      continue;
    }
    if (i + 1 >= args.size()) {
      error = arg + " needs a value.";
      return std::nullopt;
    }
    const std::string& value = args[++i];
    if (arg == "--set") {
      auto change = readChange(value);
      if (!change) {
        error = "\"" + value + "\" is not <id|name>=<value>[@<seconds>].";
        return std::nullopt;
      }
      options.changes.push_back(*change);
    } else if (arg == "--block") {
      const auto n = readNumber(value);
      if (!n || *n < 1 || *n > 16384 || *n != std::floor(*n)) {
        error = "The block size must be a whole number of frames from 1 to 16384.";
        return std::nullopt;
      }
      options.blockFrames = static_cast<unsigned>(*n);
    } else if (arg == "--tempo") {
      const auto bpm = readNumber(value);
      if (!bpm || *bpm <= 0 || *bpm > 10000) {
        error = "The tempo must be above 0 and at most 10000 beats per minute.";
        return std::nullopt;
      }
      options.tempoBpm = *bpm;
    } else if (arg == "--meter") {
      const std::size_t slash = value.find('/');
      const auto n = slash == std::string::npos ? std::nullopt : readNumber(value.substr(0, slash));
      const auto d = slash == std::string::npos ? std::nullopt : readNumber(value.substr(slash + 1));
      if (!n || !d || *n < 1 || *d < 1 || *n > 64 || *d > 64 || *n != std::floor(*n) || *d != std::floor(*d)) {
        error = "The meter must be <n>/<d> with whole numbers from 1 to 64.";
        return std::nullopt;
      }
      options.meterNumerator = static_cast<unsigned>(*n);
      options.meterDenominator = static_cast<unsigned>(*d);
    } else if (arg == "--tail") {
      const auto seconds = readNumber(value);
      if (!seconds || *seconds < 0 || *seconds > 3600) {
        error = "The tail must be from 0 to 3600 seconds.";
        return std::nullopt;
      }
      options.tailSeconds = *seconds;
    } else if (arg == "--preset") {
      if (value.empty()) {
        error = "The preset needs a key.";
        return std::nullopt;
      }
      options.presetKey = value;
    } else {
      error = "Unknown option " + arg + ".";
      return std::nullopt;
    }
  }
  if (paths.size() != 3) {
    error = "Give the plug-in, the input WAV and the output WAV.";
    return std::nullopt;
  }
  options.pluginPath = paths[0];
  options.inputPath = paths[1];
  options.outputPath = paths[2];
  return options;
}

}  // namespace render
