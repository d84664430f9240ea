/*
 * Compares the object's world z with that of a point looked up once in Start, and destroys the
 * object when its own z is strictly smaller; without a point nothing happens.
 */
#include "round/destroy_if_out_of_view.h"

#include "round/section_spawn_manager.h"

void DestroyIfOutOfView::Start() { destructionPoint = SectionSpawnManager::Instance().destructionPoint; }

void DestroyIfOutOfView::Update() {
  const rj::GameObject* point = destructionPoint.Get();
  // The destroyRequested test avoids a second request while the object still exists.
  if (point == nullptr || gameObject().destroyRequested()) return;
  if (transform().position().z < point->transform().position().z) rj::Destroy(gameObject());
}
