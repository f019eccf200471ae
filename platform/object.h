#pragma once
// Scene objects and components: the node tree every scene is made of.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"

namespace sp {

class Component;
class Scene;
class Fields;
class Collider2D;

// Told when an object's world pose may have changed: once when it leaves a settled pose, and not
// again until something reads the new pose. Physics uses it to resync only what moved.
class TransformObserver {
 public:
  virtual void OnTransformChanged() = 0;

 protected:
  ~TransformObserver() = default;

 private:
  friend class GameObject;
  TransformObserver* nextObserver_ = nullptr;
};

class GameObject : public Lives {
 public:
  explicit GameObject(std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  // --- activity: active only if this object and all its ancestors are
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool on);
  bool destroyed() const { return !alive(); }

  // --- hierarchy
  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return childView_; }
  int childCount() const { return static_cast<int>(childView_.size()); }
  GameObject* GetChild(int i) const;
  // Re-parent; by default the world pose is kept (local values are recomputed).
  void SetParent(GameObject* newParent, bool worldPositionStays = true);
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  bool IsChildOf(const GameObject* ancestor) const;  // true for itself as well
  GameObject* Find(std::string_view path) const;    // child path "a/b/c"
  std::string Path() const;                          // "/Root/Child"
  GameObject* root();

  // --- transform (2D with depth: rotation is about the view axis, in degrees)
  Vec3 localPosition() const { return localPos_; }
  void SetLocalPosition(Vec3 p);
  float localRotation() const { return localRot_; }
  void SetLocalRotation(float degrees);
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s);

  Vec3 position() const;
  void SetPosition(Vec3 p);
  float rotation() const;
  void SetRotation(float degrees);
  Vec3 lossyScale() const;
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  // Bumped whenever this object's world pose may have changed; physics uses it to resync bodies.
  uint32_t transformVersion() const { EnsureWorld(); return version_; }
  // An observer stays until removed; it must be removed before it or this object goes away.
  void AddTransformObserver(TransformObserver* o);
  void RemoveTransformObserver(TransformObserver* o);

  // Bumped whenever what lies below this object changes: a component added to or removed from it
  // or any descendant, a child added, removed or reordered anywhere below. What caches a walk of
  // the subtree (the sprites of an object) compares it instead of walking again.
  // Versions are unique across objects, so a cache keyed by (object, version) never mistakes a new
  // object made where an old one was for the old one.
  uint64_t hierarchyVersion() const { return hierarchyVersion_; }

  // --- components
  template <class T, class... A>
  T* AddComponent(A&&... a) {
    auto c = std::make_unique<T>(std::forward<A>(a)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  Component* AddComponentRaw(std::unique_ptr<Component> c) { return Attach(std::move(c)); }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_) if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_) if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Self first, then children depth first in child order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    Walk(includeInactive, [&](const GameObject* o) {
      if (found) return false;
      found = o->GetComponent<T>();
      return !found;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    Walk(includeInactive, [&](const GameObject* o) {
      for (auto& c : o->components_) if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
      return true;
    });
    return out;
  }
  // Calls fn(T*) for each T on this object and below it, depth first, without allocating: the
  // sorting passes run this over whole rooms.
  template <class T, class F>
  void ForEachInChildren(bool includeInactive, F&& fn) const {
    if (!includeInactive && !activeInHierarchy()) return;
    VisitDown<T>(includeInactive, fn);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Depth-first walk; fn returns false to stop descending further in that branch and beyond.
  void Walk(bool includeInactive, const std::function<bool(const GameObject*)>& fn) const;

  Scene* scene() const { return scene_; }

 private:
  template <class T, class F>
  void VisitDown(bool includeInactive, F& fn) const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) fn(t);
    for (const GameObject* k : childView_)
      if (includeInactive || k->activeSelf_) k->VisitDown<T>(includeInactive, fn);
  }
  friend class Scene;
  friend class Component;
  friend void Destroy(GameObject*);
  friend void Destroy(Component*);
  Component* Attach(std::unique_ptr<Component> c);
  void MarkDirty();
  void HierarchyChanged();  // this object and every ancestor
  void EnsureWorld() const;
  void RefreshLifecycle();  // bring every component in line with the current activity
  void DestroyNow();
  std::unique_ptr<GameObject> DetachOwned();

  bool activeSelf_ = true;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<GameObject*> childView_;
  std::vector<std::unique_ptr<Component>> components_;

  Vec3 localPos_{};
  float localRot_ = 0;
  Vec3 localScale_{1, 1, 1};
  // World pose cache: an affine 2x2 (a b; c d) plus translation and depth.
  mutable bool worldDirty_ = true;
  mutable float m_[4] = {1, 0, 0, 1};
  mutable Vec3 worldPos_{};
  mutable float worldRot_ = 0;
  mutable Vec3 worldScale_{1, 1, 1};
  mutable uint32_t version_ = 1;
  uint64_t hierarchyVersion_;
  TransformObserver* observers_ = nullptr;
};

// Base of every behaviour. Lifecycle, in order: Awake (once, when the object is first active) ->
// OnEnable -> Start (once, before the first Update) -> Update / FixedUpdate -> OnDisable -> OnDestroy.
class Component : public Lives {
 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject* gameObject() const { return object_; }
  const std::string& name() const { return object_->name; }
  const std::string& tag() const { return object_->tag; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const { return live_; }

  // The type name used by scene files and dumps.
  virtual const char* TypeName() const = 0;
  // "Type on '/Path/Of/Object'": how a component names itself in log lines.
  std::string Where() const;
  // Scene-file fields; every field a scene may set is visited here under its code name.
  virtual void Describe(Fields&) {}
  // The few fields that tell what state the component is in (a switch's on/off), visited under
  // their code names for scene dumps. Nothing by default.
  virtual void DumpState(Fields&) {}

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // A component that does not override one of these says so the first time it is called, and the
  // scene stops calling it: a room of thousands of props runs only the few that have work a frame.
  virtual void Update() { idleHooks_ |= kIdleUpdate; }
  virtual void LateUpdate() { idleHooks_ |= kIdleLateUpdate; }
  virtual void FixedUpdate() { idleHooks_ |= kIdleFixedUpdate; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Trigger and collision callbacks (physics).
  virtual void OnTriggerEnter2D(Collider2D*) {}
  virtual void OnTriggerStay2D(Collider2D*) {}
  virtual void OnTriggerExit2D(Collider2D*) {}
  virtual void OnCollisionEnter2D(Collider2D*) {}
  virtual void OnCollisionExit2D(Collider2D*) {}
  // Pointer press and release on this object's own collider (tap-driven props).
  virtual void OnColliderPressed() {}
  virtual void OnColliderReleased() {}

  // Asked once a scene file is built and its references resolved, before anything wakes. A
  // component whose play would break on what the file gave it (a pop-up without its buttons)
  // names the field and what is wrong, and the file is refused with the object's path.
  struct SceneProblem {
    std::string field, message;
  };
  virtual void CheckLoaded(std::vector<SceneProblem>& /*problems*/) const {}

  // --- operations by name: scheduled calls and animation events reach these
  void RegisterOperation(const std::string& op, std::function<void()> fn) { ops_[op] = std::move(fn); }
  bool CallOperation(const std::string& op);
  bool HasOperation(const std::string& op) const { return ops_.count(op) != 0; }
  void Invoke(const std::string& op, float delay);
  void InvokeRepeating(const std::string& op, float delay, float rate);
  void CancelInvoke(const std::string& op);
  void CancelInvoke();
  bool IsInvoking(const std::string& op) const;

  void StopAllCoroutines();

  bool started() const { return started_; }

 private:
  friend class GameObject;
  friend class Scene;
  friend void Destroy(Component*);
  void SyncLifecycle(bool wantLive);
  GameObject* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;
  bool destroyedCalled_ = false;
  int sceneIndex_ = -1;
  static constexpr unsigned char kIdleUpdate = 1, kIdleLateUpdate = 2, kIdleFixedUpdate = 4;
  unsigned char idleHooks_ = 0;
  std::unordered_map<std::string, std::function<void()>> ops_;
};

// Logs a line that starts with the component's type and object path, so every warning of a
// scene says which piece of it is at fault.
void Warn(const Component* c, const std::string& message);

// Declares TypeName for a component class.
#define SP_COMPONENT(Name)                                  \
  static const char* StaticTypeName() { return #Name; }     \
  const char* TypeName() const override { return #Name; }

void Destroy(GameObject* obj);
void Destroy(Component* c);
void Destroy(GameObject* obj, float delaySeconds);

}  // namespace sp
