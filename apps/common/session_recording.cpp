/*
 * Captures a game session as lines of JSON and plays it back, checking along the way that the game
 * reaches the same state. The recorder writes a header with the starting conditions, then input
 * before a frame, a hashed state after some frames and configuration transfers as they are
 * observed. Playback indexes input and states by frame number, rebuilds the start and feeds each
 * frame its recorded input. Both sides number the coming frame as the current count plus one and
 * build states with one function, so hashes compare.
 */
#include "session_recording.h"

#include <openssl/evp.h>

#include <cinttypes>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "core/game_manager.h"
#include "persistence/save_game_progress.h"
#include "persistence/settings_save.h"
#include "platform/engine/runtime.h"
#include "platform/engine/screen.h"
#include "platform/engine/wall_clock.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/preference_store.h"
#include "round/player.h"
#include "tuning/fetcher.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// A recording carries the store and the rating state, not a whole disk.
constexpr std::uintmax_t kMaxSnapshotBytes = 32u << 20;

std::string Base64(const std::string& bytes) {
  // Each started group of 3 bytes becomes 4 characters, and EVP_EncodeBlock adds a terminating
  // NUL: 5 bytes need 4 * 2 + 1 = 9. The count it returns leaves the NUL out, so the resize trims
  // the string to 8.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

std::optional<std::string> FromBase64(const std::string& text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out(text.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  // DecodeBlock counts the padding as bytes.
  size_t pad = 0;
  if (!text.empty() && text.back() == '=') ++pad;
  if (text.size() > 1 && text[text.size() - 2] == '=') ++pad;
  // For "TWE=" the decoder reports 3 bytes and pad is 1, which leaves the 2 real ones; without
  // this a restored file would gain zero bytes at its end.
  out.resize(static_cast<size_t>(n) - pad);
  return out;
}

// Going through unsigned char gives bytes above 127 the same value whatever the sign of char; the
// multiplication wraps at 64 bits.
std::uint64_t Fnv1a(const std::string& text) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

// The rfind calls at position 0 are prefix tests, so "rampjet.log.1" is left out too. A "-wal"
// file is not matched and is copied: SQLite can hold committed changes there, and it rebuilds the
// "-shm" index from it.
bool LeftOutOfSnapshots(const std::string& name) {
  // Logs and journals describe a run; they do not change how it plays.
  const bool sharedMemoryIndex = name.size() > 4 && name.compare(name.size() - 4, 4, "-shm") == 0;
  return name.rfind("sdk-", 0) == 0 || name.rfind("rampjet.log", 0) == 0 || sharedMemoryIndex;
}

int CurrentFrame() { return static_cast<int>(rj::Time::frameCount()); }

// Stores the position as a share of the screen: x 270 on a width of 1080 becomes 0.25. Load reads
// the four values by index, so their order is part of the format.
json EventJson(const rj::RawInputEvent& e) {
  const double w = std::max(1, rj::Screen::width()), h = std::max(1, rj::Screen::height());
  return json::array({static_cast<int>(e.type), e.code, e.position.x / w, e.position.y / h});
}

}  // namespace

const std::string& BuildVersion() {
  static const std::string version = RAMPJET_BUILD_VERSION;
  return version;
}

bool SnapshotDataFolder(const std::string& dir, std::map<std::string, std::string>& files, std::string& error) {
  files.clear();
  std::error_code ec;
  if (!fs::exists(dir, ec)) return true;  // a first launch: nothing yet
  std::uintmax_t total = 0;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    const std::string name = entry.path().filename().string();
    if (LeftOutOfSnapshots(name)) continue;
    // Added up before the file is read, so the file that crosses the limit is not loaded. These
    // are raw bytes; their Base64 text takes about a third more.
    total += entry.file_size(ec);
    if (total > kMaxSnapshotBytes) {
      error = "the data folder " + dir + " holds more than a recording carries (32 MB)";
      return false;
    }
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    files[name] = bytes.str();
  }
  // Catches a folder that could not be opened: the loop then runs zero times and would otherwise
  // pass for an empty folder.
  if (ec) {
    error = "cannot read the data folder " + dir + ": " + ec.message();
    return false;
  }
  return true;
}

// Hashes the printed text, not the raw values, so a change in wording, order or number format
// changes the hash. Without a player the vehicle's part is left out, so a player missing on one
// side also shows as a difference.
RecordedState CurrentState(int frame) {
  rj::PreferenceStore& prefs = rj::Prefs();
  char text[512];
  int n = std::snprintf(text, sizeof text, "scene %s", rj::SceneManager::GetActiveScene().name().c_str());
  const GameManager* game = rj::FindObjectOfType<GameManager>();
  if (const Player* player = game ? game->player.Get() : nullptr) {
    const rj::Vector3 p = player->transform().position();
    const rj::Rigidbody* body = player->rb.Get();
    const rj::Vector3 v = body ? body->velocity() : rj::Vector3{};
    // Nine significant digits tell any two different floats apart, so even a last-bit drift
    // changes the hash.
    n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n),
                       " state %d pos %.9g,%.9g,%.9g vel %.9g,%.9g,%.9g", static_cast<int>(game->gameState), p.x,
                       p.y, p.z, v.x, v.y, v.z);
  }
  std::snprintf(text + n, sizeof text - static_cast<size_t>(n), " cash %.9g best %.9g levels %d/%d/%d rounds %d",
                prefs.GetFloat(SaveGameProgress::CURRENCY_KEY), prefs.GetFloat(SaveGameProgress::BESTSCORE_KEY),
                prefs.GetInt(SaveGameProgress::RAMPSPEED_UPGRADECOUNT_KEY),
                prefs.GetInt(SaveGameProgress::JETPACK_UPGRADECOUNT_KEY),
                prefs.GetInt(SaveGameProgress::OFFLINEEARNINGS_UPGRADECOUNT_KEY),
                prefs.GetInt(SettingsSave::ROUNDS_PLAYED));
  RecordedState s;
  s.frame = frame;
  s.summary = text;
  char hash[24];
  std::snprintf(hash, sizeof hash, "%016" PRIx64, Fnv1a(s.summary));
  s.hash = hash;
  return s;
}

// ---- recording ----

std::unique_ptr<SessionRecorder> SessionRecorder::Start(const std::string& path, const RecordingHeader& header,
                                                         std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) {
    error = "cannot write the recording " + path;
    return nullptr;
  }
  std::unique_ptr<SessionRecorder> r(new SessionRecorder(file));
  json files = json::object();
  // File contents can be any bytes, while JSON strings must be UTF-8.
  for (const auto& [name, bytes] : header.files) files[name] = Base64(bytes);
  r->WriteLine(json{{"rampjet_recording", kRecordingVersion},
                    {"build", header.build},
                    {"seed", header.seed},
                    {"frame_period", header.framePeriod},
                    {"screen", {header.screenWidth, header.screenHeight}},
                    {"utc_start_ticks", header.utcStartTicks},
                    {"utc_offset_ticks", header.utcOffsetTicks},
                    {"scene", header.scene},
                    {"system_language", header.systemLanguage},
                    {"files", files}}
                   .dump());
  r->width_ = header.screenWidth;
  r->height_ = header.screenHeight;
  // Frames per second, rounded: a period of 1/30 gives 30. The inner floor turns a period of 0
  // into 1000 frames instead of a division by zero; the outer one keeps AfterFrame's modulo from
  // dividing by 0 when a period of, say, 3 seconds rounds to 0.
  r->framesPerCheck_ = std::max(1, static_cast<int>(std::lround(1.0 / std::max(header.framePeriod, 1e-3))));
  SessionRecorder* self = r.get();
  // The observer holds a bare pointer, which stays valid because the recorder keeps one heap
  // address and Finish removes the observer before the object goes away.
  KRSDK::Fetcher::SetTransferObserver([self](const std::string& url, const rj::HttpResult& result) {
    // A body need not be valid UTF-8, and dump throws on such text by default. The replace handler
    // writes a substitute character instead, so a replayed body can differ from the received one
    // there.
    self->WriteLine(json{{"transfer", url},
                         {"outcome", static_cast<int>(result.outcome)},
                         {"status", result.statusCode},
                         {"body", result.body},
                         {"error", result.error}}
                        .dump(-1, ' ', false, json::error_handler_t::replace));
  });
  return r;
}

SessionRecorder::~SessionRecorder() { Finish(); }

void SessionRecorder::WriteLine(const std::string& line) {
  if (file_ == nullptr) return;
  std::fputs(line.c_str(), file_);
  std::fputc('\n', file_);
  std::fflush(file_);
}

// Must run before the engine takes the pending events, which are only read here. A frame without
// changes writes no line, and the replay then feeds it nothing.
void SessionRecorder::BeforeFrame() {
  if (file_ == nullptr) return;
  const int frame = CurrentFrame() + 1;
  json line = {{"f", frame}};
  bool any = false;
  // Shares a line with the events because their fractions refer to this new size.
  if (rj::Screen::width() != width_ || rj::Screen::height() != height_) {
    width_ = rj::Screen::width();
    height_ = rj::Screen::height();
    line["screen"] = {width_, height_};
    any = true;
  }
  if (rj::Application::pauseRequested() != paused_) {
    paused_ = rj::Application::pauseRequested();
    line["p"] = paused_ ? 1 : 0;
    any = true;
  }
  if (!rj::InputSource::Pending().empty()) {
    json events = json::array();
    for (const rj::RawInputEvent& e : rj::InputSource::Pending()) events.push_back(EventJson(e));
    line["e"] = std::move(events);
    any = true;
  }
  if (any) WriteLine(line.dump());
  lastFrame_ = frame;
}

void SessionRecorder::AfterFrame() {
  if (file_ == nullptr) return;
  const int frame = CurrentFrame();
  lastFrame_ = frame;
  if (frame % framesPerCheck_ != 0) return;
  const RecordedState s = CurrentState(frame);
  WriteLine(json{{"f", frame}, {"h", s.hash}, {"s", s.summary}}.dump());
}

// Can be called twice: a null file marks a finished recording, so the destructor's call after an
// explicit one does nothing. The observer goes first, so no transfer reaches a recorder that is
// closing.
void SessionRecorder::Finish() {
  if (file_ == nullptr) return;
  KRSDK::Fetcher::SetTransferObserver({});
  WriteLine(json{{"end", lastFrame_}}.dump());
  std::fclose(file_);
  file_ = nullptr;
}

// ---- playback ----

std::optional<SessionReplay> SessionReplay::Load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the recording " + path;
    return std::nullopt;
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // A kill mid-write leaves the last line without its newline, or cut short.
  const bool lastLineWhole = [&] {
    // Reading to the end left the stream failed, which would block the seek. On an empty file the
    // seek itself fails and the result is false.
    in.clear();
    in.seekg(-1, std::ios::end);
    char c = 0;
    return in.get(c) && c == '\n';
  }();
  if (lines.empty()) {
    error = path + " is empty";
    return std::nullopt;
  }
  SessionReplay r;
  const json head = json::parse(lines[0], nullptr, false);
  if (head.is_discarded() || !head.is_object() || !head.contains("rampjet_recording")) {
    error = path + " is not a rampjet recording";
    return std::nullopt;
  }
  if (head["rampjet_recording"] != kRecordingVersion) {
    error = path + " is a recording of format " + head["rampjet_recording"].dump() + "; this build reads format " +
            std::to_string(kRecordingVersion);
    return std::nullopt;
  }
  try {
    RecordingHeader& h = r.header_;
    h.build = head.at("build").get<std::string>();
    if (h.build != BuildVersion()) {
      error = path + " was recorded by build " + h.build + "; this is build " + BuildVersion() +
              ", which may play it differently";
      return std::nullopt;
    }
    h.seed = head.at("seed").get<std::uint32_t>();
    h.framePeriod = head.at("frame_period").get<double>();
    h.screenWidth = head.at("screen").at(0).get<int>();
    h.screenHeight = head.at("screen").at(1).get<int>();
    h.utcStartTicks = head.at("utc_start_ticks").get<std::int64_t>();
    h.utcOffsetTicks = head.at("utc_offset_ticks").get<std::int64_t>();
    h.scene = head.at("scene").get<std::string>();
    h.systemLanguage = head.at("system_language").get<int>();
    for (const auto& [name, text] : head.at("files").items()) {
      auto bytes = FromBase64(text.get<std::string>());
      // RestoreDataFolder joins each name to its folder, so it must name a single entry there. The
      // exception is caught below and becomes the damaged-header message.
      if (!bytes || name.find('/') != std::string::npos || name == "." || name == "..")
        throw std::runtime_error("bad file " + name);
      h.files[name] = std::move(*bytes);
    }
  } catch (const std::exception& e) {
    error = path + ": a damaged header (" + e.what() + ")";
    return std::nullopt;
  }

  for (size_t i = 1; i < lines.size(); ++i) {
    const bool last = i + 1 == lines.size();
    const json j = json::parse(lines[i], nullptr, false);
    // A last line without its newline is dropped even when it parses. The same damage earlier is
    // an error, because the replay would go on with input missing.
    if (j.is_discarded() || !j.is_object() || (last && !lastLineWhole)) {
      if (last) break;  // cut short by a kill: replay up to the line before
      error = path + ": line " + std::to_string(i + 1) + " is damaged";
      return std::nullopt;
    }
    try {
      // Lines carry no type, so their keys decide. State and input lines both have "f"; testing
      // for "h" first tells them apart, and whatever remains is read as input.
      if (j.contains("end")) {
        r.lastFrame_ = std::max(r.lastFrame_, j["end"].get<int>());
        r.complete_ = true;
      } else if (j.contains("transfer")) {
        RecordedTransfer t;
        t.url = j["transfer"].get<std::string>();
        t.result.outcome = static_cast<rj::HttpOutcome>(j.at("outcome").get<int>());
        t.result.statusCode = j.at("status").get<long>();
        t.result.body = j.at("body").get<std::string>();
        t.result.error = j.at("error").get<std::string>();
        r.transfers_.push_back(std::move(t));
      } else if (j.contains("h")) {
        RecordedState s;
        s.frame = j.at("f").get<int>();
        s.hash = j["h"].get<std::string>();
        s.summary = j.value("s", "");
        r.states_[s.frame] = s;
        r.lastFrame_ = std::max(r.lastFrame_, s.frame);
      } else {
        // Absent keys leave the optionals empty, meaning no change, whereas a stored false is a
        // resume. An input line for frame 91 vouches only for frames up to 90.
        RecordedFrame f;
        f.frame = j.at("f").get<int>();
        if (j.contains("p")) f.paused = j["p"].get<int>() != 0;
        if (j.contains("screen")) f.screen = std::make_pair(j["screen"].at(0).get<int>(), j["screen"].at(1).get<int>());
        if (j.contains("e"))
          for (const json& e : j["e"])
            f.events.push_back({static_cast<rj::RawInputEvent::Type>(e.at(0).get<int>()), e.at(1).get<int>(),
                                e.at(2).get<double>(), e.at(3).get<double>()});
        // A frame's input is sampled before the frame runs: the frame before it is whole.
        r.lastFrame_ = std::max(r.lastFrame_, f.frame - 1);
        r.frames_[f.frame] = std::move(f);
      }
    } catch (const std::exception& e) {
      error = path + ": line " + std::to_string(i + 1) + " is damaged (" + e.what() + ")";
      return std::nullopt;
    }
  }
  return r;
}

// Needs an empty folder, because a leftover file would become part of the starting state. A
// failure partway leaves the files written so far.
bool SessionReplay::RestoreDataFolder(const std::string& dir, std::string& error) const {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir, ec)) {
    error = "cannot make the data folder " + dir;
    return false;
  }
  if (!fs::is_empty(dir, ec)) {
    error = "the replay's data folder " + dir + " is not empty";
    return false;
  }
  for (const auto& [name, bytes] : header_.files) {
    std::ofstream out(fs::path(dir) / name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      error = "cannot write " + (fs::path(dir) / name).string();
      return false;
    }
  }
  return true;
}

// The installed function owns a copy of the transfers, so it outlives this object. An address that
// is not next in order gets its latest earlier answer, found by searching back from the current
// position; one without an earlier answer gets an error result.
void SessionReplay::InstallTransport() const {
  struct Queue {
    std::vector<RecordedTransfer> transfers;
    size_t next = 0;
  };
  auto queue = std::make_shared<Queue>(Queue{transfers_, 0});
  KRSDK::Fetcher::SetTransport([queue](const std::string& url) {
    auto& q = *queue;
    if (q.next < q.transfers.size() && q.transfers[q.next].url == url) {
      // The tries of one fetch: every failed try of this address, then what ended it.
      size_t taken = q.next++;
      // With A failed, A failed, A answered, B answered, the first request for A takes entries 0
      // to 2, returns the answer at 2 and leaves B next. If A only failed before B, its last
      // failure is returned, and further tries find it again through the search below.
      while (q.transfers[taken].result.outcome == rj::HttpOutcome::NetworkError && q.next < q.transfers.size() &&
             q.transfers[q.next].url == url)
        taken = q.next++;
      return q.transfers[taken].result;
    }
    // A try the recording answered already (the fetch asks again for the same address).
    for (size_t i = q.next; i-- > 0;)
      if (q.transfers[i].url == url) return q.transfers[i].result;
    rj::HttpResult none;
    none.error = "not in the recording";
    return none;
  });
}

void SessionReplay::BeforeFrame() {
  const auto it = frames_.find(CurrentFrame() + 1);
  if (it == frames_.end()) return;
  const RecordedFrame& f = it->second;
  // Must come before w and h are read, so that this frame's fractions are scaled by the new size.
  if (f.screen) rj::Screen::SetResolution(f.screen->first, f.screen->second);
  if (f.paused) rj::Application::SetPaused(*f.paused);
  const double w = std::max(1, rj::Screen::width()), h = std::max(1, rj::Screen::height());
  for (const RecordedEvent& e : f.events)
    rj::InputSource::Feed({e.type, e.code, {static_cast<float>(e.x * w), static_cast<float>(e.y * h)}});
}

bool SessionReplay::AfterFrame(std::string& divergence) {
  const int frame = CurrentFrame();
  const auto it = states_.find(frame);
  if (it == states_.end()) return true;
  const RecordedState now = CurrentState(frame);
  // The hashes decide; the summaries only serve the message, as Load accepts a state line without
  // one.
  if (now.hash == it->second.hash) return true;
  divergence = "the replay diverged at frame " + std::to_string(frame) + ": recorded " + it->second.summary +
               "; replayed " + now.summary;
  return false;
}

// Only notes the scene in the header; requesting it is left to the caller, unlike in the replayed
// set-up below.
std::unique_ptr<SessionRecorder> SetUpRecordedGame(const std::string& path, const GameSetup& setup,
                                                   const std::string& scene, std::string& error) {
  RecordingHeader header;
  // Taken before SetUpGame, which opens the preference store and the log in this folder, so the
  // copy shows the files as they were before launch.
  if (!SnapshotDataFolder(setup.dataDir, header.files, error)) return nullptr;
  if (!SetUpGame(setup)) {
    error = "cannot use the data folder " + setup.dataDir;
    return nullptr;
  }
  // SetUpGame may have installed a shifted clock, so the start time read here already includes the
  // shift. Both values are read before Set replaces the current clock.
  rj::WallClock& system = rj::WallClock::Current();
  header.utcStartTicks = system.UtcNowTicks();
  header.utcOffsetTicks = system.LocalUtcOffsetTicks();
  rj::WallClock::Set(std::make_shared<rj::GameTimeWallClock>(header.utcStartTicks, header.utcOffsetTicks));
  header.build = BuildVersion();
  header.seed = setup.seed;
  header.framePeriod = rj::Engine::Instance().framePeriod();
  header.screenWidth = rj::Screen::width();
  header.screenHeight = rj::Screen::height();
  header.scene = scene;
  header.systemLanguage = static_cast<int>(rj::Application::systemLanguage());
  return SessionRecorder::Start(path, header, error);
}

bool SetUpReplayedGame(const SessionReplay& replay, GameSetup setup, std::string& error) {
  const RecordingHeader& h = replay.header();
  // Comes before SetUpGame, which opens the store from this folder and can create a log there, so
  // the folder would no longer be empty.
  if (!replay.RestoreDataFolder(setup.dataDir, error)) return false;
  setup.seed = h.seed;
  setup.screenWidth = h.screenWidth;
  setup.screenHeight = h.screenHeight;
  // The recorded start time already contains any shift the session had.
  setup.clockShiftSeconds = 0;
  if (!SetUpGame(setup)) {
    error = "cannot use the data folder " + setup.dataDir;
    return false;
  }
  // SetUpGame takes the language from the environment and sets its own clock, so the recorded ones
  // have to come after it.
  rj::Application::SetSystemLanguage(static_cast<rj::SystemLanguage>(h.systemLanguage));
  rj::WallClock::Set(std::make_shared<rj::GameTimeWallClock>(h.utcStartTicks, h.utcOffsetTicks));
  // Also after SetUpGame, whose process reset covers the fetch transport, and before the first
  // scene is requested.
  replay.InstallTransport();
  LoadFirstScene(h.scene);
  return true;
}
