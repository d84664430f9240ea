/*
 * Keeps the app's facts in the shared engine state and carries out pausing, quitting and link
 * opening. Pause and quit are split into a request and a delivery: SetPaused and Quit can be
 * called from game code, while DeliverPendingPause and DoQuit run the component callbacks. Both
 * deliveries work on a list of handles gathered beforehand, so a callback may destroy objects or
 * load others. The locale lookup stands apart and touches no state.
 */
#include "platform/engine/application.h"

#include <cctype>

#include "platform/engine/engine_state.h"
#include "platform/engine/object_functions.h"
#include "platform/engine/time.h"

namespace rj {

using detail::State;

// Splits the name into a lower-case language and an upper-case region, each ending at the first
// non-letter. "pt-BR" gives "pt" and "BR"; "de_DE.UTF-8" gives "de" and "DE", the rest being
// ignored.
SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
  std::string lang, region;
  std::size_t i = 0;
  for (; i < locale.size() && std::isalpha(static_cast<unsigned char>(locale[i])); ++i)
    lang += static_cast<char>(std::tolower(static_cast<unsigned char>(locale[i])));
  // Only the first subtag is read as the region: "zh-Hant-HK" gives "HANT", and "es_419" leaves
  // the region empty because a digit ends it at once.
  if (i < locale.size() && (locale[i] == '_' || locale[i] == '-')) {
    for (++i; i < locale.size() && std::isalpha(static_cast<unsigned char>(locale[i])); ++i)
      region += static_cast<char>(std::toupper(static_cast<unsigned char>(locale[i])));
  }
  struct Entry {
    const char* code;
    SystemLanguage language;
  };
  // One language may have several rows, such as the older codes "iw" and "in" beside "he" and
  // "id". Region plays no part here.
  static constexpr Entry kTable[] = {
      {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},
      {"eu", SystemLanguage::Basque},        {"be", SystemLanguage::Belarusian},
      {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
      {"cs", SystemLanguage::Czech},         {"da", SystemLanguage::Danish},
      {"nl", SystemLanguage::Dutch},         {"en", SystemLanguage::English},
      {"et", SystemLanguage::Estonian},      {"fo", SystemLanguage::Faroese},
      {"fi", SystemLanguage::Finnish},       {"fr", SystemLanguage::French},
      {"de", SystemLanguage::German},        {"el", SystemLanguage::Greek},
      {"he", SystemLanguage::Hebrew},        {"iw", SystemLanguage::Hebrew},
      {"hu", SystemLanguage::Hungarian},     {"is", SystemLanguage::Icelandic},
      {"id", SystemLanguage::Indonesian},    {"in", SystemLanguage::Indonesian},
      {"it", SystemLanguage::Italian},       {"ja", SystemLanguage::Japanese},
      {"ko", SystemLanguage::Korean},        {"lv", SystemLanguage::Latvian},
      {"lt", SystemLanguage::Lithuanian},    {"nb", SystemLanguage::Norwegian},
      {"nn", SystemLanguage::Norwegian},     {"no", SystemLanguage::Norwegian},
      {"pl", SystemLanguage::Polish},        {"pt", SystemLanguage::Portuguese},
      {"ro", SystemLanguage::Romanian},      {"ru", SystemLanguage::Russian},
      {"sh", SystemLanguage::SerboCroatian}, {"sr", SystemLanguage::SerboCroatian},
      {"hr", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
      {"sl", SystemLanguage::Slovenian},     {"es", SystemLanguage::Spanish},
      {"sv", SystemLanguage::Swedish},       {"th", SystemLanguage::Thai},
      {"tr", SystemLanguage::Turkish},       {"uk", SystemLanguage::Ukrainian},
      {"vi", SystemLanguage::Vietnamese},
  };
  // Chinese is settled before the table because its script depends on the region: "zh_TW" is
  // Traditional, while "zh_CN" and a bare "zh" are Simplified.
  if (lang == "zh") {
    const bool traditional = region == "TW" || region == "HK" || region == "MO" || region == "HANT";
    return traditional ? SystemLanguage::ChineseTraditional : SystemLanguage::ChineseSimplified;
  }
  // The whole code must match, so "fil" is not taken for "fi". An empty locale or "C" falls
  // through to Unknown.
  for (const Entry& e : kTable)
    if (lang == e.code) return e.language;
  return SystemLanguage::Unknown;
}

const std::string& Application::persistentDataPath() { return State().app.persistentDataPath; }
void Application::SetPersistentDataPath(std::string path) { State().app.persistentDataPath = std::move(path); }
const std::string& Application::identifier() { return State().app.identifier; }
void Application::SetIdentifier(std::string id) { State().app.identifier = std::move(id); }
const std::string& Application::version() { return State().app.version; }
void Application::SetVersion(std::string version) { State().app.version = std::move(version); }
SystemLanguage Application::systemLanguage() { return State().app.language; }
void Application::SetSystemLanguage(SystemLanguage language) { State().app.language = language; }
bool Application::isPlaying() { return State().app.playing; }
bool Application::isPaused() { return State().app.paused; }
bool Application::isMobilePlatform() { return State().app.mobile; }
void Application::SetMobilePlatform(bool mobile) { State().app.mobile = mobile; }
int Application::targetFrameRate() { return Time::targetFrameRate(); }
void Application::SetTargetFrameRate(int fps) { Time::SetTargetFrameRate(fps); }

// Within a frame only a flag is set, so the scenes are not torn down under the callback that
// asked. Calls after the app has quit do nothing.
void Application::Quit() {
  auto& st = State();
  if (st.app.quit) return;
  if (st.inFrame) {
    st.app.quitPending = true;
  } else {
    detail::DoQuit();
  }
}

// Records the wish only; isPaused() keeps its old value until SendPause runs.
void Application::SetPaused(bool paused) { State().app.pausedRequested = paused; }
bool Application::pauseRequested() { return State().app.pausedRequested; }

void Application::OpenURL(std::string_view url) {
  const std::string text(url);
  auto handler = State().app.openUrl;  // copy: the handler may replace itself
  if (handler) {
    GuardedCall([&] { handler(text); });
  } else {
    Log::Info("OpenURL: " + text);
  }
}

void Application::SetOpenURLHandler(std::function<void(const std::string&)> handler) {
  State().app.openUrl = std::move(handler);
}

namespace detail {

namespace {
// Components on active objects, collected first so callbacks may change the scene.
std::vector<Handle<Component>> ActiveComponents() {
  // Handles rather than pointers are kept, so a component destroyed by an earlier callback yields
  // null and is skipped by the loops below.
  std::vector<Handle<Component>> out;
  VisitObjects(false, [&](GameObject& g) {
    for (Component* c : g.components())
      if (EngineAccess::IsAwoken(*c) && !EngineAccess::IsTornDown(*c)) out.emplace_back(c);
    return false;
  });
  return out;
}
}  // namespace

// The flag changes before the callbacks, so isPaused() already agrees with the argument they
// receive.
void SendPause(bool paused) {
  State().app.paused = paused;
  for (auto& h : ActiveComponents())
    if (Component* c = h.Get()) GuardedCall([&] { c->OnApplicationPause(paused); });
}

// Compares the last request with the last delivered state, so a pause and resume that both arrive
// between two deliveries cancel out and no callback runs.
void DeliverPendingPause() {
  auto& app = State().app;
  if (app.pausedRequested != app.paused) SendPause(app.pausedRequested);
}

// The order matters: quit callbacks run while the scenes still exist, then the scenes are torn
// down, and only then does isPlaying() turn false. Code running during teardown therefore still
// sees the app as playing.
void DoQuit() {
  auto& st = State();
  if (st.app.quit) return;
  st.app.quitPending = false;
  for (auto& h : ActiveComponents())
    if (Component* c = h.Get()) GuardedCall([&] { c->OnApplicationQuit(); });
  TearDownAllScenes(true);
  st.app.playing = false;
  st.app.quit = true;
}

}  // namespace detail
}  // namespace rj
