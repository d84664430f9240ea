#include "frontend/scene_loader.h"

#include <memory>

#include "persistence/settings_save.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene.h"
#include "platform/math/mathf.h"
#include "platform/text/to_text.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

void SceneLoader::Start() {
  if (rj::Slider* slider = loadingSlider.Get()) slider->SetValue(0.0f);
  Invoke("StartLoading", kStartDelay, [this] { StartLoading(); });
}

void SceneLoader::StartLoading() {
  const SettingsSave* settings = SettingsSave::GetInstance();
  const bool agreed = settings != nullptr && settings->GDPRAgreed();
  StartCoroutine(LoadAsync(agreed ? nextScene : std::string("GDPRStep")));
}

rj::Routine SceneLoader::LoadAsync(std::string sceneName) {
  std::shared_ptr<rj::AsyncOperation> operation = rj::SceneManager::LoadSceneAsync(sceneName);
  if (!operation) co_return;
  while (!operation->isDone()) {
    // Looked up every frame: either may have been destroyed while the load runs.
    if (rj::Slider* slider = loadingSlider.Get()) {
      slider->SetValue(rj::Mathf::Clamp01(operation->progress() / 0.9f));
      // The label shows the slider's value as a float, fractional digits and all.
      if (rj::Text* label = loadingText.Get()) label->SetText(rj::ToText(slider->value() * 100.0f) + "%");
    }
    co_await rj::NextFrame{};
  }
}
