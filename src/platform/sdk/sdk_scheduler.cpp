#include "platform/sdk/sdk_scheduler.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "platform/engine/log.h"
#include "platform/engine/time.h"

namespace rj {

SdkScheduler::SdkScheduler(std::function<void()> onReset) : onReset_(std::move(onReset)) {
  Engine::Instance().AddSystem(this);
}

SdkScheduler::~SdkScheduler() { Engine::Instance().RemoveSystem(this); }

int SdkScheduler::Schedule(double delay, Task task) {
  const int id = nextId_++;
  const double due = static_cast<double>(Time::unscaledTime()) + std::max(0.0, delay);
  tasks_.push_back(Entry{id, due, Time::frameCount(), std::move(task)});
  return id;
}

void SdkScheduler::Cancel(int id) {
  std::erase_if(tasks_, [id](const Entry& e) { return e.id == id; });
}

bool SdkScheduler::IsPending(int id) const {
  return std::any_of(tasks_.begin(), tasks_.end(), [id](const Entry& e) { return e.id == id; });
}

void SdkScheduler::PreUpdate() {
  const int frame = Time::frameCount();
  const double now = Time::unscaledTime();
  // One task at a time, taken out before it runs: a task may schedule more
  // (they wait for a later frame) or cancel others that are also due.
  while (true) {
    auto best = tasks_.end();
    for (auto it = tasks_.begin(); it != tasks_.end(); ++it) {
      if (it->frame >= frame || it->due > now) continue;
      if (best == tasks_.end() || it->due < best->due || (it->due == best->due && it->id < best->id)) best = it;
    }
    if (best == tasks_.end()) return;
    Task task = std::move(best->task);
    tasks_.erase(best);
    if (!task) continue;
    // A listener's exception must not take the frame loop down; the engine
    // treats script callbacks the same way.
    try {
      task();
    } catch (const std::exception& e) {
      Log::Error(std::string("Exception: ") + e.what());
    } catch (...) {
      Log::Error("Exception: unknown");
    }
  }
}

void SdkScheduler::OnEngineReset() {
  tasks_.clear();
  if (onReset_) onReset_();
}

}  // namespace rj
