#pragma once
// A small world builder for the physics tests: one-line bodies and colliders, and a loop that
// simulates N seconds while recording the contact events it sees.

#include <gtest/gtest.h>

#include <vector>

#include "platform/physics/physics_world.h"

namespace rj::testing {

inline ShapeSettings Box(Vector3 halfExtents) {
  ShapeSettings s;
  s.type = ShapeType::Box;
  s.halfExtents = halfExtents;
  return s;
}

inline ShapeSettings Sphere(float radius) {
  ShapeSettings s;
  s.type = ShapeType::Sphere;
  s.radius = radius;
  return s;
}

/// A slab 4 m thick whose top, 40 m square, is at y = 0, as a convex hull (not a box).
inline ShapeSettings HullSlab() {
  ShapeSettings s;
  s.type = ShapeType::ConvexHull;
  for (float x : {-20.0f, 20.0f}) {
    for (float z : {-20.0f, 20.0f}) s.mesh.vertices.insert(s.mesh.vertices.end(), {{x, 0, z}, {x, -4, z}});
  }
  return s;
}

struct RecordedEvent {
  ContactEventType type;
  ColliderId a, b;
  int step;
};

struct WorldFixture {
  PhysicsWorld world;
  std::vector<RecordedEvent> events;
  int steps = 0;

  explicit WorldFixture(Vector3 gravity = {0, -9.81f, 0}) { world.SetGravity(gravity); }

  BodyId Body(Vector3 position, float mass = 1.0f, bool kinematic = false) {
    BodySettings s;
    s.position = position;
    s.mass = mass;
    s.isKinematic = kinematic;
    return world.CreateBody(s);
  }

  ColliderId Collider(const ShapeSettings& shape, Vector3 position = {}, BodyId body = {}, bool trigger = false,
                      Quaternion rotation = {}) {
    ColliderSettings s;
    s.shape = shape;
    s.position = position;
    s.rotation = rotation;
    s.isTrigger = trigger;
    return world.CreateCollider(s, body);
  }

  /// A ball body with a sphere collider of the same mass.
  BodyId Ball(Vector3 position, float radius = 0.5f, float mass = 1.0f) {
    const BodyId b = Body(position, mass);
    Collider(Sphere(radius), {}, b);
    return b;
  }

  /// A 100 m × 100 m static floor whose top is at y = top.
  ColliderId Floor(float top = 0.0f) { return Collider(Box({50, 0.5f, 50}), {0, top - 0.5f, 0}); }

  void Step(float dt = 0.02f) {
    world.Step(dt);
    ++steps;
    for (const ContactEvent& e : world.contactEvents()) events.push_back({e.type, e.a, e.b, steps});
  }

  void Simulate(float seconds, float dt = 0.02f) {
    const int n = int(seconds / dt + 0.5f);
    for (int i = 0; i < n; ++i) Step(dt);
  }

  int Count(ContactEventType type) const {
    int n = 0;
    for (const auto& e : events) n += e.type == type ? 1 : 0;
    return n;
  }
};

}  // namespace rj::testing
