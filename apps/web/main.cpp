// rampjet in a web page: mounts the data folder from IndexedDB, then starts
// the game on the page's canvas and runs it on the animation frame.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/engine/runtime.h"
#include "platform/store/preference_store.h"
#include "platform/text/number_format.h"
#include "web_app.h"

namespace {

std::unique_ptr<rj::web::WebApp>& App() {
  static std::unique_ptr<rj::web::WebApp> app;
  return app;
}

// clang-format off
// The page's query names the configuration server (?config=URL), the seed
// (?seed=N), fixed steps (?fixed=1) and the render scale (?scale=F, the
// share of the display's pixels drawn each way).
EM_JS(char*, rj_web_query, (const char* name), {
  var v = new URLSearchParams(location.search).get(UTF8ToString(name)) || "";
  var n = lengthBytesUTF8(v) + 1;
  var p = _malloc(n);
  stringToUTF8(v, p, n);
  return p;
});

// The data folder lives in IndexedDB: read in before the game starts, written
// back a second after changes, and at once when the page is hidden or left.
EM_JS(void, rj_web_mount_data, (const char* dir), {
  var path = UTF8ToString(dir);
  FS.mkdir(path);
  FS.mount(IDBFS, {}, path);
  Module.rjSyncs = 0;
  var busy = false, again = false;
  Module.rjSyncOut = function() {
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function(err) {
      busy = false;
      if (err) console.error("rampjet: saving the data folder failed: " + err);
      else Module.rjSyncs++;
      if (again) { again = false; Module.rjSyncOut(); }
    });
  };
  FS.syncfs(true, function(err) {
    if (err) console.error("rampjet: reading the data folder failed: " + err);
    setInterval(Module.rjSyncOut, 1000);
    // After the game's own handler of the change, which saves its progress on the pause.
    document.addEventListener("visibilitychange", function() {
      if (document.visibilityState === "hidden") setTimeout(Module.rjSyncOut, 0);
    });
    window.addEventListener("pagehide", function() { Module.rjSyncOut(); });
    Module._rj_web_start();
  });
});

EM_JS(void, rj_web_show_error, (const char* text), {
  var status = document.getElementById("status");
  if (status) { status.textContent = UTF8ToString(text); status.style.display = "block"; }
});
// clang-format on

std::string Query(const char* name) {
  char* p = rj_web_query(name);
  std::string v = p ? p : "";
  std::free(p);
  return v;
}

rj::web::WebApp* Running() { return App().get(); }

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
  rj::web::WebApp* app = Running();
  if (!app) return EM_FALSE;
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    const double x = t.targetX, y = t.targetY;
    // The first finger also points for the overlay (an ad's buttons).
    const bool primary = app->input().touchesHeld() == 0 || i == 0;
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART:
        if (primary) app->SetOverlayPointer(x, y, 0, true);
        app->input().TouchStart(t.identifier, x, y, app->overlayWantsPointer());
        break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE:
        if (primary) app->SetOverlayPointer(x, y, -1, false);
        app->input().TouchMove(t.identifier, x, y);
        break;
      case EMSCRIPTEN_EVENT_TOUCHEND:
        if (primary) app->SetOverlayPointer(x, y, 0, false);
        app->input().TouchEnd(t.identifier, x, y);
        break;
      default:
        app->SetOverlayPointer(x, y, 0, false);
        app->input().TouchCancel(t.identifier);
        break;
    }
  }
  // Handled: the page does not scroll or zoom, and no mouse events are made up from the touches.
  return EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
  rj::web::WebApp* app = Running();
  if (!app) return EM_FALSE;
  const double x = e->targetX, y = e->targetY;
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      app->SetOverlayPointer(x, y, e->button == 0 ? 0 : e->button == 2 ? 1 : 2, true);
      app->input().MouseDown(e->button, x, y, app->overlayWantsPointer());
      break;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      app->SetOverlayPointer(x, y, e->button == 0 ? 0 : e->button == 2 ? 1 : 2, false);
      app->input().MouseUp(e->button, x, y);
      break;
    default:
      app->SetOverlayPointer(x, y, -1, false);
      app->input().MouseMove(x, y, app->overlayWantsPointer());
      break;
  }
  return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
  rj::web::WebApp* app = Running();
  if (!app) return EM_FALSE;
  const rj::KeyCode key = rj::web::KeyCodeFromDom(e->code);
  if (key == rj::KeyCode::None) return EM_FALSE;
  if (type == EMSCRIPTEN_EVENT_KEYDOWN)
    app->input().KeyDown(key, e->repeat);
  else
    app->input().KeyUp(key);
  return EM_TRUE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) {
  if (rj::web::WebApp* app = Running()) app->FollowCanvasSize();
  return EM_FALSE;
}

EM_BOOL OnOrientation(int, const EmscriptenOrientationChangeEvent*, void*) {
  if (rj::web::WebApp* app = Running()) app->FollowCanvasSize();
  return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  if (rj::web::WebApp* app = Running()) app->SetHidden(e->hidden != 0);
  return EM_FALSE;
}

void OnAnimationFrame() {
  if (rj::web::WebApp* app = Running()) app->AnimationFrame(emscripten_get_now());
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void rj_web_start() {
  rj::web::WebOptions options;
  options.configServer = Query("config");
  if (const std::string seed = Query("seed"); !seed.empty())
    options.seed = static_cast<std::uint32_t>(std::strtoul(seed.c_str(), nullptr, 10));
  options.fixedStep = Query("fixed") == "1";
  if (const std::string scale = Query("scale"); !scale.empty())
    options.renderScale = std::clamp(std::strtod(scale.c_str(), nullptr), 0.0, 1.0);
  App() = std::make_unique<rj::web::WebApp>(options);
  if (!App()->Start()) {
    std::fprintf(stderr, "rampjet: %s\n", App()->error().c_str());
    rj_web_show_error(("rampjet: " + App()->error()).c_str());
    return;
  }
  const char* canvas = "#canvas";
  emscripten_set_touchstart_callback(canvas, nullptr, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(canvas, nullptr, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(canvas, nullptr, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(canvas, nullptr, EM_TRUE, OnTouch);
  emscripten_set_mousedown_callback(canvas, nullptr, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, OnMouse);
  emscripten_set_mousemove_callback(canvas, nullptr, EM_TRUE, OnMouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, OnKey);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnResize);
  emscripten_set_orientationchange_callback(nullptr, EM_TRUE, OnOrientation);
  emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, OnVisibility);
  // 0: the browser's animation frame paces the loop.
  emscripten_set_main_loop(OnAnimationFrame, 0, 0);
}

// What the page's scripts (and the browser test) can read of the running game.
EMSCRIPTEN_KEEPALIVE int rj_web_frames() { return Running() ? Running()->framesRun() : 0; }
EMSCRIPTEN_KEEPALIVE void rj_web_run_frames(int n) {
  if (Running()) Running()->RunFrames(n);
}
EMSCRIPTEN_KEEPALIVE void rj_web_set_fixed_step(int fixed) {
  if (Running()) Running()->SetFixedStep(fixed != 0);
}
EMSCRIPTEN_KEEPALIVE void rj_web_set_frame_log(int on, int waitForRenderer) {
  if (Running()) Running()->SetFrameLog(on != 0, waitForRenderer != 0);
}
EMSCRIPTEN_KEEPALIVE double rj_web_render_scale() { return Running() ? Running()->renderScale() : 1; }
EMSCRIPTEN_KEEPALIVE double rj_web_last_step_ms() { return Running() ? Running()->lastStepMs() : 0; }
EMSCRIPTEN_KEEPALIVE int rj_web_pref_int(const char* key, int fallback) { return rj::Prefs().GetInt(key, fallback); }
EMSCRIPTEN_KEEPALIVE double rj_web_pref_float(const char* key, double fallback) {
  return rj::Prefs().GetFloat(key, static_cast<float>(fallback));
}
EMSCRIPTEN_KEEPALIVE const char* rj_web_pref_string(const char* key) {
  static std::string value;
  value = rj::Prefs().GetString(key, "");
  return value.c_str();
}
/// The "N0" format of `value` in `culture`; an empty culture is the current one (the browser's).
EMSCRIPTEN_KEEPALIVE const char* rj_web_format_n0(double value, const char* culture) {
  static std::string text;
  text = *culture ? rj::FormatN0(value, culture) : rj::FormatN0(value);
  return text.c_str();
}
EMSCRIPTEN_KEEPALIVE int rj_web_screen_width() { return rj::Screen::width(); }
EMSCRIPTEN_KEEPALIVE int rj_web_screen_height() { return rj::Screen::height(); }

}  // extern "C"

int main() {
  rj_web_mount_data("/data");
  return 0;
}
