#include "app/desktop_app.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cfloat>

#include "frontend/aspect_manager.h"
#include "game_setup.h"
#include "platform/engine/runtime.h"
#include "render/png_writer.h"

namespace rj::desktop {

namespace {

/// Samples per pixel of the frame: 4 on graphics hardware. Multisampling
/// costs software renderers (llvmpipe, as under Xvfb) about three times the
/// frame time, so they get none.
int SamplesFor(const std::string& renderer) {
  for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software"})
    if (renderer.find(software) != std::string::npos) return 1;
  return 4;
}

bool SceneIsRegistered(const std::string& name) {
  for (int i = 0; i < SceneManager::sceneCountInBuildSettings(); ++i) {
    const std::string n = SceneManager::GetSceneNameByBuildIndex(i);
    if (n.size() == name.size() &&
        std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
      return true;
  }
  return false;
}

}  // namespace

DesktopApp::DesktopApp(DesktopOptions options) : options_(std::move(options)) {}

DesktopApp::~DesktopApp() {
  if (renderer_) Quit();
  renderer_.reset();
  window_.reset();
}

bool DesktopApp::Start() {
  Log::SetEchoLevel(options_.verbose ? LogLevel::Info : LogLevel::Warning);
  const bool scripted = options_.frames > 0;
  WindowConfig wc;
  wc.width = options_.width;
  wc.height = options_.height;
  wc.hidden = scripted;
  window_ = Window::Open(wc, error_);
  if (!window_) return false;
  rendererName_ = window_->RendererName();
  int dw = 0, dh = 0;
  window_->DrawableSize(dw, dh);

  GameSetup setup;
  setup.dataDir = options_.dataDir;
  setup.assetDir = options_.assetDir;
  setup.configServer = options_.configServer;
  setup.caFile = options_.caFile;
  setup.seed = options_.seed;
  setup.screenWidth = dw;  // until the game's area is known, below
  setup.screenHeight = dh;
  if (!SetUpGame(setup)) {
    error_ = "cannot use data folder " + options_.dataDir;
    return false;
  }
  // The game sets its own rate when its settings load; until then, the same 30.
  Time::SetTargetFrameRate(30);
  if (!scripted) AdOverlay::KeepAdsUntilClosed();
  input_.SetLifecycleEvents(!scripted);
  viewportShape_ = UISettings::FromAsset(Resources::LoadSettings(UISettings::kAssetName)).viewport;
  FollowWindowSize();

  fonts_.Load(Resources::assetDirectory());
  FrameRenderer::Hooks hooks;
  hooks.beginPlatformFrame = [this] {
    ImGui_ImplSDL2_NewFrame();
    // The overlays are drawn in the game's area: the mouse is read there too.
    ImGuiIO& io = ImGui::GetIO();
    if (io.MousePos.x > -FLT_MAX) {
      const Vector2 p = input_.ToAreaTopLeft(io.MousePos.x, io.MousePos.y);
      io.MousePos = ImVec2(p.x, p.y);
    }
  };
  hooks.drawOverlay = [this] { DrawOverlays(); };
  renderer_ = std::make_unique<FrameRenderer>(fonts_, std::move(hooks));
  if (!renderer_->Init(area_.width, area_.height, SamplesFor(rendererName_))) {
    error_ = "the OpenGL renderer could not start (" + rendererName_ + ")";
    renderer_.reset();
    return false;
  }
  renderer_->Attach();

  if (options_.scene.empty()) {
    LoadFirstScene();
  } else if (SceneIsRegistered(options_.scene)) {
    SceneManager::LoadScene(options_.scene);
  } else {
    error_ = "unknown scene " + options_.scene;
    return false;
  }
  lastFrameStart_ = std::chrono::steady_clock::now();
  return true;
}

int DesktopApp::Run() {
  if (options_.frames > 0) {
    while (frame_ < options_.frames && !quitRequested()) Frame(true);
    bool ok = true;
    if (!options_.screenshot.empty()) ok = SaveScreenshot(options_.screenshot);
    Quit();
    return ok ? 0 : 1;
  }
  while (!quitRequested()) Frame(false);
  return 0;
}

bool DesktopApp::quitRequested() const { return Engine::Instance().quitRequested(); }

void DesktopApp::Quit() {
  if (!quitRequested()) Application::Quit();
}

int DesktopApp::width() const { return renderer_ ? renderer_->width() : 0; }
int DesktopApp::height() const { return renderer_ ? renderer_->height() : 0; }

void DesktopApp::ReadLastFrame(std::vector<std::uint8_t>& rgba) const {
  if (renderer_) renderer_->ReadLastFrame(rgba);
}

bool DesktopApp::SaveScreenshot(const std::string& path) {
  if (!renderer_ || renderer_->framesDrawn() == 0) {
    error_ = "no frame was drawn";
    return false;
  }
  std::vector<std::uint8_t> frame;
  renderer_->ReadLastFrame(frame);
  // The picture is the window's: the game's area with the bars beside it.
  int ww = 0, wh = 0;
  window_->DrawableSize(ww, wh);
  const int fw = renderer_->width(), fh = renderer_->height();
  std::vector<std::uint8_t> rgba;
  if (ww == fw && wh == fh) {
    rgba = std::move(frame);
  } else {
    rgba.assign(static_cast<std::size_t>(ww) * static_cast<std::size_t>(wh) * 4, 0);
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    const int top = wh - (area_.y + fh);
    for (int row = 0; row < fh; ++row) {
      const int y = top + row;
      if (y < 0 || y >= wh) continue;
      const int columns = std::min(fw, ww - area_.x);
      if (columns <= 0) break;
      std::copy_n(frame.begin() + static_cast<std::ptrdiff_t>(row) * fw * 4, static_cast<std::size_t>(columns) * 4,
                  rgba.begin() + (static_cast<std::ptrdiff_t>(y) * ww + area_.x) * 4);
    }
  }
  if (!WritePng(path, ww, wh, rgba)) {
    error_ = "cannot write " + path;
    return false;
  }
  return true;
}

void DesktopApp::FollowWindowSize() {
  int ww = 0, wh = 0, dw = 0, dh = 0;
  window_->WindowSize(ww, wh);
  window_->DrawableSize(dw, dh);
  area_ = GameViewport(dw, dh, viewportShape_);
  input_.SetGeometry(ww, wh, dw, dh, area_);
  Screen::SetResolution(area_.width, area_.height);
  if (renderer_) renderer_->Resize(area_.width, area_.height);
}

void DesktopApp::PumpEvents(bool scripted) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    ImGui_ImplSDL2_ProcessEvent(&e);
    const ImGuiIO& io = ImGui::GetIO();
    switch (input_.Handle(e, io.WantCaptureMouse, io.WantCaptureKeyboard)) {
      case InputBridge::Request::Quit: Quit(); break;
      case InputBridge::Request::Resized: FollowWindowSize(); break;
      case InputBridge::Request::None: break;
    }
  }
  (void)scripted;
}

void DesktopApp::ApplyScriptedPresses() {
  const float w = static_cast<float>(width()), h = static_cast<float>(height());
  for (const ScriptedPress& p : options_.presses) {
    const Vector2 at{p.x * w, (1.0f - p.y) * h};
    if (frame_ == p.frame) InputSource::PointerDown(0, at);
    if (frame_ == p.frame + p.holdFrames) InputSource::PointerUp(0, at);
  }
}

void DesktopApp::DrawOverlays() {
  if (DebugOverlay::Enabled()) debug_.Draw(lastFrameMs_);
  ads_.Draw(width(), height(), fonts_.ui());
}

void DesktopApp::Frame(bool fixedStep) {
  if (!renderer_ || quitRequested()) return;
  PumpEvents(fixedStep);
  if (quitRequested()) return;
  // Away from the screen the game gets one frame to hear of the pause, then
  // none until it returns, as on a phone.
  if (input_.paused() && pauseDelivered_) {
    SDL_WaitEventTimeout(nullptr, 100);
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  lastFrameMs_ = std::chrono::duration<double, std::milli>(start - lastFrameStart_).count();
  lastFrameStart_ = start;
  ++frame_;
  ApplyScriptedPresses();
  Engine& engine = Engine::Instance();
  if (fixedStep)
    engine.Step(engine.framePeriod());
  else
    engine.StepWallClock();
  pauseDelivered_ = input_.paused();
  if (quitRequested()) return;
  int ww = 0, wh = 0;
  window_->DrawableSize(ww, wh);
  renderer_->Present(area_, ww, wh);
  window_->Swap();
}

}  // namespace rj::desktop
