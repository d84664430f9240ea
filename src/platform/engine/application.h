#pragma once
// Application: facts about the running app (data folder, package id, system
// language) set by the app at start-up, plus pause, quit and URL opening.

#include <functional>
#include <string>
#include <string_view>

namespace rj {

/// The device language. The values are fixed (Afrikaans = 0, then alphabetical,
/// the two Chinese scripts after Vietnamese, Unknown last): a session recording
/// stores the number.
enum class SystemLanguage {
  Afrikaans = 0,
  Arabic,
  Basque,
  Belarusian,
  Bulgarian,
  Catalan,
  Chinese,
  Czech,
  Danish,
  Dutch,
  English,
  Estonian,
  Faroese,
  Finnish,
  French,
  German,
  Greek,
  Hebrew,
  Hungarian,
  Icelandic,
  Indonesian,
  Italian,
  Japanese,
  Korean,
  Latvian,
  Lithuanian,
  Norwegian,
  Polish,
  Portuguese,
  Romanian,
  Russian,
  SerboCroatian,
  Slovak,
  Slovenian,
  Spanish,
  Swedish,
  Thai,
  Turkish,
  Ukrainian,
  Vietnamese,
  ChineseSimplified,
  ChineseTraditional,
  Unknown,
};

/// Maps a POSIX locale name ("de_DE.UTF-8", "zh_TW", "pt-BR") to a language; Unknown if unrecognised.
SystemLanguage SystemLanguageFromLocale(std::string_view locale);

class Application {
 public:
  /// The folder the game writes its data to (set by the app; "" by default).
  static const std::string& persistentDataPath();
  static void SetPersistentDataPath(std::string path);
  /// Package identifier, e.g. "com.example.game" (settable; a fixed default).
  static const std::string& identifier();
  static void SetIdentifier(std::string id);
  /// App version text (settable; "1.0" by default).
  static const std::string& version();
  static void SetVersion(std::string version);
  /// Device language (settable; English by default).
  static SystemLanguage systemLanguage();
  static void SetSystemLanguage(SystemLanguage language);
  /// True from start-up until the app has quit.
  static bool isPlaying();
  /// True while the app is paused (backgrounded).
  static bool isPaused();
  static bool isMobilePlatform();
  static void SetMobilePlatform(bool mobile);

  /// Requests quitting: at the end of the current frame (at once outside a
  /// frame) OnApplicationQuit goes to the components of active objects, then
  /// every scene is torn down and Engine::quitRequested() turns true.
  static void Quit();
  /// Reports that the app was paused or resumed; OnApplicationPause(paused) is
  /// delivered to components of active objects at the end of the frame in
  /// which the change is seen.
  static void SetPaused(bool paused);
  /// The pause state last requested with SetPaused (it takes effect at the next frame).
  static bool pauseRequested();
  /// Opens a link through the handler (by default the URL is only logged: "OpenURL: <url>").
  static void OpenURL(std::string_view url);
  static void SetOpenURLHandler(std::function<void(const std::string&)> handler);
  /// Mirrors Time::targetFrameRate.
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
};

}  // namespace rj
