#pragma once
// CarSelector: keeps the soapbox chosen in the settings store and removes the
// others when the scene starts. Every part that needs the vehicle asks it.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"

class CarSelector : public rj::Component {
 public:
  /// Every soapbox of the garage, in garage order (set with the scene).
  std::vector<rj::Handle<rj::GameObject>> cars;
  /// Extra glider fitted to the kept soapbox when the CarGlider setting is on (set with the scene).
  rj::Handle<rj::GameObject> carGlider;

  /// The scene's selector: the last one created, else the first found in the
  /// loaded scenes, else a new empty one (whose GetCar() answers null).
  static CarSelector& Instance();

  /// The soapbox chosen by SettingsSave::CarSelection (entry 0 for an index
  /// outside the list), or null for an empty list. Valid before Start too.
  rj::GameObject* GetCar() const;
  /// The kept soapbox once the selector has started, else null.
  rj::GameObject* CurrentCar() const { return currentCar_.Get(); }

  /// The entry a stored selection picks in a list of `count` entries: the
  /// selection itself when it is a valid index, else 0.
  static int SelectionIndex(int selection, int count);

  void Awake() override;
  void Start() override;

 private:
  rj::Handle<rj::GameObject> currentCar_;
  static inline rj::Handle<CarSelector> instance_;
};
