#include "app/desktop_options.h"

#include <cstdlib>
#include <string_view>

#include "platform/text/parse.h"

namespace rj::desktop {

namespace {

constexpr int kDefaultScreenshotFrames = 90;
constexpr int kMinSide = 64, kMaxSide = 8192;

bool ParseSize(std::string_view text, int& w, int& h) {
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  const auto a = ParseInt32(text.substr(0, x));
  const auto b = ParseInt32(text.substr(x + 1));
  if (!a || !b || *a < kMinSide || *b < kMinSide || *a > kMaxSide || *b > kMaxSide) return false;
  w = *a;
  h = *b;
  return true;
}

/// FRAME@X,Y[:HOLD]
bool ParsePress(std::string_view text, ScriptedPress& p) {
  const size_t at = text.find('@');
  const size_t comma = text.find(',', at == std::string_view::npos ? 0 : at);
  if (at == std::string_view::npos || comma == std::string_view::npos) return false;
  const size_t colon = text.find(':', comma);
  const auto frame = ParseInt32(text.substr(0, at));
  const auto x = ParseDouble(text.substr(at + 1, comma - at - 1));
  const auto y = ParseDouble(text.substr(comma + 1, colon == std::string_view::npos ? std::string_view::npos : colon - comma - 1));
  std::optional<int> hold = 1;
  if (colon != std::string_view::npos) hold = ParseInt32(text.substr(colon + 1));
  if (!frame || !x || !y || !hold || *frame < 1 || *hold < 1 || *x < 0 || *x > 1 || *y < 0 || *y > 1) return false;
  p = {*frame, static_cast<float>(*x), static_cast<float>(*y), *hold};
  return true;
}

}  // namespace

const char* DesktopUsage() {
  return "usage: rampjet [options]\n"
         "  --data-dir DIR        data folder (preference store, logs); persists between runs\n"
         "  --assets DIR          asset folder (default: the source tree's assets/)\n"
         "  --size WxH            window size in pixels (default 540x960)\n"
         "  --config-server URL   configuration server base address (e.g. https://127.0.0.1:8443)\n"
         "  --ca-file FILE        CA bundle that verifies the configuration server\n"
         "  --screenshot FILE     write a PNG of the last frame and exit (see --frames)\n"
         "  --frames N            frames to run, one frame period each, then exit\n"
         "                        (default with --screenshot: 90)\n"
         "  --tap F@X,Y[:H]       press the pointer at frame F for H frames (default 1), at X,Y\n"
         "                        fractions of the window from its top-left corner; repeatable\n"
         "  --scene NAME          first scene (default: the game's LoadingScreen)\n"
         "  --seed S              random seed (default 1)\n"
         "  --verbose             echo the game's log to stderr\n"
         "Mouse: button 0 is the finger. Hold the button or the B key for the jetpack.\n";
}

std::string DefaultDesktopDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/rampjet";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/rampjet";
  return "rampjet-data";
}

ParsedOptions ParseDesktopOptions(const std::vector<std::string>& args) {
  DesktopOptions o;
  bool framesGiven = false;
  auto fail = [](std::string why) { return ParsedOptions{std::nullopt, std::move(why)}; };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") return ParsedOptions{};
    if (arg == "--verbose") {
      o.verbose = true;
      continue;
    }
    if (i + 1 >= args.size()) return fail("missing value for " + arg);
    const std::string& v = args[++i];
    if (arg == "--data-dir") {
      o.dataDir = v;
    } else if (arg == "--assets") {
      o.assetDir = v;
    } else if (arg == "--config-server") {
      o.configServer = v;
    } else if (arg == "--ca-file") {
      o.caFile = v;
    } else if (arg == "--scene") {
      o.scene = v;
    } else if (arg == "--screenshot") {
      o.screenshot = v;
    } else if (arg == "--frames") {
      const auto n = ParseInt32(v);
      if (!n || *n < 1) return fail("bad --frames (a whole number of at least 1)");
      o.frames = *n;
      framesGiven = true;
    } else if (arg == "--size") {
      if (!ParseSize(v, o.width, o.height)) return fail("bad --size (WxH, each side 64 to 8192)");
    } else if (arg == "--tap") {
      ScriptedPress p;
      if (!ParsePress(v, p)) return fail("bad --tap (FRAME@X,Y[:HOLD] with X and Y in 0..1)");
      o.presses.push_back(p);
    } else if (arg == "--seed") {
      const auto n = ParseInt64(v);
      if (!n || *n < 0 || *n > 0xFFFFFFFFll) return fail("bad --seed");
      o.seed = static_cast<std::uint32_t>(*n);
    } else {
      return fail("unknown option " + arg);
    }
  }
  if (!o.screenshot.empty() && !framesGiven) o.frames = kDefaultScreenshotFrames;
  if (o.dataDir.empty()) o.dataDir = DefaultDesktopDataDir();
  return ParsedOptions{o, ""};
}

}  // namespace rj::desktop
