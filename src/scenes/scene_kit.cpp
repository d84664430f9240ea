#include "scenes/scene_kit.h"

#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/render_settings.h"

namespace scene_kit {

rj::Material ColorMaterial(rj::Color color, rj::Color emission) {
  rj::Material m;
  m.SetColorMain(color);
  m.SetColor("_EmissionColor", emission);
  return m;
}

rj::MeshRenderer& AddShape(rj::GameObject& parent, std::string name, rj::PrimitiveType type, rj::Vector3 localPos,
                           rj::Vector3 size, rj::Color color) {
  rj::GameObject& go = rj::GameObject::Create(std::move(name), &parent.transform());
  go.transform().SetLocalPosition(localPos);
  go.transform().SetLocalScale(size);
  auto& r = go.AddComponent<rj::MeshRenderer>();
  r.SetPrimitive(type);
  r.SetMaterial(ColorMaterial(color));
  return r;
}

rj::GameObject& AddRoot(rj::Scene& scene, std::string name, rj::Vector3 position, rj::Quaternion rotation) {
  rj::GameObject& go = scene.CreateObject(std::move(name));
  go.transform().SetPosition(position);
  go.transform().SetRotation(rotation);
  return go;
}

rj::GameObject& AddStaticBox(rj::Scene& scene, std::string name, rj::Vector3 position, rj::Vector3 size,
                             rj::Quaternion rotation, rj::Color color, std::string tag) {
  rj::GameObject& go = AddRoot(scene, std::move(name), position, rotation);
  go.SetTag(std::move(tag));
  // A unit box and a unit collider, both scaled by the object.
  go.transform().SetLocalScale(size);
  go.AddComponent<rj::BoxCollider>();
  auto& r = go.AddComponent<rj::MeshRenderer>();
  r.SetPrimitive(rj::PrimitiveType::Box);
  r.SetMaterial(ColorMaterial(color));
  return go;
}

rj::GameObject& AddTriggerBox(rj::Scene& scene, std::string name, rj::Vector3 position, rj::Vector3 size) {
  rj::GameObject& go = AddRoot(scene, std::move(name), position);
  // Volumes are felt, not seen: the ground probes and other rays pass through them.
  go.SetLayer(rj::Physics::IgnoreRaycastLayer);
  auto& box = go.AddComponent<rj::BoxCollider>();
  box.SetSize(size);
  box.SetIsTrigger(true);
  return go;
}

void SkyFromMaterial::Awake() {
  if (auto* renderer = GetComponent<rj::MeshRenderer>()) renderer->SetEnabled(false);
}

void SkyFromMaterial::LateUpdate() {
  const auto* renderer = GetComponent<rj::MeshRenderer>();
  if (renderer == nullptr) return;
  const rj::Material& m = renderer->material();
  if (m.HasColor("_Color1")) rj::RenderSettings::skyboxTopColor = m.GetColor("_Color1");
  if (m.HasColor("_Color2")) rj::RenderSettings::skyboxBottomColor = m.GetColor("_Color2");
}

}  // namespace scene_kit
