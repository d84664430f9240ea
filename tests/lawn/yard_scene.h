#pragma once
// A small yard for the tests: a grid of tiles two units apart (no two tile
// colliders meet whatever their random scale), its mower (switched off, as
// the mode's scene builds it), the fever pickup and a win effect.

#include <vector>

#include "lawn/cut_grass_on_touch.h"
#include "lawn/grass.h"
#include "lawn/grass_level.h"
#include "lawn/lawn_markers.h"
#include "mower_scene.h"
#include "platform/engine/runtime.h"
#include "platform/physics/collider.h"

namespace lawn_test {

struct TestYard {
  GrassLevel* level = nullptr;
  std::vector<Grass*> tiles;  // row by row
  std::vector<rj::Handle<Grass>> tileHandles;  // the same, readable after a tile is removed
  rj::GameObject* boost = nullptr;
  rj::GameObject* winEffect = nullptr;
};

inline Grass& AddTile(rj::GameObject& parent, rj::Vector3 localPos) {
  rj::GameObject& tile = rj::GameObject::Create("Grass", &parent.transform());
  tile.transform().SetLocalPosition(localPos);
  auto& grass = tile.AddComponent<Grass>();
  auto& box = tile.AddComponent<rj::BoxCollider>();
  box.SetSize({0.9f, 0.6f, 0.9f});
  box.SetCenter({0, 0.3f, 0});
  box.SetIsTrigger(true);
  tile.AddComponent<CutGrassOnTouch>().grass = rj::MakeHandle(&grass);
  return grass;
}

/// A yard of columns x rows tiles at `origin` (tile (0, 0) there, +x and +z onwards).
inline TestYard AddYard(rj::Scene& scene, int columns, int rows, rj::Vector3 origin = {}) {
  TestYard y;
  rj::GameObject& root = scene.CreateObject("Yard");
  root.transform().SetPosition(origin);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      y.tiles.push_back(&AddTile(root, {2.0f * static_cast<float>(c), 0, 2.0f * static_cast<float>(r)}));
      y.tileHandles.push_back(rj::MakeHandle(y.tiles.back()));
    }
  }
  LawnControl& mower = AddMower(scene, origin + rj::Vector3{0, 0.5f, -3});
  mower.transform().SetParent(&root.transform());
  mower.GetComponent<rj::BoxCollider>()->SetEnabled(false);
  mower.SetEnabled(false);
  y.boost = &scene.CreateObject("Boost", &root.transform());
  y.boost->SetActive(false);
  y.winEffect = &scene.CreateObject("WinEffect", &root.transform());
  y.winEffect->AddComponent<YardWinEffect>();
  y.winEffect->SetActive(false);
  y.level = &root.AddComponent<GrassLevel>();
  y.level->lawn = rj::MakeHandle(&mower);
  y.level->boost = y.boost->handle();
  return y;
}

}  // namespace lawn_test
