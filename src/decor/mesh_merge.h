#pragma once
// MeshMerge: at start, merges the static meshes below its object into as few
// meshes as the vertex limit allows, each shown by a new object made from a
// template beside its own object, then removes its object with the sources.

#include <cstdint>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object_functions.h"

class MeshMerge : public rj::Component {
 public:
  /// Made once per merged mesh; carries a MeshFilter and a MeshRenderer (set with the scene).
  rj::ObjectTemplate newObjectTemplate;
  /// Most vertices one merged mesh takes (one source mesh above it still makes a mesh of its own).
  std::int32_t maxVertexCount = 60000;
  /// Number of the next merged object, from 1.
  std::int32_t objID = 0;

  void Start() override;

  /// "name  parent  ...  root  ": the object's name and each ancestor's, each
  /// followed by two spaces.
  static std::string ObjectPath(const rj::GameObject& object);
};
