#pragma once
// SectionSpawnManager: the level's ground-section bookkeeping. It marks where
// sections are generated and where the ones left behind are destroyed or
// recycled, and walks its own generation point forward along the track.

#include <string>

#include "core/scene_singleton.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/object_functions.h"

class SectionSpawnManager : public SceneSingleton<SectionSpawnManager> {
 public:
  /// Note for level designers.
  std::string Information = "Make sure to place this object at the center of the last section present.";
  /// Generation point, destruction point and the sections' parent (set with the scene).
  rj::Handle<rj::GameObject> generatonPoint;
  rj::Handle<rj::GameObject> destructionPoint;
  rj::Handle<rj::GameObject> sectionsParent;
  /// Template of a ground section (set with the scene).
  rj::ObjectTemplate groundSectionTemplate;
  /// Length of one section along z, world units.
  float distanceBetweenSections = 100.0f;
  /// Stops the forward walk.
  bool disableInstantiateSections = false;
  /// How far a recycled section jumps ahead along z, world units.
  float deltaSections = 8000.0f;

  void FixedUpdate() override;
};
