// The file link: one read round trip between a client and a window that serves as soon as the
// request appears, the link step over an empty and a cluttered link folder, and the round trip
// with the tick's real 250 ms poll from random start times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>
#include <vector>

#include "ask/LinkServe.h"
#include "ask/LinkText.h"
#include "ask/LinkWindows.h"
#include "bench/plugin/BenchInstance.h"
#include "plugin/files/AtomicFile.h"
#include "plugin/files/ReadFileLimited.h"
#include "plugin/state/PresetNames.h"
#include "plugin/state/SoundFile.h"
#include "plugin/state/SoundFormat.h"
#include "tests/editor/win32/FakeWindow.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::int64_t steadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A front plug-in window over a fresh settings folder, removed at the end.
struct BenchWindow {
  BenchWindow() {
    root = fs::temp_directory_path() / ("plimb-link-bench-" + std::to_string(steadyNs()));
    mcp = root / "Settings" / "Mcp";
    fs::create_directories(mcp);
    instance.plugin->gui().window = new plimbtest::FakeWindow(root / "Settings", root / "Presets");
    instance.plugin->loadFactoryPreset(7);
    plugin::addLinkWindow(instance.plugin);
  }
  ~BenchWindow() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  benchplugin::Instance instance;
  fs::path root, mcp;
};

// Serves on its own thread, which plays the plug-in's main thread: every tick of the given
// period runs the link step (a period of 1 ms with serveEveryTick serves on every tick).
class Server {
public:
  Server(plugin::Plugin& p, std::chrono::milliseconds period, bool serveEveryTick)
      : thread_([this, &p, period, serveEveryTick] {
          while (!stop_) {
            if (serveEveryTick) {
              plugin::serveLinkRequests(p);
            } else {
              plugin::linkTickStep(p, steadyNs());
            }
            std::this_thread::sleep_for(period);
          }
        }) {}
  ~Server() {
    stop_ = true;
    thread_.join();
  }

private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

struct StepTimes {
  double write = 0, wait = 0, read = 0, clean = 0;
};

// A fake client's read: writes the request, polls for the answer every 0.2 ms, reads the sound
// (the round trip, in ms, ends here) and removes every entry. False when no answer came within 5 s.
bool clientRead(const fs::path& mcp, StepTimes& times, double& roundTripMs) {
  const auto begin = Clock::now();
  const std::string id = formant::link::newLinkId();
  auto start = Clock::now();
  formant::state::writeFileAtomically(formant::link::linkRequestPath(mcp, id),
                                      formant::link::linkRequestText({id, formant::link::unixSeconds(), true, "", ""}));
  times.write += msSince(start);
  start = Clock::now();
  std::optional<formant::link::Answer> answer;
  const fs::path answerPath = formant::link::linkAnswerPath(mcp, id);
  while (!answer && Clock::now() - start < std::chrono::seconds(5)) {
    if (auto text = formant::state::readFileLimited(answerPath, formant::link::kMaxLinkTextBytes)) {
      answer = formant::link::parseLinkAnswer(*text);
    }
    if (!answer) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  times.wait += msSince(start);
  start = Clock::now();
  const fs::path soundPath = formant::state::presetFilePath(mcp, id);
  const auto bytes = formant::state::readFileLimited(soundPath, formant::state::kMaxSoundBytes);
  formant::Sound values = formant::initSound();
  const bool read = bytes && formant::state::parseSound(bytes->data(), bytes->size(), values);
  times.read += msSince(start);
  roundTripMs = msSince(begin);
  start = Clock::now();
  std::error_code ignored;
  fs::remove(soundPath, ignored);
  fs::remove(answerPath, ignored);
  fs::remove(formant::link::linkRequestPath(mcp, id), ignored);
  fs::remove(formant::link::linkClaimPath(mcp, id), ignored);
  times.clean += msSince(start);
  return answer && answer->ok && read;
}

void report(benchmark::State& state, std::vector<double>& roundTrips, const StepTimes& times) {
  std::sort(roundTrips.begin(), roundTrips.end());
  const double n = static_cast<double>(roundTrips.size());
  // The round trip: the request written, the answer seen and the sound read; clean_ms follows it.
  state.counters["median_ms"] = roundTrips.empty() ? 0 : roundTrips[roundTrips.size() / 2];
  state.counters["write_ms"] = times.write / n;
  state.counters["wait_ms"] = times.wait / n;
  state.counters["read_ms"] = times.read / n;
  state.counters["clean_ms"] = times.clean / n;
}

void BM_LinkReadRoundTrip(benchmark::State& state) {
  BenchWindow window;
  Server server(*window.instance.plugin, std::chrono::milliseconds(1), true);
  StepTimes times;
  std::vector<double> roundTrips;
  for (auto _ : state) {
    double ms = 0;
    if (!clientRead(window.mcp, times, ms)) state.SkipWithError("no answer");
    roundTrips.push_back(ms);
  }
  report(state, roundTrips, times);
}
BENCHMARK(BM_LinkReadRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LinkRoundTripWithTheTicksPoll(benchmark::State& state) {
  BenchWindow window;
  Server server(*window.instance.plugin, std::chrono::milliseconds(15), false);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> startDelayMs(0, 250);
  StepTimes times;
  std::vector<double> roundTrips;
  for (auto _ : state) {
    std::this_thread::sleep_for(std::chrono::milliseconds(startDelayMs(random)));
    double ms = 0;
    if (!clientRead(window.mcp, times, ms)) state.SkipWithError("no answer");
    roundTrips.push_back(ms);
    state.SetIterationTime(ms / 1000.0);
  }
  report(state, roundTrips, times);
}
BENCHMARK(BM_LinkRoundTripWithTheTicksPoll)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(24);

// The link step when it serves: an empty link folder, or one with 64 stale requests.
void BM_LinkStep(benchmark::State& state) {
  BenchWindow window;
  for (int i = 0; i < state.range(0); ++i) {
    const std::string id = "stale" + std::to_string(i);
    formant::state::writeFileAtomically(formant::link::linkRequestPath(window.mcp, id),
                                        formant::link::linkRequestText({id, formant::link::unixSeconds() - 1000, true, "", ""}));
  }
  std::int64_t now = steadyNs();
  for (auto _ : state) {
    now += plugin::kLinkPollNs;
    benchmark::DoNotOptimize(plugin::linkTickStep(*window.instance.plugin, now));
  }
}
BENCHMARK(BM_LinkStep)->Arg(0)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace
