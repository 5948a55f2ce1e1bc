/*
 * Tries out FakeHost through the C function tables a plugin would use, then reads back what it
 * recorded. An extension is fetched by id, its functions are called with the host pointer, and the
 * recorded calls, live timers and live descriptors are compared with what was asked. Switches such
 * as acceptTimer and withhold() make the host refuse on demand.
 */
#include <gtest/gtest.h>

#include <thread>

#include "plugin/clap/Clap.h"
#include "plugin/support/FakeHost.h"

namespace {

using plimbtest::FakeHost;
using plimbtest::HostCall;

// Looks up an extension through the host's own get_extension. The caller must name the type that
// belongs to the id, since nothing checks the cast; T is void where only null or not null matters.
template <typename T>
const T* extension(const FakeHost& host, const char* id) {
  return static_cast<const T*>(host.host()->get_extension(host.host(), id));
}

TEST(FakeHost, RecordsExtensionQueriesAndHidesWithheldOnes) {
  FakeHost host;
  host.withhold(CLAP_EXT_CONTEXT_MENU);
  EXPECT_EQ(extension<void>(host, CLAP_EXT_CONTEXT_MENU), nullptr);
  EXPECT_NE(extension<void>(host, CLAP_EXT_CONTEXT_MENU_COMPAT), nullptr);
  EXPECT_EQ(extension<void>(host, "clap.note-ports"), nullptr);
  // The withheld id is still in the list: a query is recorded whether or not it is answered.
  EXPECT_EQ(host.extensionQueries(),
            (std::vector<std::string>{"clap.context-menu/1", "clap.context-menu.draft/0",
                                      "clap.note-ports"}));
}

TEST(FakeHost, RecordsCallsWithTheirArguments) {
  FakeHost host;
  const clap_host_t* h = host.host();
  extension<clap_host_params_t>(host, CLAP_EXT_PARAMS)->rescan(h, CLAP_PARAM_RESCAN_TEXT);
  extension<clap_host_latency_t>(host, CLAP_EXT_LATENCY)->changed(h);
  extension<clap_host_preset_load_t>(host, CLAP_EXT_PRESET_LOAD)
      ->on_error(h, CLAP_PRESET_DISCOVERY_LOCATION_FILE, nullptr, "talk", 0, "No such preset");
  const clap_context_menu_target_t target{CLAP_CONTEXT_MENU_TARGET_KIND_PARAM, 12};
  extension<clap_host_context_menu_t>(host, CLAP_EXT_CONTEXT_MENU)->popup(h, &target, 0, 30, 40);
  h->request_callback(h);

  const std::vector<HostCall> calls = host.calls();
  // The get_extension lookups above are not among the five calls.
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].name, "params.rescan");
  EXPECT_EQ(calls[0].args, (std::vector<int64_t>{CLAP_PARAM_RESCAN_TEXT}));
  EXPECT_EQ(calls[1].name, "latency.changed");
  EXPECT_EQ(calls[2].name, "preset_load.on_error");
  EXPECT_EQ(calls[2].args, (std::vector<int64_t>{0, 0}));
  // Strings are joined with bars, and the null location is written out as (null).
  EXPECT_EQ(calls[2].text, "(null)|talk|No such preset");
  EXPECT_EQ(calls[3].args, (std::vector<int64_t>{1, 12, 0, 30, 40}));
  EXPECT_EQ(calls[4].name, "host.request_callback");
  EXPECT_EQ(host.count("latency.changed"), 1u);
}

TEST(FakeHost, TimersAndDescriptorsFollowRegistration) {
  FakeHost host;
  const clap_host_t* h = host.host();
  const auto* timers = extension<clap_host_timer_support_t>(host, CLAP_EXT_TIMER_SUPPORT);
  clap_id first = CLAP_INVALID_ID, second = CLAP_INVALID_ID;
  ASSERT_TRUE(timers->register_timer(h, 15, &first));
  ASSERT_TRUE(timers->register_timer(h, 15, &second));
  EXPECT_NE(first, second);
  EXPECT_TRUE(timers->unregister_timer(h, first));
  // An id is good for one unregister only.
  EXPECT_FALSE(timers->unregister_timer(h, first));
  EXPECT_EQ(host.liveTimers(), (std::vector<clap_id>{second}));
  host.acceptTimer = false;
  clap_id refused = CLAP_INVALID_ID;
  EXPECT_FALSE(timers->register_timer(h, 15, &refused));
  EXPECT_EQ(refused, CLAP_INVALID_ID);

  const auto* fds = extension<clap_host_posix_fd_support_t>(host, CLAP_EXT_POSIX_FD_SUPPORT);
  EXPECT_TRUE(fds->register_fd(h, 7, CLAP_POSIX_FD_READ));
  EXPECT_FALSE(fds->register_fd(h, 7, CLAP_POSIX_FD_READ));  // already registered
  EXPECT_TRUE(fds->unregister_fd(h, 7));
  EXPECT_TRUE(host.liveFds().empty());
}

TEST(FakeHost, ThreadCheckKnowsTheMainAndAudioThreads) {
  FakeHost host;
  const clap_host_t* h = host.host();
  const auto* check = extension<clap_host_thread_check_t>(host, CLAP_EXT_THREAD_CHECK);
  EXPECT_TRUE(check->is_main_thread(h));
  EXPECT_FALSE(check->is_audio_thread(h));
  // Both start with the wrong answer, so a thread that left them unset would fail the test.
  bool main = true, audio = false;
  std::thread audioThread([&] {
    host.setAudioThread(std::this_thread::get_id());
    main = check->is_main_thread(h);
    audio = check->is_audio_thread(h);
  });
  // The join must come before the two bools are read, or the threads would race on them.
  audioThread.join();
  EXPECT_FALSE(main);
  EXPECT_TRUE(audio);
}

}  // namespace
