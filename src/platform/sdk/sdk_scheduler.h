#pragma once
// SdkScheduler: how a stand-in SDK delivers its answers "later, on the main
// thread". Work scheduled with a delay runs in the frame loop's PreUpdate phase
// (after the fixed steps, before Update) of the first frame that begins at
// least `delay` real seconds after the frame in which it was scheduled, and
// never in that same frame. Delays count the engine's unscaled clock
// (Time::unscaledTime), so a time scale of 0 does not hold them back, and a
// headless run on the virtual clock is reproducible frame for frame.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/engine.h"

namespace rj {

class SdkScheduler final : public EngineSystem {
 public:
  using Task = std::function<void()>;

  /// Registers with the engine; `onReset` runs after Engine::Reset has torn
  /// every object down (the scheduler has already dropped its tasks).
  explicit SdkScheduler(std::function<void()> onReset = {});
  ~SdkScheduler() override;
  SdkScheduler(const SdkScheduler&) = delete;
  SdkScheduler& operator=(const SdkScheduler&) = delete;

  /// Runs `task` after `delay` real seconds (negative counts as 0). Returns an
  /// id (> 0) for Cancel. Tasks due in the same frame run in order of their
  /// due time, then of scheduling.
  int Schedule(double delay, Task task);
  /// Forgets a task that has not run; unknown ids are ignored.
  void Cancel(int id);
  /// True while the task has not run and was not cancelled.
  bool IsPending(int id) const;
  /// Tasks waiting to run.
  int pendingCount() const { return static_cast<int>(tasks_.size()); }

  void PreUpdate() override;
  void OnEngineReset() override;

 private:
  struct Entry {
    int id;
    double due;
    int frame;  // frame in which it was scheduled
    Task task;
  };
  std::vector<Entry> tasks_;
  int nextId_ = 1;
  std::function<void()> onReset_;
};

}  // namespace rj
