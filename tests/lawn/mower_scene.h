#pragma once
// A bare mower for the tests: a body that neither falls nor turns, a model and
// two fever blades, built the way the lawn-mowing scene builds them.

#include "lawn/blade_control.h"
#include "lawn/lawn_control.h"
#include "lawn/lawn_markers.h"
#include "platform/engine/runtime.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace lawn_test {

inline BladeControl& AddBlade(rj::GameObject& model, float side) {
  rj::GameObject& pivot = rj::GameObject::Create(side > 0 ? "RightBlade" : "LeftBlade", &model.transform());
  pivot.transform().SetLocalPosition({0, 0, side * 1.5f});
  pivot.transform().SetLocalRotation(rj::Quaternion::Euler(0, side > 0 ? 0.0f : 180.0f, 0));
  rj::GameObject& blade = rj::GameObject::Create("Blade", &pivot.transform());
  auto& cutter = blade.AddComponent<rj::BoxCollider>();
  cutter.SetSize({1.6f, 0.8f, 1.4f});
  cutter.SetIsTrigger(true);
  blade.AddComponent<Blade>();
  auto& control = pivot.AddComponent<BladeControl>();
  control.blade = blade.handle();
  blade.SetActive(false);  // shown by a fever
  return control;
}

/// A mower at `position` turned by `heading` degrees about the vertical axis.
inline LawnControl& AddMower(rj::Scene& scene, rj::Vector3 position, float heading = 0.0f) {
  rj::GameObject& mower = scene.CreateObject("Mower");
  mower.transform().SetPosition(position);
  mower.transform().SetRotation(rj::Quaternion::Euler(0, heading, 0));
  auto& body = mower.AddComponent<rj::Rigidbody>();
  body.SetMass(60.0f);
  body.SetUseGravity(false);
  body.SetConstraints(rj::RigidbodyConstraints::FreezePositionY | rj::RigidbodyConstraints::FreezeRotation);
  mower.AddComponent<rj::BoxCollider>().SetSize({1.4f, 0.8f, 1.4f});
  rj::GameObject& model = scene.CreateObject("Model", &mower.transform());
  auto& lawn = mower.AddComponent<LawnControl>();
  lawn.mesh = model.handle();
  lawn.leftBlade = rj::MakeHandle(&AddBlade(model, -1.0f));
  lawn.rightBlade = rj::MakeHandle(&AddBlade(model, 1.0f));
  return lawn;
}

}  // namespace lawn_test
