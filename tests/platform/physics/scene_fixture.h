#pragma once
// Scene tests of the physics components: a fresh engine per test, one fixed step per frame,
// and a component that writes every contact message it receives into a shared journal.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/runtime.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "rampjet_test.h"

namespace rj::testing {

/// Messages as "<receiver>:<message>:<other object>".
inline std::vector<std::string>& Messages() {
  static std::vector<std::string> messages;
  return messages;
}

inline int CountOf(const std::string& entry) {
  int n = 0;
  for (const auto& m : Messages()) n += m == entry ? 1 : 0;
  return n;
}

class ContactRecorder : public Component {
 public:
  Collision last;  // copy of the last collision (its contacts are gone after the callback)
  std::vector<ContactPoint> lastContacts;

  void OnTriggerEnter(Collider& o) override { Note("TriggerEnter", o.gameObject().name()); }
  void OnTriggerStay(Collider& o) override { Note("TriggerStay", o.gameObject().name()); }
  void OnTriggerExit(Collider& o) override { Note("TriggerExit", o.gameObject().name()); }
  void OnCollisionEnter(Collision& c) override { Keep(c, "CollisionEnter"); }
  void OnCollisionStay(Collision& c) override { Keep(c, "CollisionStay"); }
  void OnCollisionExit(Collision& c) override { Keep(c, "CollisionExit"); }

 private:
  void Note(const char* what, const std::string& other) {
    Messages().push_back(gameObject().name() + ":" + what + ":" + other);
  }
  void Keep(Collision& c, const char* what) {
    last = c;
    lastContacts.assign(c.contacts().begin(), c.contacts().end());
    Note(what, c.gameObject()->name());
  }
};

class PhysicsScene : public RampjetTest {
 protected:
  void SetUp() override {
    RampjetTest::SetUp();
    Messages().clear();
    Time::SetFixedDeltaTime(0.02f);
  }
  void TearDown() override {
    RampjetTest::TearDown();
    Messages().clear();
  }
  /// Frames of exactly one fixed step each.
  static void Steps(int n) {
    for (int i = 0; i < n; ++i) Engine::Instance().Step(Time::fixedDeltaTime());
  }

  static GameObject& Make(const std::string& name, Vector3 position = {}, Transform* parent = nullptr) {
    GameObject& g = GameObject::Create(name, parent);
    g.transform().SetPosition(position);
    return g;
  }
  static GameObject& Ground(float top = 0.0f, const std::string& name = "Ground") {
    GameObject& g = Make(name, {0, top - 0.5f, 0});
    g.AddComponent<BoxCollider>().SetSize({100, 1, 100});
    g.SetTag("Ground");
    return g;
  }
  static GameObject& Ball(const std::string& name, Vector3 position, float radius = 0.5f) {
    GameObject& g = Make(name, position);
    g.AddComponent<SphereCollider>().SetRadius(radius);
    g.AddComponent<Rigidbody>();
    return g;
  }
};

}  // namespace rj::testing
