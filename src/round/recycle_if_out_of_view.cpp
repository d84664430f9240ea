/*
 * Jumps its object forward along z once it falls behind a marker, by at most one jump per frame;
 * without a marker it stays put.
 */
#include "round/recycle_if_out_of_view.h"

#include "round/section_spawn_manager.h"

void RecycleIfOutOfView::Start() { destructionPoint = SectionSpawnManager::Instance().destructionPoint; }

void RecycleIfOutOfView::Update() {
  const rj::GameObject* point = destructionPoint.Get();
  if (point == nullptr) return;
  rj::Vector3 p = transform().position();
  if (p.z < point->transform().position().z) {
    p.z += SectionSpawnManager::Instance().deltaSections;
    transform().SetPosition(p);
  }
}
