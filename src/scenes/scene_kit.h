#pragma once
// Small builders the scenes use for props: a coloured primitive with or
// without a collider, in one call.

#include <functional>
#include <string>

#include "platform/engine/runtime.h"
#include "platform/render/mesh_renderer.h"

namespace scene_kit {

/// A visible primitive: `size` is its local scale.
rj::MeshRenderer& AddShape(rj::GameObject& parent, std::string name, rj::PrimitiveType type, rj::Vector3 localPos,
                           rj::Vector3 size, rj::Color color);

/// A root object in `scene` at a world pose.
rj::GameObject& AddRoot(rj::Scene& scene, std::string name, rj::Vector3 position,
                        rj::Quaternion rotation = rj::Quaternion::identity());

/// A static box (collider and renderer) whose centre is `position`.
rj::GameObject& AddStaticBox(rj::Scene& scene, std::string name, rj::Vector3 position, rj::Vector3 size,
                             rj::Quaternion rotation, rj::Color color, std::string tag = "Untagged");

/// A trigger box (no renderer) whose centre is `position`, on the layer ray casts ignore.
rj::GameObject& AddTriggerBox(rj::Scene& scene, std::string name, rj::Vector3 position, rj::Vector3 size);

/// Paints the scene's sky gradient with the colours "_Color1" (top) and
/// "_Color2" (horizon) of the material on its object's mesh renderer, which
/// is itself not drawn: the sky material that the atmosphere zones blend.
class SkyFromMaterial : public rj::Component {
 public:
  void Awake() override;
  void LateUpdate() override;
};

/// A copy of how `source` looks, made under `parent` (or as a root of the
/// active scene): an object per object of its hierarchy, with the same names,
/// local poses and active flags, and copies of their mesh renderers and
/// trail renderers; nothing that behaves (no colliders, bodies or scripts).
/// The copy's root sits at `parent`'s origin, unturned. Objects `skip`
/// accepts are left out with their descendants.
rj::GameObject& CopyLooks(const rj::GameObject& source, rj::Transform* parent,
                          const std::function<bool(const rj::GameObject&)>& skip = {});

/// A material with a main colour (and an emission colour when given).
rj::Material ColorMaterial(rj::Color color, rj::Color emission = rj::Color::black());

}  // namespace scene_kit
