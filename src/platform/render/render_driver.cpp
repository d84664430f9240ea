/*
 * Connects animators and camera brains to the engine's frame phases through one Driver object, and
 * holds the process-wide drawing flag. Ensure registers that object; Animate then evaluates the
 * listed animators and PostLateUpdate updates the brains, neither looking at the flag.
 */
#include "platform/render/render_driver.h"

#include "platform/engine/engine.h"
#include "platform/engine/process_state.h"
#include "platform/engine/time.h"
#include "platform/render/animator.h"
#include "platform/render/camera_brain.h"

namespace rj {

namespace {

bool g_drawing = true;
[[maybe_unused]] const bool kResetRegistered = RegisterProcessReset([] { g_drawing = true; });

class Driver final : public EngineSystem {
 public:
  void Animate(float dt) override {
    // By index: evaluating an animator runs no user code, but stay safe if the list changes.
    const auto& animators = Animator::all();
    for (size_t i = 0; i < animators.size(); ++i) {
      Animator* a = animators[i];
      a->Evaluate(a->updateMode() == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : dt);
    }
  }
  void PostLateUpdate() override {
    const auto& brains = CameraBrain::all();
    for (size_t i = 0; i < brains.size(); ++i) brains[i]->UpdateFromFrame();
  }
};

}  // namespace

bool RenderDriver::drawing() { return g_drawing; }
void RenderDriver::SetDrawing(bool on) { g_drawing = on; }

void RenderDriver::Ensure() {
  // Static, because the engine is given its address and the object must outlive this call.
  static Driver driver;
  static bool added = false;
  if (!added) {
    Engine::Instance().AddSystem(&driver);
    added = true;
  }
}

}  // namespace rj
