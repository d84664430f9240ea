#pragma once
// Session recordings: what a run needs to be played again exactly, and its
// playback. The runtime is deterministic on its virtual clock, so the starting
// data folder, the seed, the configuration answers and the raw input, each
// event stamped with the frame that sampled it, replay the same session.
//
// The file is JSON lines (docs/recording.md): a header, then one line per
// frame that had input or a pause change, a state line once a second of game
// time (a hash of the vehicle and the saved progress, with the values in
// clear), the configuration transfers, and an end line. Lines are flushed as
// they are written, so a run killed mid-session leaves a file that replays up
// to its last whole line.

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game_setup.h"
#include "platform/engine/input.h"
#include "platform/net/http_client.h"

/// The recording format's version; a reader refuses any other.
constexpr int kRecordingVersion = 1;

/// This build's identity: a recording replays only on the build that made it.
const std::string& BuildVersion();

/// What a recording starts from.
struct RecordingHeader {
  std::string build;
  std::uint32_t seed = 1;
  double framePeriod = 0;
  int screenWidth = 0, screenHeight = 0;
  std::int64_t utcStartTicks = 0;   ///< the calendar clock at launch
  std::int64_t utcOffsetTicks = 0;  ///< local time minus UTC
  std::string scene;                ///< the --scene the run started with (empty: the game's own start)
  int systemLanguage = 0;           ///< the device language the run saw
  /// The data folder's files at launch (name -> bytes), logs and journals left out.
  std::map<std::string, std::string> files;
};

/// One frame's input as recorded: events at screen fractions (x, y from 0 to
/// 1, y from the bottom), and a pause change.
struct RecordedEvent {
  rj::RawInputEvent::Type type = rj::RawInputEvent::PointerMove;
  int code = 0;
  double x = 0, y = 0;  ///< fractions of the screen
};

struct RecordedFrame {
  int frame = 0;
  std::vector<RecordedEvent> events;
  std::optional<bool> paused;
  std::optional<std::pair<int, int>> screen;  ///< the screen's new size in pixels
};

/// The once-a-second check of a recording.
struct RecordedState {
  int frame = 0;
  std::string hash;     ///< 16 hex digits
  std::string summary;  ///< the hashed values, readable
};

/// A configuration transfer as the session saw it.
struct RecordedTransfer {
  std::string url;
  rj::HttpResult result;
};

/// The data folder's files a recording starts from (the preference store, the
/// rating state; not logs or journals). False with `error` when the folder
/// holds more than a recording carries.
bool SnapshotDataFolder(const std::string& dir, std::map<std::string, std::string>& files, std::string& error);

/// The state a recording checks each second: the vehicle's pose and velocity
/// and the saved progress (cash, best, levels), as a hash and in clear.
RecordedState CurrentState(int frame);

/// Writes a recording as the session runs. Call BeforeFrame before each engine
/// frame and AfterFrame after it; the configuration transfers are recorded
/// through the fetcher's observer from Start on.
class SessionRecorder {
 public:
  /// Creates `path` and writes the header; null with `error` on failure.
  static std::unique_ptr<SessionRecorder> Start(const std::string& path, const RecordingHeader& header,
                                                std::string& error);
  ~SessionRecorder();
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  /// Records the input the coming frame will sample (and a pause or size change).
  void BeforeFrame();
  /// Records the state line when a second of frames has passed.
  void AfterFrame();
  /// Writes the end line and closes the file.
  void Finish();

 private:
  explicit SessionRecorder(std::FILE* file) : file_(file) {}
  void WriteLine(const std::string& line);

  std::FILE* file_;
  bool paused_ = false;
  int width_ = 0, height_ = 0;
  int framesPerCheck_ = 30;
  int lastFrame_ = 0;
};

/// A recording read back, and its playback through the same input path.
class SessionReplay {
 public:
  /// Reads `path`; nullopt with `error` when it cannot be replayed here (not
  /// a recording, another format version, another build, a damaged line
  /// before the last). A last line cut short by a kill is dropped.
  static std::optional<SessionReplay> Load(const std::string& path, std::string& error);

  const RecordingHeader& header() const { return header_; }
  /// The last frame the recording holds whole.
  int lastFrame() const { return lastFrame_; }
  /// Whether the recording ended normally (false: cut short).
  bool complete() const { return complete_; }

  /// Writes the starting files into `dir` (which must hold no store yet).
  bool RestoreDataFolder(const std::string& dir, std::string& error) const;
  /// Answers the configuration fetches from the recorded transfers, in order.
  void InstallTransport() const;
  /// Feeds the input recorded for the coming frame (the engine's next frame).
  void BeforeFrame();
  /// Compares the state after the frame with the recorded one, if there is
  /// one; false with `divergence` saying what differed.
  bool AfterFrame(std::string& divergence);

 private:
  RecordingHeader header_;
  std::map<int, RecordedFrame> frames_;
  std::map<int, RecordedState> states_;
  std::vector<RecordedTransfer> transfers_;
  int lastFrame_ = 0;
  bool complete_ = false;
};

/// Sets the game up like SetUpGame and starts recording it into `path`: the
/// data folder is copied into the recording first, and the calendar follows
/// game time from now on, so the replay reads the same dates. Null with
/// `error` when either cannot be done. `scene` is the scene the run starts at.
std::unique_ptr<SessionRecorder> SetUpRecordedGame(const std::string& path, const GameSetup& setup,
                                                   const std::string& scene, std::string& error);

/// Sets the game up as `replay`'s run was: its files restored into
/// setup.dataDir (which must be empty), its seed, screen, language, calendar
/// and configuration answers; the first scene is requested. False with `error`.
bool SetUpReplayedGame(const SessionReplay& replay, GameSetup setup, std::string& error);
