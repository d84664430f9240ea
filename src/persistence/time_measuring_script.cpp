#include "persistence/time_measuring_script.h"

#include "platform/engine/object_functions.h"
#include "platform/engine/time.h"
#include "platform/store/preference_store.h"

void TimeMeasuringScript::Awake() {
  if (instance) {
    rj::Destroy(gameObject());
    return;
  }
  instance = rj::MakeHandle(this);
  rj::DontDestroyOnLoad(gameObject());
}

void TimeMeasuringScript::Start() {
  // A copy waiting for its deferred removal must not touch the shared key.
  if (!IsLive()) return;
  rj::PreferenceStore& prefs = rj::Prefs();
  if (!prefs.HasKey(TOTAL_TIME_KEY)) {
    lastSavedTime = 0.0f;
    prefs.SetFloat(TOTAL_TIME_KEY, 0.0f);
  } else {
    lastSavedTime = prefs.GetFloat(TOTAL_TIME_KEY, 0.0f);
  }
}

void TimeMeasuringScript::Update() {
  if (!IsLive()) return;
  // Real time: slow motion and paused game time still count as time in the app.
  deltaTime += rj::Time::unscaledDeltaTime();
  if (deltaTime > MAX_SAVE_INTERVAL) {
    lastSavedTime += deltaTime;
    rj::Prefs().SetFloat(TOTAL_TIME_KEY, lastSavedTime);
    deltaTime = 0.0f;
  }
}
