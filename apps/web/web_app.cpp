#include "web_app.h"

#include <backends/imgui_impl_opengl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "frontend/aspect_manager.h"
#include "game_setup.h"
#include "platform/engine/runtime.h"
#include "render_scale.h"
#include "render/gl_api.h"

namespace rj::web {

namespace {

constexpr const char* kCanvas = "#canvas";

// clang-format off
EM_JS(void, rj_web_open_url, (const char* url), {
  window.open(UTF8ToString(url), "_blank", "noopener");
});
EM_JS(void, rj_web_note_first_frame, (), {
  Module.rjFirstFrameMs = performance.now();
  var status = document.getElementById("status");
  if (status) status.style.display = "none";
});
EM_JS(void, rj_web_log_frame, (double start, double pageMs, double wholeMs), {
  (Module.rjFrameLog = Module.rjFrameLog || []).push([start, pageMs, wholeMs]);
});
// The renderer's own name (the browser masks GL_RENDERER); empty when the browser hides it.
EM_JS(char*, rj_web_renderer_name, (), {
  var gl = GL.currentContext && GL.currentContext.GLctx;
  var info = gl && gl.getExtension("WEBGL_debug_renderer_info");
  var name = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL) || "") : "";
  var n = lengthBytesUTF8(name) + 1;
  var p = _malloc(n);
  stringToUTF8(name, p, n);
  return p;
});
// clang-format on

}  // namespace

WebApp::WebApp(WebOptions options) : options_(std::move(options)) {}

WebApp::~WebApp() {
  if (renderer_ && !Engine::Instance().quitRequested()) Application::Quit();
  renderer_.reset();
  if (imguiGl_) ImGui_ImplOpenGL3_Shutdown();
  if (ImGui::GetCurrentContext()) ImGui::DestroyContext();
  if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

bool WebApp::Start() {
  Log::SetEchoLevel(LogLevel::Warning);
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = false;
  attrs.depth = true;
  attrs.stencil = true;
  // The frame is drawn into its own target and copied to the canvas.
  attrs.antialias = false;
  attrs.preserveDrawingBuffer = false;
  context_ = emscripten_webgl_create_context(kCanvas, &attrs);
  if (context_ <= 0) {
    error_ = "this browser gives no WebGL 2 context";
    return false;
  }
  emscripten_webgl_make_context_current(context_);
  char* name = rj_web_renderer_name();
  rendererName_ = name;
  std::free(name);

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.BackendPlatformName = "rampjet-web";
  ImGui::StyleColorsDark();
  imguiGl_ = ImGui_ImplOpenGL3_Init("#version 300 es");
  if (!imguiGl_) {
    error_ = "Dear ImGui's WebGL renderer failed to start";
    return false;
  }

  FollowCanvasSize();
  GameSetup setup;
  setup.dataDir = options_.dataDir;
  setup.assetDir = options_.assetDir;
  setup.configServer = options_.configServer;
  setup.seed = options_.seed;
  int pw = 0, ph = 0;
  emscripten_get_canvas_element_size(kCanvas, &pw, &ph);
  setup.screenWidth = std::max(1, pw);
  setup.screenHeight = std::max(1, ph);
  if (!SetUpGame(setup)) {
    error_ = "cannot use data folder " + options_.dataDir;
    return false;
  }
  Application::SetOpenURLHandler([](const std::string& url) { rj_web_open_url(url.c_str()); });
  Time::SetTargetFrameRate(30);
  rj::desktop::AdOverlay::KeepAdsUntilClosed();

  fonts_.Load(Resources::assetDirectory());
  rj::desktop::FrameRenderer::Hooks hooks;
  hooks.beginPlatformFrame = [] {
    ImGui::GetIO().DeltaTime = static_cast<float>(std::max(1e-3, Engine::Instance().framePeriod()));
  };
  hooks.drawOverlay = [this] { ads_.Draw(width(), height(), fonts_.ui()); };
  renderer_ = std::make_unique<rj::desktop::FrameRenderer>(fonts_, std::move(hooks));
  viewportShape_ = UISettings::FromAsset(Resources::LoadSettings(UISettings::kAssetName)).viewport;
  area_ = GameViewport(pw, ph, viewportShape_);
  const int shadowMapSize = IsSoftwareRenderer(rendererName_) ? kSoftwareShadowMapSize
                                                              : rj::desktop::SceneRenderer::kShadowMapSize;
  if (!renderer_->Init(std::max(1, area_.width), std::max(1, area_.height), 1, shadowMapSize)) {
    error_ = "the WebGL renderer could not start";
    renderer_.reset();
    return false;
  }
  renderer_->Attach();
  FollowCanvasSize();
  LoadFirstScene();
  return true;
}

void WebApp::FollowCanvasSize() {
  double cw = 0, ch = 0;
  emscripten_get_element_css_size(kCanvas, &cw, &ch);
  const double dpr = emscripten_get_device_pixel_ratio();
  renderScale_ = options_.renderScale > 0
                     ? options_.renderScale
                     : RenderScaleFor(rendererName_, static_cast<int>(std::lround(cw * dpr)),
                                      static_cast<int>(std::lround(ch * dpr)));
  // The drawing buffer may be smaller than the canvas on the page, which the browser stretches it to.
  const double ratio = dpr * renderScale_;
  const int pw = std::max(1, static_cast<int>(std::lround(cw * ratio)));
  const int ph = std::max(1, static_cast<int>(std::lround(ch * ratio)));
  int oldW = 0, oldH = 0;
  emscripten_get_canvas_element_size(kCanvas, &oldW, &oldH);
  if (oldW != pw || oldH != ph) emscripten_set_canvas_element_size(kCanvas, pw, ph);
  cssWidth_ = cw;
  cssHeight_ = ch;
  // A canvas wider than the portrait layout holds shows the game in a centred
  // area with bars at its sides, as the desktop window does.
  const PixelRect area = GameViewport(pw, ph, viewportShape_);
  input_.SetGeometry(cw, ch, pw, ph, area);
  if (renderer_) {
    // A resized canvas has lost its picture.
    if (area != area_ || oldW != pw || oldH != ph) mustPresent_ = true;
    area_ = area;
    Screen::SetResolution(area_.width, area_.height);
    renderer_->Resize(area_.width, area_.height);
  }
}

void WebApp::SetHidden(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  if (hidden) {
    // Nothing stays pressed while the page is away.
    input_.ReleaseAll();
    ImGuiIO& io = ImGui::GetIO();
    for (bool& down : io.MouseDown) down = false;
  }
  Application::SetPaused(hidden);
  if (hidden) {
    // A hidden page gets no animation frames: the pause is delivered now.
    Engine& engine = Engine::Instance();
    if (!engine.quitRequested()) engine.Step(engine.framePeriod());
    pauseDelivered_ = true;
  } else {
    pauseDelivered_ = false;
    lastStepAt_ = -1;
  }
}

bool WebApp::overlayWantsPointer() const {
  return ImGui::GetCurrentContext() && ImGui::GetIO().WantCaptureMouse;
}

void WebApp::SetOverlayPointer(double cssX, double cssY, int button, bool down) {
  if (!ImGui::GetCurrentContext()) return;
  ImGuiIO& io = ImGui::GetIO();
  const Vector2 p = input_.ToPixels(cssX, cssY);
  io.MousePos = ImVec2(p.x, static_cast<float>(height()) - p.y);
  if (button >= 0 && button < 3) io.MouseDown[button] = down;
}

void WebApp::AnimationFrame(double nowMs) {
  if (!renderer_) return;
  Engine& engine = Engine::Instance();
  if (engine.quitRequested()) {
    emscripten_cancel_main_loop();
    return;
  }
  if (hidden_ && pauseDelivered_) return;
  if (frameBudget_ == 0) {
    lastStepAt_ = -1;
    return;
  }
  const double periodMs = engine.framePeriod() * 1000.0;
  double elapsedMs = periodMs;
  if (lastStepAt_ >= 0 && !options_.fixedStep) {
    elapsedMs = nowMs - lastStepAt_;
    // Animation frames come at the display's rate; the game steps at its own,
    // on the first animation frame at or after its period (a millisecond of
    // slack for the frames' jitter).
    if (elapsedMs + 1.0 < periodMs) return;
  }
  lastStepAt_ = nowMs;
  if (frameBudget_ > 0) --frameBudget_;
  const double start = emscripten_get_now();
  engine.Step(elapsedMs / 1000.0);
  if (engine.quitRequested()) return;
  // A frame like the last one is not drawn again, and the canvas keeps showing it.
  if (renderer_->TakeNewFrame() || mustPresent_) {
    int pw = 0, ph = 0;
    emscripten_get_canvas_element_size(kCanvas, &pw, &ph);
    renderer_->Present(area_, pw, ph);
    mustPresent_ = false;
  }
  lastStepMs_ = emscripten_get_now() - start;
  if (frameLog_) {
    if (frameLogWaits_) {
      // WebGL's finish is only a flush; a read waits for the drawing.
      unsigned char pixel[4];
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    }
    rj_web_log_frame(start, lastStepMs_, emscripten_get_now() - start);
  }
  if (frames_++ == 0) rj_web_note_first_frame();
}

}  // namespace rj::web
