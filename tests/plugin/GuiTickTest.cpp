// The editor tick's order: a finished drag, the ask feature's tasks, the file link every 250 ms
// for the front window, the redraw question, the animation pause and the frame.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <thread>

#include "ask/AskState.h"
#include "ask/LinkWindows.h"
#include "editor/Editor.h"
#include "editor/EditorProbe.h"
#include "plugin/GuiRig.h"

namespace {

using plimbtest::GuiRig;
using TickCalls = std::vector<std::string>;

struct GuiTick : ::testing::Test {
  plimbtest::TempFolder temp;
  GuiRig rig{temp.path()};

  // Ticks until a task that a worker queued has run (a worker cannot say when its task is
  // queued); the calls of that tick. At most about 10 s.
  TickCalls tickWithWorkerTask(bool dragging) {
    plimbtest::FakeWindow& window = *rig.window;
    std::atomic<bool> ran{false};
    std::thread worker([&] {
      rig.plugin().askState()->runOnPluginThread([&] {
        window.calls.push_back("task");
        ran = true;
      });
    });
    TickCalls calls;
    for (int attempt = 0; attempt < 1000 && !ran; ++attempt) {
      rig.slots().nextLinkPoll = 0;
      rig.slots().resizeDragActive = dragging;
      window.buttonHeld = dragging;
      editor::EditorProbe(*rig.slots().editor).needsRedraw() = true;
      calls = rig.tick();
      if (!ran) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    worker.join();
    EXPECT_TRUE(ran);
    return calls;
  }
};

TEST_F(GuiTick, OneTickRunsItsStepsInOrder) {
  ASSERT_TRUE(rig.create());
  ASSERT_TRUE(plugin::isFrontLinkWindow(&rig.plugin()));
  EXPECT_EQ(tickWithWorkerTask(false),
            (TickCalls{"task", "settingsFolder", "requestRedraw", "animationPaused", "renderFrame"}));
  // The button is asked only while a drag is on.
  EXPECT_EQ(tickWithWorkerTask(true), (TickCalls{"mouseButtonHeld", "task", "settingsFolder",
                                                 "requestRedraw", "animationPaused", "renderFrame"}));
}

TEST_F(GuiTick, TheLinkIsServedEvery250MsByTheFrontWindowOnly) {
  ASSERT_TRUE(rig.create());
  editor::EditorProbe probe(*rig.slots().editor);

  // Not yet time.
  rig.slots().nextLinkPoll = std::numeric_limits<std::int64_t>::max();
  probe.needsRedraw() = true;
  EXPECT_EQ(rig.tick(), (TickCalls{"requestRedraw", "animationPaused", "renderFrame"}));

  // Time, but another instance is at the front: the poll moves on 250 ms all the same.
  GuiRig other(temp / "other");
  plugin::addLinkWindow(&other.plugin());
  rig.slots().nextLinkPoll = 0;
  probe.needsRedraw() = true;
  const std::int64_t before = editor::steadyClockNs();
  EXPECT_EQ(rig.tick(), (TickCalls{"requestRedraw", "animationPaused", "renderFrame"}));
  EXPECT_GE(rig.slots().nextLinkPoll, before + 250'000'000);
  plugin::removeLinkWindow(&other.plugin());

  // The front again, and due.
  rig.slots().nextLinkPoll = 0;
  probe.needsRedraw() = false;
  const TickCalls calls = rig.tick();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), "settingsFolder");
  EXPECT_EQ(calls.back(), "renderFrame");
}

TEST_F(GuiTick, ATickWithoutAnEditorDoesNothing) {
  ASSERT_TRUE(rig.create());
  const clap_id timer = rig.slots().guiTimerId;
  rig.destroy();
  editor::timerSupportExtension().on_timer(rig.clap(), timer);  // closed: no window to touch
  EXPECT_EQ(rig.slots().window, nullptr);
}

}  // namespace
