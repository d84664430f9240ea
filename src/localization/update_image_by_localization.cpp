/*
 * Shows the sprite listed for the current language: Start looks up the image, runs the search once
 * and registers the same search with the localization manager, so a language change repeats it
 * until OnDestroy removes the listener.
 */
#include "localization/update_image_by_localization.h"

void UpdateImageByLocalization::UpdateSprite() {
  rj::Image* image = mImage.Get();
  LocalizationManager* manager = LocalizationManager::Instance();
  if (image == nullptr || manager == nullptr) return;
  const int32_t current = manager->CurrentLanguageID();
  for (const SpriteByLocalization& entry : spriteByLocation) {
    if (entry.id == current) {
      image->SetSprite(entry.sprite);
      return;
    }
  }
}

void UpdateImageByLocalization::Start() {
  mImage = rj::MakeHandle(GetComponent<rj::Image>());
  UpdateSprite();
  if (LocalizationManager* manager = LocalizationManager::Instance()) {
    manager_ = rj::MakeHandle(manager);
    // The callback captures this, so it must be removed before the component goes away.
    listener_ = manager->AddListener([this] { UpdateSprite(); });
  }
}

void UpdateImageByLocalization::OnDestroy() {
  // The manager may already be gone when everything is torn down together.
  if (LocalizationManager* manager = manager_.Get()) manager->RemoveListener(listener_);
  manager_.Reset();
}
