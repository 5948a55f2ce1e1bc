// Scripted platform services for the ask feature's tests: a post hook that records every request
// and answers from a script (optionally holding each answer until released or cancelled), and an
// in-memory secret store whose read can block or throw. Thread-safe: the worker and the key-read
// thread call them while the test thread watches.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ask/AskHooks.h"
#include "dorv/json/JsonParse.h"
#include "dorv/json/JsonValue.h"

namespace plimbtest {

// The text of a tool result's first content block.
inline std::string textOf(const dorv::JsonValue& result) {
  const dorv::JsonValue* content = result.find("content");
  return content && !content->items.empty() ? content->items[0].getString("text", "") : "";
}

// The JSON text as a value; a test failure and an empty value when it is not JSON.
inline dorv::JsonValue json(const std::string& text) {
  auto value = dorv::parseJson(text);
  EXPECT_TRUE(value) << text;
  return value ? *value : dorv::JsonValue();
}

class ScriptedPost {
public:
  // Each post takes the next answer; when none is left, a final text answer "Done here.".
  void answer(int status, std::string body) {
    std::lock_guard lock(mutex_);
    script_.push_back({status, std::move(body)});
  }
  // While held, a post waits until release() or until its cancel flag is set.
  void hold() {
    std::lock_guard lock(mutex_);
    held_ = true;
  }
  void release() {
    {
      std::lock_guard lock(mutex_);
      held_ = false;
    }
    signal_.notify_all();
  }
  // Makes the next post throw.
  void throwNext() {
    std::lock_guard lock(mutex_);
    throwNext_ = true;
  }
  // Waits until a post has arrived and is being held (or answered); false after a generous
  // deadline (a loaded machine may take long to get there).
  bool waitForPosts(std::size_t count) {
    std::unique_lock lock(mutex_);
    return signal_.wait_for(lock, std::chrono::seconds(120),
                            [&] { return requests_.size() >= count; });
  }
  std::vector<formant::ask::Request> requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

  plugin::AskHooks::Post hook() {
    return [this](const formant::ask::Request& request, const std::atomic<bool>& cancel) {
      std::unique_lock lock(mutex_);
      requests_.push_back(request);
      signal_.notify_all();
      while (held_ && !cancel.load()) signal_.wait_for(lock, std::chrono::milliseconds(5));
      if (throwNext_) {
        throwNext_ = false;
        throw std::runtime_error("post failed");
      }
      if (cancel.load()) return formant::ask::Response{0, {}};
      if (script_.empty()) {
        return formant::ask::Response{
            200, R"({"content":[{"type":"text","text":"Done here."}],"stop_reason":"end_turn"})"};
      }
      formant::ask::Response response = script_.front();
      script_.pop_front();
      return response;
    };
  }

private:
  std::mutex mutex_;
  std::condition_variable signal_;
  std::deque<formant::ask::Response> script_;
  std::vector<formant::ask::Request> requests_;
  bool held_ = false;
  bool throwNext_ = false;
};

class MemorySecrets {
public:
  std::optional<std::string> stored;  // set before the hooks are used
  bool refuseWrites = false;
  bool readThrows = false;
  bool readFails = false;             // has the key, but reading it gives nothing

  // While blocked, a read waits until unblock().
  void block() {
    std::lock_guard lock(mutex_);
    blocked_ = true;
  }
  void unblock() {
    {
      std::lock_guard lock(mutex_);
      blocked_ = false;
    }
    signal_.notify_all();
  }
  bool waitForRead() {
    std::unique_lock lock(mutex_);
    return signal_.wait_for(lock, std::chrono::seconds(120), [&] { return reads_ > 0; });
  }

  // Hooks over this store, with the post hook given; the feature is available.
  plugin::AskHooks hooks(plugin::AskHooks::Post post) {
    plugin::AskHooks h;
    h.available = true;
    h.post = std::move(post);
    h.hasSecret = [this](const char*) {
      std::lock_guard lock(mutex_);
      return stored.has_value();
    };
    h.readSecret = [this](const char*) -> std::optional<std::string> {
      std::unique_lock lock(mutex_);
      ++reads_;
      signal_.notify_all();
      signal_.wait(lock, [&] { return !blocked_; });
      if (readThrows) throw std::runtime_error("keychain");
      if (readFails) return std::nullopt;
      return stored;
    };
    h.writeSecret = [this](const char*, const std::string& value) {
      std::lock_guard lock(mutex_);
      if (refuseWrites) return false;
      stored = value;
      return true;
    };
    h.deleteSecret = [this](const char*) {
      std::lock_guard lock(mutex_);
      stored.reset();
      return true;
    };
    return h;
  }

private:
  std::mutex mutex_;
  std::condition_variable signal_;
  bool blocked_ = false;
  int reads_ = 0;
};

}  // namespace plimbtest
