#pragma once
// Component: base of every behaviour attached to a GameObject (game scripts
// and the platform's rigid bodies, colliders, UI elements, renderers).
//
// Lifecycle (all callbacks empty by default; the frame order is in engine.h):
//   Awake       once, when the object is first active in the hierarchy (even if
//               the component is disabled); for objects built by a scene or an
//               ObjectTemplate, only after the whole build has run
//   OnEnable    each time the component becomes enabled while its object is active
//   Start       once, before the first Update after the first OnEnable; may also be
//               written as a routine by overriding StartRoutine(). Skipped for a
//               component whose object was Destroy()ed (no delay) before it started
//   FixedUpdate every fixed step; Update every frame; LateUpdate every frame after Update
//   OnDisable   when it stops being enabled-and-active, and before OnDestroy
//   OnDestroy   when removed, if Awake ran
// Components are created only through GameObject::AddComponent, which owns them.
// Platform components register with their systems in OnEnable/OnDisable/OnDestroy.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace rj {

class GameObject;
class Transform;
class Collider;   // defined by the physics library
class Collision;  // defined by the physics library
struct EngineAccess;

class Component : public Object {
 public:
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  /// The object's name.
  const std::string& name() const;
  bool CompareTag(std::string_view tag) const;
  const std::string& tag() const;

  /// The user-set enabled flag (true by default).
  bool enabled() const { return enabled_; }
  /// Enables or disables per-frame callbacks; runs OnEnable/OnDisable when the
  /// object is active. Coroutines keep running while disabled.
  void SetEnabled(bool enabled);
  /// Enabled and the object active in the hierarchy (and Awake has run).
  bool isActiveAndEnabled() const;

  /// Component lookups on this component's object (see GameObject).
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  Handle<Component> handle() { return Handle<Component>(this); }

  /// Families a base class marks its instances with, so that loops running every frame can
  /// tell its components apart without a dynamic_cast: the base takes a bit from RegisterKind
  /// once and sets it in its constructor (AddKind); `kinds() & bit` then means "is one".
  std::uint32_t kinds() const { return kinds_; }
  /// A bit no other family uses (at most 32 families).
  static std::uint32_t RegisterKind();

  // ---- Routines -------------------------------------------------------------
  /// Starts `routine` on this component and runs it to its first suspension.
  /// Refused with the error "Coroutine couldn't be started because the the game
  /// object '<name>' is inactive!" (and an empty handle) when the object is not
  /// active in the hierarchy.
  Coroutine StartCoroutine(Routine routine);
  /// Stops a coroutine started on this component; finished or foreign ones are ignored.
  void StopCoroutine(Coroutine c);
  /// Stops every coroutine started on this component (not those of others).
  void StopAllCoroutines();

  // ---- Delayed calls (scaled time) ------------------------------------------
  /// Calls `fn` once after `delay` scaled seconds (negative counts as 0). Due
  /// calls run in one pass just before Update, also while this is disabled.
  void Invoke(std::string name, float delay, std::function<void()> fn);
  /// Calls `fn` after `delay`, then every `rate` seconds (catching up one call
  /// per elapsed interval). A rate <= 0.00001 is an error and nothing is scheduled.
  void InvokeRepeating(std::string name, float delay, float rate, std::function<void()> fn);
  void CancelInvoke();
  void CancelInvoke(std::string_view name);
  /// True while a call with this name is scheduled on this component.
  bool IsInvoking(std::string_view name) const;
  /// True while any call is scheduled on this component.
  bool IsInvoking() const;

  // ---- Lifecycle (override as needed) ----------------------------------------
  // Overriders must not call the Component versions of Update, FixedUpdate and
  // LateUpdate: the base versions mark the component as not needing that call.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  /// Start written as a routine; started right after Start(). Empty by default.
  virtual Routine StartRoutine() { return {}; }
  virtual void FixedUpdate();
  virtual void Update();
  virtual void LateUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerStay(Collider& other) {}
  virtual void OnTriggerExit(Collider& other) {}
  virtual void OnCollisionEnter(Collision& collision) {}
  virtual void OnCollisionStay(Collision& collision) {}
  virtual void OnCollisionExit(Collision& collision) {}
  /// Sent on pause (true) and resume (false), and once with false at start-up.
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationQuit() {}

 protected:
  /// Binds to the object that is being given this component by AddComponent.
  Component();
  void AddKind(std::uint32_t bit) { kinds_ |= bit; }

 private:
  friend struct EngineAccess;
  friend class GameObject;

  GameObject* gameObject_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not since
  bool started_ = false;
  bool destroyRequested_ = false;
  bool tornDown_ = false;
  std::uint8_t wantsCalls_ = 0x7;  // bit 0 FixedUpdate, 1 Update, 2 LateUpdate
  std::uint32_t kinds_ = 0;
  std::int32_t listIndex_[3] = {-1, -1, -1};
  std::int32_t startIndex_ = -1;
  std::int32_t coroutineCount_ = 0;
  std::int32_t invokeCount_ = 0;
};

}  // namespace rj

#include "platform/engine/game_object.h"
