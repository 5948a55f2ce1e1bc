#include "ask/KeptThreads.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace plugin {
namespace {

struct Kept {
  std::thread thread;
  std::shared_ptr<std::atomic<bool>> finished;
};

struct Keeper {
  std::mutex mutex;
  std::vector<Kept> threads;
  // At exit (or unload) without a deinit, the threads still finish before their code goes.
  ~Keeper() {
    for (Kept& kept : threads) kept.thread.join();
  }
};

Keeper& keeper() {
  static Keeper k;
  return k;
}

}  // namespace

void startKeptThread(std::function<void()> work) {
  auto finished = std::make_shared<std::atomic<bool>>(false);
  std::vector<Kept> done;
  {
    Keeper& k = keeper();
    std::lock_guard lock(k.mutex);
    for (auto it = k.threads.begin(); it != k.threads.end();) {
      if (it->finished->load()) {
        done.push_back(std::move(*it));
        it = k.threads.erase(it);
      } else {
        ++it;
      }
    }
    k.threads.reserve(k.threads.size() + 1);  // the push below cannot throw
    std::thread thread([work = std::move(work), finished] {
      work();
      finished->store(true);
    });
    k.threads.push_back({std::move(thread), std::move(finished)});
  }
  for (Kept& kept : done) kept.thread.join();  // finished: returns at once
}

void joinKeptThreads() {
  std::vector<Kept> all;
  {
    Keeper& k = keeper();
    std::lock_guard lock(k.mutex);
    all.swap(k.threads);
  }
  for (Kept& kept : all) kept.thread.join();
}

}  // namespace plugin
