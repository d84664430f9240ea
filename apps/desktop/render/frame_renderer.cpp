/*
 * Builds the UI as ImGui draw data, hashes it together with the scene, and draws only when the
 * hash differs from that of the last drawn frame. A drawn frame gets the scene first and the UI on
 * top, and is then resolved so that it can be read back or presented. Render does nothing until
 * Init or Resize has made a target, and the engine calls it only between Attach and Detach.
 */
#include "render/frame_renderer.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

namespace rj::desktop {

FrameRenderer::FrameRenderer(const FontSet& fonts, Hooks hooks) : hooks_(std::move(hooks)), ui_(fonts) {
  ui_.SetPreviewDrawer([this](const ModelPreview& preview, int x, int y, int w, int h, Color tint) {
    scene_.DrawPreview(preview, x, y, w, h, tint);
  });
}

// Leaves the engine first, so that it keeps no pointer to a destroyed object.
FrameRenderer::~FrameRenderer() { Detach(); }

bool FrameRenderer::Init(int width, int height, int samples, int shadowMapSize) {
  samples_ = samples;
  const bool shaders = scene_.Init(shadowMapSize);
  // The target is made even when the shaders failed, so one run logs both kinds of error.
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
  // The UI frame is built first (no drawing yet), so an unchanged frame can be left out.
  ImGui_ImplOpenGL3_NewFrame();
  if (hooks_.beginPlatformFrame) hooks_.beginPlatformFrame();
  ImGuiIO& io = ImGui::GetIO();
  // The frame is the target's size whatever the platform backend reported.
  io.DisplaySize = ImVec2(static_cast<float>(w), static_cast<float>(h));
  io.DisplayFramebufferScale = ImVec2(1, 1);
  ImGui::NewFrame();
  ui_.Draw(*ImGui::GetBackgroundDrawList(), w, h);
  if (hooks_.drawOverlay) hooks_.drawOverlay();
  // Fills the draw data that Signature reads, so it must come before the hash. A skipped frame has
  // still completed its NewFrame and Render pair.
  ImGui::Render();

  const std::uint64_t signature = Signature(w, h);
  // The first frame is drawn whatever its hash, since lastSignature_ then stands for no image.
  if (frames_ > 0 && signature == lastSignature_) {
    ++unchanged_;
    return;
  }
  lastSignature_ = signature;
  target_.BindForDrawing();
  scene_.Draw(w, h);
  // Bound again so the UI lands in this target whatever framebuffer or viewport the scene drawing
  // left set.
  target_.BindForDrawing();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  target_.Resolve();
  ++frames_;
  newFrame_ = true;
}

std::uint64_t FrameRenderer::Signature(int w, int h) const {
  // The multiplier keeps equal scene and preview hashes from cancelling to zero in the XOR.
  std::uint64_t hash = scene_.Signature(w, h) ^ (ui_.PreviewSignature() * 0x9E3779B97F4A7C15ull);
  auto mix = [&hash](const void* data, size_t size) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ b[i]) * 1099511628211ull;
  };
  const ImDrawData* data = ImGui::GetDrawData();
  if (data == nullptr) return hash;
  for (int i = 0; i < data->CmdListsCount; ++i) {
    const ImDrawList* list = data->CmdLists[i];
    mix(list->VtxBuffer.Data, static_cast<size_t>(list->VtxBuffer.Size) * sizeof(ImDrawVert));
    mix(list->IdxBuffer.Data, static_cast<size_t>(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      mix(&cmd.ClipRect, sizeof cmd.ClipRect);
      mix(&cmd.TextureId, sizeof cmd.TextureId);
      mix(&cmd.VtxOffset, sizeof cmd.VtxOffset);
      mix(&cmd.IdxOffset, sizeof cmd.IdxOffset);
      mix(&cmd.ElemCount, sizeof cmd.ElemCount);
      // Only the presence of a callback is hashed; the previews' content comes in through
      // PreviewSignature.
      const bool callback = cmd.UserCallback != nullptr;
      mix(&callback, sizeof callback);
    }
  }
  return hash;
}

}  // namespace rj::desktop
