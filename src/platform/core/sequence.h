// Timed sequences: C++20 coroutines owned by a component and advanced by the frame loop.
//
//   Sequence co_jump() { is_jump = true; co_await wait_seconds(dur_jump); is_jump = false; }
//   start_sequence(co_jump());
//
// The first step runs inside start_sequence. A sequence waits on the game clock
// (wait_seconds, frozen while the time scale is 0), for the next frame, until a predicate
// holds, or for another sequence (co_await a SequenceHandle, or co_await a Sequence to run
// it as a sub-step). Sequences interleave only at their waits. One that throws writes an
// error line and ends alone; one whose object or scene ends is ended with it.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/object.h"

namespace platform {

class Scheduler;
struct SequenceRecord;

class Sequence {
 public:
  struct promise_type {
    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    std::exception_ptr error;
    SequenceRecord* record = nullptr;
  };

  Sequence(Sequence&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Sequence& operator=(Sequence&& other) noexcept;
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence();

  std::coroutine_handle<promise_type> release() {
    auto h = handle_;
    handle_ = {};
    return h;
  }

 private:
  explicit Sequence(std::coroutine_handle<promise_type> h) : handle_(h) {}
  std::coroutine_handle<promise_type> handle_;
};

// Names a started sequence; stays valid (and reads as finished) after it ends.
class SequenceHandle {
 public:
  SequenceHandle() = default;
  explicit SequenceHandle(std::uint64_t id) : id_(id) {}
  std::uint64_t id() const { return id_; }
  bool running() const;
  explicit operator bool() const { return id_ != 0; }

 private:
  std::uint64_t id_ = 0;
};

enum class WaitKind { None, Time, Frame, Until, Other };

struct SequenceRecord {
  std::uint64_t id = 0;
  std::coroutine_handle<Sequence::promise_type> handle;
  ObjectHandle owner;
  Component* component = nullptr;
  WaitKind wait = WaitKind::None;
  double until_time = 0;
  std::uint64_t after_frame = 0;
  std::function<bool()> predicate;
  std::uint64_t other = 0;
  bool running = false;
  bool done = false;
};

// --- awaitables --------------------------------------------------------------------------

struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const;
  void await_resume() const noexcept {}
};

struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const { return predicate(); }
  void await_suspend(std::coroutine_handle<Sequence::promise_type> h);
  void await_resume() const noexcept {}
};

struct WaitOther {
  std::uint64_t other;
  bool await_ready() const noexcept;
  void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const;
  void await_resume() const noexcept {}
};

// Runs a sequence as a sub-step of the awaiting one, owned by the same component.
struct RunSub {
  Sequence sub;
  std::uint64_t id = 0;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<Sequence::promise_type> h);
  void await_resume() const noexcept {}
};

inline WaitSeconds wait_seconds(double seconds) {
  return {seconds};
}
inline NextFrame next_frame() {
  return {};
}
inline WaitUntil wait_until(std::function<bool()> predicate) {
  return {std::move(predicate)};
}
inline WaitOther operator co_await(SequenceHandle h) {
  return {h.id()};
}
inline RunSub operator co_await(Sequence&& s) {
  return {std::move(s)};
}

// --- the scheduler -------------------------------------------------------------------------

class Scheduler {
 public:
  Scheduler() = default;
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  SequenceHandle start(Component& owner, Sequence sequence);
  void stop(std::uint64_t id);
  void stop_owned_by(const Component& component);
  // Resumes every sequence whose wait is over, in the order they were started.
  void resume_due(double game_time, std::uint64_t frame);
  // Ends every sequence whose object is gone or marked destroyed.
  void drop_dead_owners();
  void clear();

  bool running(std::uint64_t id) const;
  std::size_t count() const;

  // The clock the awaitables read while they suspend.
  double game_time() const { return game_time_; }
  std::uint64_t frame() const { return frame_; }
  void set_clock(double game_time, std::uint64_t frame) {
    game_time_ = game_time;
    frame_ = frame;
  }

 private:
  SequenceRecord* find(std::uint64_t id) const;
  void step(SequenceRecord& r);
  void finish(SequenceRecord& r);
  void destroy_frame(SequenceRecord& r);

  std::vector<std::unique_ptr<SequenceRecord>> records_;
  std::uint64_t next_id_ = 1;
  double game_time_ = 0;
  std::uint64_t frame_ = 0;
  int depth_ = 0;
};

Scheduler& scheduler();

}  // namespace platform
