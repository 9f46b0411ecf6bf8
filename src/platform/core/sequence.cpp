// The timed-sequence scheduler: starting, waiting, resuming and ending coroutines.
#include "platform/core/sequence.h"

#include <algorithm>
#include <string>

#include "platform/core/log.h"

namespace platform {

// Runs coroutines in timed steps. start() takes the coroutine out of a Sequence, gives it a record
// and steps it at once; each awaitable then writes into that record what to wait for, and
// resume_due() steps those whose wait is over. When a step ends a coroutine, finish() frees its
// frame and steps whoever waited for it. A frame is never destroyed while it runs, and records are
// removed only when depth_ shows no step in progress.
Sequence& Sequence::operator=(Sequence&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

// Frees a coroutine that was never started; start() takes the handle out with release(), and from
// then on the scheduler destroys it.
Sequence::~Sequence() {
  if (handle_) handle_.destroy();
}

bool SequenceHandle::running() const {
  return id_ != 0 && scheduler().running(id_);
}

// --- awaitables ------------------------------------------------------------------------

void WaitSeconds::await_suspend(std::coroutine_handle<Sequence::promise_type> h) const {
  SequenceRecord* r = h.promise().record;
  r->wait = WaitKind::Time;
  // At game time 10.0 a wait of 0.5 is due at 10.5. The frame number makes even a wait of 0 last
  // until a later frame.
  r->until_time = scheduler().game_time() + seconds;
  r->after_frame = scheduler().frame();
}

void NextFrame::await_suspend(std::coroutine_handle<Sequence::promise_type> h) const {
  SequenceRecord* r = h.promise().record;
  r->wait = WaitKind::Frame;
  r->after_frame = scheduler().frame();
}

void WaitUntil::await_suspend(std::coroutine_handle<Sequence::promise_type> h) {
  SequenceRecord* r = h.promise().record;
  r->wait = WaitKind::Until;
  r->predicate = std::move(predicate);
  r->after_frame = scheduler().frame();
}

// An id that is finished or unknown counts as ready, so the coroutine goes on without suspending.
bool WaitOther::await_ready() const noexcept {
  return !scheduler().running(other);
}

void WaitOther::await_suspend(std::coroutine_handle<Sequence::promise_type> h) const {
  SequenceRecord* r = h.promise().record;
  r->wait = WaitKind::Other;
  r->other = other;
}

bool RunSub::await_suspend(std::coroutine_handle<Sequence::promise_type> h) {
  SequenceRecord* r = h.promise().record;
  // Runs the sub-sequence's first step inside this call. The record pointer survives the list
  // growing, because each record is allocated on its own.
  SequenceHandle sub_handle = scheduler().start(*r->component, std::move(sub));
  // Returning false resumes the caller at once. finish() could not have woken it, as it is still
  // marked running.
  if (!scheduler().running(sub_handle.id())) return false;  // finished in its first step
  r->wait = WaitKind::Other;
  r->other = sub_handle.id();
  return true;
}

// --- scheduler -------------------------------------------------------------------------

Scheduler::~Scheduler() {
  clear();
}

SequenceHandle Scheduler::start(Component& owner, Sequence sequence) {
  auto h = sequence.release();
  if (!h) return {};
  auto rec = std::make_unique<SequenceRecord>();
  rec->id = next_id_++;
  rec->handle = h;
  rec->owner = owner.game_object().handle();
  rec->component = &owner;
  // Set before the first step, since the awaitables reach their record through the promise.
  h.promise().record = rec.get();
  SequenceRecord* r = rec.get();
  records_.push_back(std::move(rec));
  step(*r);
  return SequenceHandle(r->id);
}

void Scheduler::step(SequenceRecord& r) {
  if (r.done || r.running) return;
  r.wait = WaitKind::None;
  r.running = true;
  ++depth_;
  r.handle.resume();
  --depth_;
  r.running = false;
  if (r.handle.promise().error) {
    std::string what = "unknown error";
    try {
      std::rethrow_exception(r.handle.promise().error);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    std::string owner_name = r.owner.alive() ? r.owner.get()->name : "(gone)";
    log::error("timed sequence of " + std::string(r.component->type_name()) + " on '" + owner_name +
               "' stopped after an error: " + what);
    finish(r);
    return;
  }
  // r.done catches a sequence that stopped itself during the step; its frame could not be
  // destroyed then and is freed now.
  if (r.handle.done() || r.done) finish(r);
}

void Scheduler::finish(SequenceRecord& r) {
  if (r.done && !r.handle) return;
  r.done = true;
  destroy_frame(r);
  // Whoever waited for this one goes on at once, as if the awaited steps were its own.
  std::uint64_t id = r.id;
  // Walks by index and reads the size each time, because stepping a waiter can start sequences and
  // append records.
  for (std::size_t i = 0; i < records_.size(); ++i) {
    SequenceRecord& w = *records_[i];
    if (!w.done && !w.running && w.wait == WaitKind::Other && w.other == id) {
      if (w.owner.alive() && !w.owner.get()->destroyed()) {
        step(w);
      } else {
        w.done = true;
        destroy_frame(w);
      }
    }
  }
}

void Scheduler::destroy_frame(SequenceRecord& r) {
  if (r.handle && !r.running) {
    r.handle.destroy();
    r.handle = {};
  }
}

// Returns nullptr once a record has been removed, which running() reports as not running.
SequenceRecord* Scheduler::find(std::uint64_t id) const {
  for (const auto& r : records_) {
    if (r->id == id) return r.get();
  }
  return nullptr;
}

bool Scheduler::running(std::uint64_t id) const {
  SequenceRecord* r = find(id);
  return r != nullptr && !r->done;
}

std::size_t Scheduler::count() const {
  return static_cast<std::size_t>(
      std::count_if(records_.begin(), records_.end(), [](const auto& r) { return !r->done; }));
}

// Does not step those waiting for this id; resume_due finds them due on its next pass.
void Scheduler::stop(std::uint64_t id) {
  SequenceRecord* r = find(id);
  if (r == nullptr || r->done) return;
  r->done = true;  // a running sequence that stops itself is ended once its step returns
  destroy_frame(*r);
}

void Scheduler::stop_owned_by(const Component& component) {
  for (auto& r : records_) {
    if (r->component == &component && !r->done) {
      r->done = true;
      destroy_frame(*r);
    }
  }
}

void Scheduler::resume_due(double game_time, std::uint64_t frame) {
  set_clock(game_time, frame);
  // Sequences started during this pass already ran their first step: leave them be.
  const std::size_t n = records_.size();
  for (std::size_t i = 0; i < n; ++i) {
    SequenceRecord& r = *records_[i];
    if (r.done || r.running) continue;
    // Checked before the wait, so no predicate is called for an owner that is gone.
    GameObject* owner = r.owner.get();
    if (owner == nullptr || owner->destroyed()) {
      r.done = true;
      destroy_frame(r);
      continue;
    }
    bool due = false;
    switch (r.wait) {
      case WaitKind::None:
        due = false;
        break;
      case WaitKind::Time:
        // The small margin absorbs rounding: 0.1 added ten times gives 0.9999999999999999, which
        // still meets a wait until 1.0.
        due = frame > r.after_frame && game_time + 1e-9 >= r.until_time;
        break;
      case WaitKind::Frame:
        due = frame > r.after_frame;
        break;
      case WaitKind::Until:
        due = frame > r.after_frame && r.predicate && r.predicate();
        break;
      case WaitKind::Other:
        due = !running(r.other);
        break;
    }
    if (due) step(r);
  }
  // Called from inside a step, erasing could free a record that the step still uses on its return.
  if (depth_ == 0) {
    std::erase_if(records_, [](const auto& r) { return r->done && !r->running; });
  }
}

// Ends such sequences at once instead of at the next resume_due, and steps nothing.
void Scheduler::drop_dead_owners() {
  for (auto& r : records_) {
    if (r->done) continue;
    GameObject* owner = r->owner.get();
    if (owner == nullptr || owner->destroyed()) {
      r->done = true;
      destroy_frame(*r);
    }
  }
  if (depth_ == 0) {
    std::erase_if(records_, [](const auto& r) { return r->done && !r->running; });
  }
}

void Scheduler::clear() {
  for (auto& r : records_) {
    r->done = true;
    destroy_frame(*r);
  }
  // With a step in progress the records stay, marked done; the step frees its own frame on return
  // and a later sweep removes them.
  if (depth_ == 0) records_.clear();
}

}  // namespace platform
