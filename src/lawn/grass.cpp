/*
 * Keeps a tile's started, cut and blocked flags and passes changes to its yard, which does the
 * counting. Start and SetListener may run in either order: whichever finds the other already done
 * reports the tile as active. A cut or block that comes before the yard is known stays in the
 * flags, and SetListener reports it later.
 */
#include "lawn/grass.h"

#include "lawn/grass_level.h"
#include "lawn/grass_manager.h"
#include "lawn/random_grass.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/object_functions.h"
#include "platform/engine/random.h"
#include "platform/engine/transform.h"
#include "platform/render/mesh_renderer.h"

void PaintGrass(rj::GameObject& object, rj::Color color) {
  for (rj::MeshRenderer* r : object.GetComponentsInChildren<rj::MeshRenderer>(true)) r->material().SetColorMain(color);
}

void Grass::Awake() {
  // Tiles differ a little in size, height and heading so a yard does not look tiled.
  rj::Transform& t = transform();
  rj::Vector3 scale = t.localScale() * rj::Random::Range(1.0f, 1.6f);
  scale.y *= rj::Random::Range(1.0f, 1.2f);
  t.SetLocalScale(scale);
  t.Rotate(rj::Vector3::up(), rj::Random::Range(0.0f, 360.0f), rj::Space::World);
}

void Grass::Start() {
  isStarted = true;
  if (GrassLevel* level = listener.Get()) level->OnNewGrassActive();
}

void Grass::SetListener(GrassLevel& level) {
  listener = rj::MakeHandle(&level);
  if (isStarted) level.OnNewGrassActive();
  if (level.changeGrassColor) {
    if (auto* looks = GetComponent<RandomGrass>()) {
      for (const rj::Handle<rj::GameObject>& look : looks->grassTypes)
        if (look) PaintGrass(*look, level.grassColor);
    }
  }
  // A tile both blocked and cut is reported here as cut alone; reporting both would count one tile
  // twice towards a cleared yard.
  if (isBlocked && !isCollected) level.OnGrassBlocked();
  if (isCollected) level.OnGrassCollected(transform().position());
}

void Grass::OnGrassCollected() {
  if (isCollected) return;
  GrassManager* manager = GrassManager::GetInstance();
  GrassLevel* level = listener.Get();
  if (manager && manager->grassEffect) {
    rj::GameObject& effect = rj::Instantiate(manager->grassEffect, transform().position(), transform().rotation());
    if (level && level->changeGrassColor) PaintGrass(effect, level->grassColor);
  }
  // Set ahead of the report: the report can clear the yard, and a reset that followed from it must
  // not be overwritten afterwards.
  isCollected = true;
  if (level) level->OnGrassCollected(transform().position());
}

void Grass::BlockGrass() {
  // The tile can be touched again before it is gone; the flag keeps the yard's blocked count from
  // rising twice.
  if (!isBlocked) {
    isBlocked = true;
    if (GrassLevel* level = listener.Get()) level->OnGrassBlocked();
  }
  rj::Destroy(gameObject());
}

void Grass::ResetGrass() {
  if (!isStarted) return;
  isCollected = false;
  gameObject().SetActive(true);
}
