/*
 * Resolves the stored car selection to one entry of the list, hands that object out and removes
 * the rest. GetCar works from the settings and the list alone, so it can answer before Start,
 * whereas CurrentCar has a value only after Start has gone through the list. Both rely on
 * SelectionIndex, so they agree as long as the stored selection does not change in between.
 */
#include "round/car_selector.h"

#include "persistence/settings_save.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/object_functions.h"

CarSelector& CarSelector::Instance() {
  CarSelector* current = instance_.Get();
  if (current == nullptr) {
    // Covers a call made before the selector's own Awake has filled the handle.
    current = rj::FindObjectOfType<CarSelector>();
    if (current == nullptr) current = &rj::GameObject::Create("CarSelector").AddComponent<CarSelector>();
    instance_ = rj::MakeHandle(current);
  }
  return *current;
}

int CarSelector::SelectionIndex(int selection, int count) {
  // With 3 cars, 2 stays 2, while 3 and -1 become 0. An empty list also gives 0, so a caller must
  // rule that out before indexing, as GetCar does.
  return selection >= 0 && selection < count ? selection : 0;
}

rj::GameObject* CarSelector::GetCar() const {
  if (cars.empty()) return nullptr;
  const SettingsSave* settings = SettingsSave::GetInstance();
  const int selection = settings ? settings->CarSelection() : 0;
  return cars[static_cast<size_t>(SelectionIndex(selection, static_cast<int>(cars.size())))].Get();
}

void CarSelector::Awake() { instance_ = rj::MakeHandle(this); }

void CarSelector::Start() {
  const SettingsSave* settings = SettingsSave::GetInstance();
  const int selected = SelectionIndex(settings ? settings->CarSelection() : 0, static_cast<int>(cars.size()));
  for (size_t i = 0; i < cars.size(); ++i) {
    rj::GameObject* car = cars[i].Get();
    if (car == nullptr) continue;
    const bool keep = static_cast<int>(i) == selected;
    car->SetActive(keep);
    if (keep) {
      currentCar_ = car->handle();
    } else {
      rj::Destroy(*car);
    }
  }
  rj::GameObject* glider = carGlider.Get();
  if (glider == nullptr) return;
  if (settings != nullptr && settings->CarGlider()) {
    glider->SetActive(true);
    // Parented to the kept car so that it moves along with it; without a kept car it stays where
    // it is in the scene.
    if (rj::GameObject* car = currentCar_.Get()) glider->transform().SetParent(&car->transform());
  } else {
    glider->SetActive(false);
  }
}
