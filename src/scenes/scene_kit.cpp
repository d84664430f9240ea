/*
 * Builds scene props from primitives, colliders and materials, copies the visible side of an
 * object hierarchy, and feeds a material's colours to the sky. The box builders both start from
 * AddRoot and then differ in how they take their size and whether they are drawn. CopyLooks makes
 * a fresh root and hands the rest to the recursive CopyParts. SkyFromMaterial works by itself each
 * frame, writing to the shared render settings.
 */
#include "scenes/scene_kit.h"

#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/render_settings.h"
#include "platform/render/trail_renderer.h"

namespace scene_kit {

rj::Material ColorMaterial(rj::Color color, rj::Color emission) {
  rj::Material m;
  m.SetColorMain(color);
  m.SetColor("_EmissionColor", emission);
  return m;
}

// Position and size are both local, so the parent's scale multiplies them: a box of size 3 under a
// parent scaled by 2 spans 6.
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

namespace {

// Fills `to` from `from`, then creates each child and recurses into it. Components other than the
// two kinds handled here are passed over, which keeps behaviour out of the copy.
void CopyParts(const rj::GameObject& from, rj::GameObject& to,
               const std::function<bool(const rj::GameObject&)>& skip) {
  for (const rj::Component* c : from.components()) {
    if (const auto* mr = dynamic_cast<const rj::MeshRenderer*>(c)) {
      auto& copy = to.AddComponent<rj::MeshRenderer>();
      copy.SetPrimitive(mr->primitive());
      copy.SetMaterial(mr->material());
      copy.SetEnabled(mr->enabled());
    } else if (const auto* tr = dynamic_cast<const rj::TrailRenderer*>(c)) {
      auto& copy = to.AddComponent<rj::TrailRenderer>();
      copy.SetTime(tr->time());
      copy.SetStartWidth(tr->startWidth());
      copy.SetEndWidth(tr->endWidth());
      copy.SetStartColor(tr->startColor());
      copy.SetEndColor(tr->endColor());
      // The copied trail starts silent whatever the source was doing; a caller that wants a trail
      // must turn emission on.
      copy.SetEmitting(false);
      copy.SetEnabled(tr->enabled());
    }
  }
  for (const rj::Transform* child : from.transform().children()) {
    const rj::GameObject& c = child->gameObject();
    // An empty `skip` must be tested first, since calling an empty std::function throws. The
    // source root itself is never offered to `skip`.
    if (skip && skip(c)) continue;
    rj::GameObject& copy = rj::GameObject::Create(c.name(), &to.transform());
    copy.transform().SetLocalPosition(child->localPosition());
    copy.transform().SetLocalRotation(child->localRotation());
    copy.transform().SetLocalScale(child->localScale());
    CopyParts(c, copy, skip);
    copy.SetActive(c.activeSelf());
  }
}

}  // namespace

rj::GameObject& CopyLooks(const rj::GameObject& source, rj::Transform* parent,
                          const std::function<bool(const rj::GameObject&)>& skip) {
  rj::GameObject& root = rj::GameObject::Create(source.name(), parent);
  // Only the scale is taken from the source root; its position, rotation and active flag are not
  // read.
  root.transform().SetLocalScale(source.transform().localScale());
  CopyParts(source, root, skip);
  return root;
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
  // Sized through the collider, so the object's scale is left alone, unlike AddStaticBox.
  box.SetSize(size);
  box.SetIsTrigger(true);
  return go;
}

// Hiding the renderer leaves its material readable, and LateUpdate depends on that.
void SkyFromMaterial::Awake() {
  if (auto* renderer = GetComponent<rj::MeshRenderer>()) renderer->SetEnabled(false);
}

// Runs after the frame's Update calls, so colour changes made there reach the sky in the same
// frame.
void SkyFromMaterial::LateUpdate() {
  const auto* renderer = GetComponent<rj::MeshRenderer>();
  if (renderer == nullptr) return;
  const rj::Material& m = renderer->material();
  // Each colour is checked separately: a material with only "_Color1" changes the top and leaves
  // the bottom as it was.
  if (m.HasColor("_Color1")) rj::RenderSettings::skyboxTopColor = m.GetColor("_Color1");
  if (m.HasColor("_Color2")) rj::RenderSettings::skyboxBottomColor = m.GetColor("_Color2");
}

}  // namespace scene_kit
