/*
 * Turns the program's arguments into a checked DesktopOptions, or into a one-line reason for
 * refusing them. Small parsers cut compound values such as FRAME@X,Y into numbers and report
 * failure by an empty optional or false, leaving the wording of the message to
 * ParseDesktopOptions. That function walks the arguments once, stops at the first bad one, and
 * then applies the rules that depend on several options together. The folder and file checks ask
 * the file system about the present state and create nothing, so a folder that passes may still
 * have to be made later.
 */
#include "app/desktop_options.h"

#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/text/parse.h"

namespace rj::desktop {

namespace {

// Used only when --screenshot is given without --frames.
constexpr int kDefaultScreenshotFrames = 90;
// Both limits are inclusive. DesktopUsage and the --size error spell the same numbers out as text,
// so change them together.
constexpr int kMinSide = 64, kMaxSide = 8192;
/// About nine hours of play at 30 frames per second.
constexpr int kMaxFrames = 1'000'000;

namespace fs = std::filesystem;

// Splits at the first 'x': "540x960" gives "540" and "960". w and h are written only after both
// sides pass, so a refused value leaves the caller's size as it was.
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

// Serves frame numbers as well as frame counts (--frames, a tap's hold, a drag's length), so all
// of them share the range 1 to kMaxFrames and zero is refused.
std::optional<int> ParseFrame(std::string_view text) {
  const auto n = ParseInt32(text);
  if (!n || *n < 1 || *n > kMaxFrames) return std::nullopt;
  return n;
}

/// A fraction of the window: a finite number in 0..1.
std::optional<float> ParseFraction(std::string_view text) {
  const auto v = ParseDouble(text);
  // The isfinite test is needed for NaN, which compares false with everything and would slip past
  // both range checks.
  if (!v || !std::isfinite(*v) || *v < 0 || *v > 1) return std::nullopt;
  return static_cast<float>(*v);
}

/// "X,Y" as two fractions.
bool ParsePoint(std::string_view text, float& x, float& y) {
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos) return false;
  // Both halves are parsed before x or y is touched, so a bad Y does not leave a new X behind.
  const auto a = ParseFraction(text.substr(0, comma));
  const auto b = ParseFraction(text.substr(comma + 1));
  if (!a || !b) return false;
  x = *a;
  y = *b;
  return true;
}

/// FRAME@X,Y[:HOLD]
bool ParsePress(std::string_view text, ScriptedPress& p) {
  const size_t at = text.find('@');
  if (at == std::string_view::npos) return false;
  const auto frame = ParseFrame(text.substr(0, at));
  std::string_view rest = text.substr(at + 1);
  // Starting at 1 makes the ":HOLD" part optional. A hold that is present but bad replaces the 1
  // with an empty optional, which fails the joint check below.
  std::optional<int> hold = 1;
  if (const size_t colon = rest.find(':'); colon != std::string_view::npos) {
    hold = ParseFrame(rest.substr(colon + 1));
    rest = rest.substr(0, colon);
  }
  float x = 0, y = 0;
  if (!frame || !hold || !ParsePoint(rest, x, y)) return false;
  // The values follow the declaration order of ScriptedPress: frame, x, y, holdFrames. Reordering
  // that struct would silently change what is stored here.
  p = {*frame, x, y, *hold};
  return true;
}

/// FRAME@X0,Y0:X1,Y1:FRAMES
bool ParseDrag(std::string_view text, ScriptedDrag& d) {
  const size_t at = text.find('@');
  if (at == std::string_view::npos) return false;
  const auto frame = ParseFrame(text.substr(0, at));
  const std::string_view rest = text.substr(at + 1);
  const size_t c1 = rest.find(':');
  // A missing first colon is carried over into c2, so the next line catches one or no colon with a
  // single test. It also avoids searching from npos + 1, which wraps round to 0.
  const size_t c2 = c1 == std::string_view::npos ? c1 : rest.find(':', c1 + 1);
  if (!frame || c2 == std::string_view::npos) return false;
  const auto frames = ParseFrame(rest.substr(c2 + 1));
  ScriptedDrag out;
  if (!frames || !ParsePoint(rest.substr(0, c1), out.x0, out.y0) ||
      !ParsePoint(rest.substr(c1 + 1, c2 - c1 - 1), out.x1, out.y1))
    return false;
  out.frame = *frame;
  out.frames = *frames;
  d = out;
  return true;
}

// Making an entry in a folder takes both write and search permission, hence the two flags.
// access() judges by the real user id and only for this moment.
bool Writable(const fs::path& dir) { return ::access(dir.c_str(), W_OK | X_OK) == 0; }

/// Why `dir` cannot serve as a folder the game writes into ("" when it can):
/// it must be a writable folder, or not exist yet below a writable folder.
std::string FolderProblem(const std::string& dir) {
  // The answers are sentence fragments: callers put them straight after the quoted folder name, as
  // in "'/x' is not writable".
  if (dir.empty()) return "is empty";
  std::error_code ec;
  // The walk over parents below needs an absolute path; a bare relative name like "saves" has an
  // empty parent_path and would give it nothing to look at.
  fs::path p = fs::absolute(dir, ec);
  if (ec) return "cannot be resolved";
  const fs::file_status st = fs::status(p, ec);
  if (fs::exists(st)) {
    if (!fs::is_directory(st)) return "is not a folder";
    return Writable(p) ? "" : "is not writable";
  }
  // The nearest folder that exists must let the missing ones be made.
  for (fs::path up = p.parent_path(); !up.empty(); up = up.parent_path()) {
    const fs::file_status ust = fs::status(up, ec);
    if (!fs::exists(ust)) {
      // The root is its own parent, so without this break a root that cannot be examined would
      // keep the loop going for ever.
      if (up == up.parent_path()) break;
      continue;
    }
    if (!fs::is_directory(ust)) return "lies below a file";
    return Writable(up) ? "" : "cannot be created (" + up.string() + " is not writable)";
  }
  return "cannot be created";
}

bool ReadableFile(const std::string& file) {
  std::error_code ec;
  // Folders, pipes and devices are refused even when readable; a symbolic link is judged by its
  // target.
  return !file.empty() && fs::is_regular_file(file, ec) && ::access(file.c_str(), R_OK) == 0;
}

}  // namespace

// Strips the scheme, cuts out the authority (the part before the first '/', '?' or '#'), splits
// that into host and port, and checks each by its characters. No name is looked up and no
// connection is made. The scheme must be in lower case.
bool IsServerAddress(const std::string& url) {
  std::string_view v = url;
  if (v.starts_with("https://"))
    v.remove_prefix(8);
  else if (v.starts_with("http://"))
    v.remove_prefix(7);
  else
    return false;
  const std::string_view authority = v.substr(0, v.find_first_of("/?#"));
  if (authority.find('@') != std::string_view::npos) return false;  // no user names in a base address
  std::string_view host = authority, port;
  if (authority.starts_with('[')) {
    const size_t close = authority.find(']');
    // A bracket closing at index 1 means "[]", an address with nothing in it.
    if (close == std::string_view::npos || close == 1) return false;
    for (char c : authority.substr(1, close - 1))
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
    host = authority.substr(0, close + 1);
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty() && after[0] != ':') return false;
    if (!after.empty()) port = after.substr(1);
    // A bare ':' has to be refused here, because the empty port it leaves would look the same as
    // no port at all to the check further down.
    if (after == ":") return false;
  } else {
    // The first colon splits, so "host:80:90" yields the port "80:90", which the digit check then
    // refuses.
    const size_t colon = authority.find(':');
    if (colon != std::string_view::npos) {
      host = authority.substr(0, colon);
      port = authority.substr(colon + 1);
      if (port.empty()) return false;
    }
    if (host.empty() || host.size() > 253) return false;
    // The cast to unsigned char matters: passing a negative char to the ctype functions is
    // undefined behaviour.
    for (char c : host)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') return false;
    if (host.front() == '.' || host.front() == '-' || host.find("..") != std::string_view::npos) return false;
  }
  if (!port.empty()) {
    // Digits are required before parsing so that a sign, as in "+80", is refused whatever
    // ParseInt32 accepts.
    for (char c : port)
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    const auto n = ParseInt32(port);
    if (!n || *n < 1 || *n > 65535) return false;
  }
  for (char c : v)
    if (std::isspace(static_cast<unsigned char>(c)) || std::iscntrl(static_cast<unsigned char>(c))) return false;
  return true;
}

// The sizes, the default of 90 frames and the seed range are literal text here, so they must be
// edited along with the constants and defaults they describe. The string has static storage and is
// not to be freed.
const char* DesktopUsage() {
  return "usage: rampjet [options]\n"
         "  --data-dir DIR        data folder (preference store, logs); persists between runs\n"
         "  --assets DIR          asset folder (default: the source tree's assets/)\n"
         "  --size WxH            window size in pixels, each side 64 to 8192 (default 540x960)\n"
         "  --config-server URL   configuration server base address (e.g. https://127.0.0.1:8443)\n"
         "  --ca-file FILE        CA bundle that verifies the configuration server\n"
         "  --screenshot FILE     write a PNG of the last frame and exit (see --frames)\n"
         "  --frames N            frames to run, one frame period each, then exit\n"
         "                        (default with --screenshot: 90)\n"
         "  --tap F@X,Y[:H]       press the pointer at frame F for H frames (default 1), at X,Y\n"
         "                        fractions of the window from its top-left corner; repeatable\n"
         "  --drag F@X0,Y0:X1,Y1:N  press the pointer at frame F at X0,Y0, move it to X1,Y1\n"
         "                        over N frames and release it there; repeatable\n"
         "  --scene NAME          first scene (default: the game's LoadingScreen, which sets\n"
         "                        the game up; other scenes get the same set-up first)\n"
         "  --seed S              random seed, 0 to 4294967295 (default 1)\n"
         "  --record FILE         record the session (start, answers, input) for --replay\n"
         "  --replay FILE         play a recorded session back in the window (its own input ignored)\n"
         "  --verbose             echo the game's log to stderr (it is always kept in\n"
         "                        rampjet.log in the data folder)\n"
         "Mouse: button 0 is the finger. Hold the button or the B key for the jetpack.\n";
}

// A variable that is set but empty counts as unset. With neither variable usable the result is
// relative, so it depends on the working directory.
std::string DefaultDesktopDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/rampjet";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/rampjet";
  return "rampjet-data";
}

// Every option except --help, -h and --verbose takes the next argument as its value, even one that
// starts with dashes: "--scene --verbose" names a scene "--verbose". A repeated option overwrites
// the earlier value, while --tap and --drag add to their lists.
ParsedOptions ParseDesktopOptions(const std::vector<std::string>& args) {
  DesktopOptions o;
  bool framesGiven = false, dataDirGiven = false;
  auto fail = [](std::string why) { return ParsedOptions{std::nullopt, std::move(why)}; };
  // Keep this list in step with the branches below. A branch whose name is missing here is
  // reported as an unknown option; a name without a branch would swallow its value without effect.
  static const char* const kValued[] = {"--data-dir", "--assets", "--config-server", "--ca-file", "--scene",
                                        "--screenshot", "--frames", "--size", "--tap", "--drag", "--seed",
                                        "--record",     "--replay"};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Absent options with an empty error is how the caller tells help from failure. It takes
    // effect at once, so later arguments go unchecked.
    if (arg == "--help" || arg == "-h") return ParsedOptions{};
    if (arg == "--verbose") {
      o.verbose = true;
      continue;
    }
    bool known = false;
    for (const char* k : kValued) known = known || arg == k;
    if (!known) return fail("unknown option " + (arg.empty() ? std::string("''") : arg));
    if (i + 1 >= args.size()) return fail("missing value for " + arg);
    // Advancing i here consumes the value, so the loop does not read it again as an option.
    const std::string& v = args[++i];
    if (arg == "--data-dir") {
      if (const std::string why = FolderProblem(v); !why.empty()) return fail("bad --data-dir: '" + v + "' " + why);
      o.dataDir = v;
      dataDirGiven = true;
    } else if (arg == "--assets") {
      std::error_code ec;
      if (v.empty() || !fs::is_directory(fs::path(v) / "settings", ec) || !fs::is_directory(fs::path(v) / "lang", ec))
        return fail("bad --assets: '" + v + "' is not an asset folder (with settings/ and lang/)");
      o.assetDir = v;
    } else if (arg == "--config-server") {
      if (!IsServerAddress(v)) return fail("bad --config-server: '" + v + "' is not an http(s)://HOST[:PORT] address");
      o.configServer = v;
    } else if (arg == "--ca-file") {
      if (!ReadableFile(v)) return fail("bad --ca-file: '" + v + "' is not a readable file");
      o.caFile = v;
    } else if (arg == "--scene") {
      if (v.empty()) return fail("bad --scene: empty name");
      o.scene = v;
    } else if (arg == "--screenshot") {
      std::error_code ec;
      // Making the path absolute gives a bare "shot.png" a parent folder to check. The option
      // itself keeps the text as typed.
      const fs::path abs = v.empty() ? fs::path() : fs::absolute(v, ec);
      // The order matters: ec must be read for the result of absolute() before is_directory reuses
      // it.
      if (v.empty() || ec || fs::is_directory(abs, ec)) return fail("bad --screenshot: '" + v + "' is not a file name");
      const fs::path dir = abs.parent_path();
      if (!fs::is_directory(dir, ec) || !Writable(dir))
        return fail("bad --screenshot: folder '" + dir.string() + "' does not exist or is not writable");
      o.screenshot = v;
    } else if (arg == "--frames") {
      const auto n = ParseFrame(v);
      if (!n) return fail("bad --frames: '" + v + "' (a whole number from 1 to " + std::to_string(kMaxFrames) + ")");
      o.frames = *n;
      framesGiven = true;
    } else if (arg == "--size") {
      if (!ParseSize(v, o.width, o.height)) return fail("bad --size: '" + v + "' (WxH, each side 64 to 8192)");
    } else if (arg == "--tap") {
      ScriptedPress p;
      if (!ParsePress(v, p)) return fail("bad --tap: '" + v + "' (FRAME@X,Y[:HOLD] with X and Y in 0..1)");
      o.presses.push_back(p);
    } else if (arg == "--drag") {
      ScriptedDrag d;
      if (!ParseDrag(v, d)) return fail("bad --drag: '" + v + "' (FRAME@X0,Y0:X1,Y1:FRAMES with X and Y in 0..1)");
      o.drags.push_back(d);
    } else if (arg == "--record") {
      std::error_code ec;
      const fs::path abs = v.empty() ? fs::path() : fs::absolute(v, ec);
      if (v.empty() || ec || fs::is_directory(abs, ec)) return fail("bad --record: '" + v + "' is not a file name");
      if (!fs::is_directory(abs.parent_path(), ec) || !Writable(abs.parent_path()))
        return fail("bad --record: folder '" + abs.parent_path().string() + "' does not exist or is not writable");
      o.record = v;
    } else if (arg == "--replay") {
      if (!ReadableFile(v)) return fail("bad --replay: '" + v + "' is not a readable file");
      o.replay = v;
    } else if (arg == "--seed") {
      // Parsed as 64 bits because the upper half of the seed range, from 2147483648, does not fit
      // a signed 32-bit integer.
      const auto n = ParseInt64(v);
      if (!n || *n < 0 || *n > 0xFFFFFFFFll) return fail("bad --seed: '" + v + "' (0 to 4294967295)");
      o.seed = static_cast<std::uint32_t>(*n);
    }
  }
  // Decided after the loop so that --frames and --screenshot may come in either order.
  if (!o.screenshot.empty() && !framesGiven) o.frames = kDefaultScreenshotFrames;
  if (!o.record.empty() && !o.replay.empty()) return fail("--record and --replay do not go together");
  if (!o.replay.empty()) {
    // A replay starts from the recording's own data folder, restored into an empty one.
    std::error_code ec;
    // A folder that does not exist yet passes as empty. Without --data-dir, dataDir stays empty
    // and the return below skips the default, so a replay is not pointed at the player's own data.
    if (dataDirGiven && fs::exists(o.dataDir, ec) && !fs::is_empty(o.dataDir, ec))
      return fail("bad --data-dir: a replay needs an empty folder, and '" + o.dataDir + "' is not");
    return ParsedOptions{o, ""};
  }
  if (o.dataDir.empty()) {
    o.dataDir = DefaultDesktopDataDir();
    // The default gets the same check as a typed folder, since the environment may name an
    // unusable place.
    if (const std::string why = FolderProblem(o.dataDir); !why.empty())
      return fail("the data folder '" + o.dataDir + "' " + why + "; choose one with --data-dir");
  }
  return ParsedOptions{o, ""};
}

}  // namespace rj::desktop
