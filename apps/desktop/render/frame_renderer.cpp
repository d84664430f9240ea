#include "render/frame_renderer.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

namespace rj::desktop {

FrameRenderer::FrameRenderer(const FontSet& fonts, Hooks hooks) : hooks_(std::move(hooks)), ui_(fonts) {
  ui_.SetPreviewDrawer([this](const ModelPreview& preview, int x, int y, int w, int h, Color tint) {
    scene_.DrawPreview(preview, x, y, w, h, tint);
  });
}

FrameRenderer::~FrameRenderer() { Detach(); }

bool FrameRenderer::Init(int width, int height, int samples) {
  samples_ = samples;
  const bool shaders = scene_.Init();
  return target_.Resize(width, height, samples_) && shaders;
}

bool FrameRenderer::Resize(int width, int height) { return target_.Resize(width, height, samples_); }

void FrameRenderer::Attach() {
  if (attached_) return;
  // Late in the order: after every other system's rendering-phase work.
  Engine::Instance().AddSystem(this, 1000);
  attached_ = true;
}

void FrameRenderer::Detach() {
  if (!attached_) return;
  Engine::Instance().RemoveSystem(this);
  attached_ = false;
}

void FrameRenderer::Render() {
  const int w = target_.width(), h = target_.height();
  if (w <= 0 || h <= 0) return;
  target_.BindForDrawing();
  scene_.Draw(w, h);

  ImGui_ImplOpenGL3_NewFrame();
  if (hooks_.beginPlatformFrame) hooks_.beginPlatformFrame();
  ImGuiIO& io = ImGui::GetIO();
  // The frame is the target's size whatever the platform backend reported.
  io.DisplaySize = ImVec2(static_cast<float>(w), static_cast<float>(h));
  io.DisplayFramebufferScale = ImVec2(1, 1);
  ImGui::NewFrame();
  ui_.Draw(*ImGui::GetBackgroundDrawList(), w, h);
  if (hooks_.drawOverlay) hooks_.drawOverlay();
  ImGui::Render();
  target_.BindForDrawing();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  target_.Resolve();
  ++frames_;
}

}  // namespace rj::desktop
