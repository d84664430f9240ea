#include "localization/localization_ui_text.h"

template <class TextT>
void LocalizedTextLabel<TextT>::UpdateText() {
  TextT* text = tm.Get();
  LocalizationManager* manager = LocalizationManager::Instance();
  if (text == nullptr || manager == nullptr) return;
  // A text that shows its localized text already (the scene builds it so) is not copied again.
  const std::string& localized = manager->GetText(key);
  if (text->text() != localized) text->SetText(localized);
}

template <class TextT>
void LocalizedTextLabel<TextT>::FollowLanguage() {
  if (listener_.connected()) return;
  if (LocalizationManager* manager = LocalizationManager::Instance()) {
    manager_ = rj::MakeHandle(manager);
    listener_ = manager->AddListener([this] { UpdateText(); });
  }
}

template <class TextT>
void LocalizedTextLabel<TextT>::Start() {
  tm = rj::MakeHandle(GetComponent<TextT>());
  UpdateText();
  FollowLanguage();
}

template <class TextT>
void LocalizedTextLabel<TextT>::OnDestroy() {
  // The manager may already be gone when everything is torn down together.
  if (LocalizationManager* manager = manager_.Get()) manager->RemoveListener(listener_);
  manager_.Reset();
}

template class LocalizedTextLabel<rj::Text>;
template class LocalizedTextLabel<rj::TextMeshWorld>;
