/*
 * Steps its own object forward one section length per physics step until it is level with the
 * generation point.
 */
#include "round/section_spawn_manager.h"

void SectionSpawnManager::FixedUpdate() {
  if (disableInstantiateSections) return;
  const rj::GameObject* point = generatonPoint.Get();
  if (point == nullptr) return;
  rj::Vector3 p = transform().position();
  if (p.z < point->transform().position().z) {
    p.z += distanceBetweenSections;
    transform().SetPosition(p);
  }
}
