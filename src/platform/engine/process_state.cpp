#include "platform/engine/process_state.h"

#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/wall_clock.h"

namespace rj {
namespace {

// Never destroyed: registrations are made during static initialisation, in
// any order relative to other files, and may be used until exit.
std::vector<ResetFunction>& ProcessResets() {
  static auto* resets = new std::vector<ResetFunction>();
  return *resets;
}

std::vector<ResetFunction>& SceneLoadResets() {
  static auto* resets = new std::vector<ResetFunction>();
  return *resets;
}

void RunAll(const std::vector<ResetFunction>& resets) {
  for (ResetFunction reset : resets) reset();
}

}  // namespace

bool RegisterProcessReset(ResetFunction reset) {
  if (reset) ProcessResets().push_back(reset);
  return true;
}

bool RegisterSceneLoadReset(ResetFunction reset) {
  if (reset) SceneLoadResets().push_back(reset);
  return true;
}

void ResetProcessState() {
  Engine::Instance().Reset();
  WallClock::Set(nullptr);
  RunAll(ProcessResets());
}

namespace detail {
void RunSceneLoadResets() { RunAll(SceneLoadResets()); }
}  // namespace detail

}  // namespace rj
