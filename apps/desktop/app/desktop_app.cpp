#include "app/desktop_app.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <stdlib.h>

#include <cctype>
#include <cfloat>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "frontend/aspect_manager.h"
#include "game_setup.h"
#include "session_recording.h"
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

/// The registered name of the scene called `name` in any letter case, or "".
std::string RegisteredSceneName(const std::string& name) {
  for (int i = 0; i < SceneManager::sceneCountInBuildSettings(); ++i) {
    const std::string n = SceneManager::GetSceneNameByBuildIndex(i);
    if (n.size() == name.size() &&
        std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
      return n;
  }
  return "";
}

/// A fresh folder for a replay's data.
std::string TemporaryFolder() {
  std::error_code ec;
  std::string pattern = (std::filesystem::temp_directory_path(ec) / "rampjet-replay-XXXXXX").string();
  return ::mkdtemp(pattern.data()) ? pattern : std::string("rampjet-replay");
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
  std::string why;
  if (!options_.replay.empty()) {
    replay_ = SessionReplay::Load(options_.replay, why);
    if (!replay_) {
      error_ = why;
      return false;
    }
    // The recorded screen, not the window's, is what the game lays out for.
    wc.width = replay_->header().screenWidth;
    wc.height = replay_->header().screenHeight;
  }
  // The game is set up first, so a bad scene name is found before a window opens
  // (and the log file holds what follows).
  GameSetup setup;
  setup.dataDir = options_.dataDir;
  setup.assetDir = options_.assetDir;
  setup.configServer = options_.configServer;
  setup.caFile = options_.caFile;
  setup.seed = options_.seed;
  setup.screenWidth = wc.width;
  setup.screenHeight = wc.height;
  if (replay_) {
    if (setup.dataDir.empty()) setup.dataDir = TemporaryFolder();
    if (!SetUpReplayedGame(*replay_, setup, why)) {
      error_ = why;
      return false;
    }
  } else if (!options_.record.empty()) {
    recorder_ = SetUpRecordedGame(options_.record, setup, options_.scene, why);
    if (!recorder_) {
      error_ = why;
      return false;
    }
  } else if (!SetUpGame(setup)) {
    error_ = "cannot use data folder " + options_.dataDir;
    return false;
  }
  std::string scene;
  if (!replay_ && !options_.scene.empty() && (scene = RegisteredSceneName(options_.scene)).empty()) {
    error_ = "unknown scene " + options_.scene;
    errorIsUsage_ = true;
    return false;
  }

  wc.hidden = scripted;
  window_ = Window::Open(wc, error_);
  if (!window_) return false;
  rendererName_ = window_->RendererName();
  int dw = 0, dh = 0;
  window_->DrawableSize(dw, dh);
  Log::Info("Desktop game: " + std::to_string(dw) + "x" + std::to_string(dh) + ", " + rendererName_ + ", data folder " +
            setup.dataDir);
  // A recorded or replayed session holds only what enters the game's input:
  // its ads play out on their own and the window's focus does not pause it.
  const bool session = replay_.has_value() || recorder_ != nullptr;
  if (!scripted && !session) AdOverlay::KeepAdsUntilClosed();
  ads_.SetInteractive(!session);
  input_.SetLifecycleEvents(!scripted && !replay_);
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

  // A replay has requested its recorded first scene already.
  if (!replay_) LoadFirstScene(scene);
  lastFrameStart_ = std::chrono::steady_clock::now();
  return true;
}

int DesktopApp::Run() {
  if (options_.frames > 0) {
    while (frame_ < options_.frames && !quitRequested()) Frame();
    bool ok = true;
    if (!options_.screenshot.empty()) ok = SaveScreenshot(options_.screenshot);
    Quit();
    return ok && !replayFailed_ ? 0 : 1;
  }
  // The game advances by its frame period each frame, as headless runs do,
  // and the window waits out the rest of each period. A machine too slow for
  // the frame rate plays slower rather than in bigger steps, so the same
  // input plays the same game here and headless.
  using Clock = std::chrono::steady_clock;
  auto due = Clock::now();
  while (!quitRequested()) {
    const bool stepped = Frame();
    const auto now = Clock::now();
    due += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(Engine::Instance().framePeriod()));
    if (!stepped || due + std::chrono::milliseconds(250) < now) due = now;
    std::this_thread::sleep_until(due);
  }
  return replayFailed_ ? 1 : 0;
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
  // A replay keeps the recorded screen size; the window only scales the picture.
  if (!replay_) Screen::SetResolution(area_.width, area_.height);
  if (renderer_) renderer_->Resize(area_.width, area_.height);
}

void DesktopApp::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // A replay plays the recorded input only: the window's own is dropped.
    if (replay_ && e.type != SDL_QUIT && e.type != SDL_WINDOWEVENT) continue;
    ImGui_ImplSDL2_ProcessEvent(&e);
    const ImGuiIO& io = ImGui::GetIO();
    switch (input_.Handle(e, io.WantCaptureMouse, io.WantCaptureKeyboard)) {
      case InputBridge::Request::Quit: Quit(); break;
      case InputBridge::Request::Resized:
        FollowWindowSize();
        mustPresent_ = true;
        break;
      case InputBridge::Request::Exposed: mustPresent_ = true; break;
      case InputBridge::Request::None: break;
    }
  }
}

void DesktopApp::PushScriptedInput(int frame) {
  if (options_.presses.empty() && options_.drags.empty()) return;
  int ww = 0, wh = 0;
  window_->WindowSize(ww, wh);
  const Uint32 windowId = SDL_GetWindowID(window_->sdl());
  // Fractions of the window become window units, as a real mouse reports them.
  auto toWindow = [&](float fx, float fy, int& x, int& y) {
    x = std::clamp(static_cast<int>(fx * static_cast<float>(ww)), 0, std::max(0, ww - 1));
    y = std::clamp(static_cast<int>(fy * static_cast<float>(wh)), 0, std::max(0, wh - 1));
  };
  auto button = [&](bool down, float fx, float fy) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = windowId;
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    toWindow(fx, fy, e.button.x, e.button.y);
    SDL_PushEvent(&e);
  };
  auto motion = [&](float fx, float fy, bool held) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = windowId;
    e.motion.which = 0;
    e.motion.state = held ? SDL_BUTTON_LMASK : 0;
    toWindow(fx, fy, e.motion.x, e.motion.y);
    SDL_PushEvent(&e);
  };
  for (const ScriptedPress& p : options_.presses) {
    if (frame == p.frame) {
      motion(p.x, p.y, false);
      button(true, p.x, p.y);
    }
    if (frame == p.frame + p.holdFrames) button(false, p.x, p.y);
  }
  for (const ScriptedDrag& d : options_.drags) {
    const int step = frame - d.frame;
    if (step == 0) {
      motion(d.x0, d.y0, false);
      button(true, d.x0, d.y0);
    } else if (step > 0 && step <= d.frames) {
      const float t = static_cast<float>(step) / static_cast<float>(d.frames);
      motion(d.x0 + (d.x1 - d.x0) * t, d.y0 + (d.y1 - d.y0) * t, true);
    } else if (step == d.frames + 1) {
      // Released the frame after the last move, so that move is seen with the button held.
      button(false, d.x1, d.y1);
    }
  }
}

void DesktopApp::DrawOverlays() {
  if (DebugOverlay::Enabled()) debug_.Draw(lastFrameMs_);
  ads_.Draw(width(), height(), fonts_.ui());
}

bool DesktopApp::Frame() {
  if (!renderer_ || quitRequested()) return false;
  // Scripted input enters as window events, the path a real mouse takes.
  PushScriptedInput(frame_ + 1);
  PumpEvents();
  if (quitRequested()) return false;
  // Away from the screen the game gets one frame to hear of the pause, then
  // none until it returns, as on a phone.
  if (input_.paused() && pauseDelivered_) {
    SDL_WaitEventTimeout(nullptr, 100);
    return false;
  }
  const auto start = std::chrono::steady_clock::now();
  lastFrameMs_ = std::chrono::duration<double, std::milli>(start - lastFrameStart_).count();
  lastFrameStart_ = start;
  ++frame_;
  Engine& engine = Engine::Instance();
  if (replay_) replay_->BeforeFrame();
  if (recorder_) recorder_->BeforeFrame();
  engine.Step(engine.framePeriod());
  if (recorder_) recorder_->AfterFrame();
  if (replay_) FollowReplay();
  pauseDelivered_ = input_.paused();
  if (quitRequested()) return true;
  int ww = 0, wh = 0;
  window_->DrawableSize(ww, wh);
  // A frame like the last one is not drawn again, and the window keeps showing it.
  if (renderer_->TakeNewFrame() || mustPresent_) {
    renderer_->Present(area_, ww, wh);
    window_->Swap();
    mustPresent_ = false;
  }
  return true;
}

void DesktopApp::FollowReplay() {
  std::string divergence;
  if (!replay_->AfterFrame(divergence)) {
    std::fprintf(stderr, "rampjet: %s\n", divergence.c_str());
    replayFailed_ = true;
    Quit();
  } else if (frame_ >= replay_->lastFrame()) {
    std::fprintf(stderr, "rampjet: replayed %d frames of %s%s\n", frame_, options_.replay.c_str(),
                 replay_->complete() ? "" : " (the recording was cut short there)");
    Quit();
  }
}

}  // namespace rj::desktop
