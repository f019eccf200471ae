#pragma once
// The scene: owns the object tree and drives component lifecycles each frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/object.h"

namespace sp {

class Scene {
 public:
  Scene();
  ~Scene();

  std::string name;

  GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);
  const std::vector<GameObject*>& roots() const { return rootView_; }

  // Lookups over active objects (as the platform's find does), or all objects.
  GameObject* FindByName(const std::string& name, bool includeInactive = false) const;
  GameObject* FindWithTag(const std::string& tag) const;
  std::vector<GameObject*> FindAllWithTag(const std::string& tag) const;
  GameObject* FindPath(const std::string& path) const;  // "/Root/Child" or "Root/Child"
  // The first object in walk order that `match` accepts; the walk stops there. `match` must not
  // change the scene.
  GameObject* FindFirst(bool includeInactive, const std::function<bool(const GameObject*)>& match) const;
  template <class T>
  std::vector<T*> FindAll(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto* r : rootView_) {
      auto v = r->GetComponentsInChildren<T>(includeInactive);
      out.insert(out.end(), v.begin(), v.end());
    }
    return out;
  }
  template <class T>
  T* FindFirst(bool includeInactive = false) const {
    for (auto* r : rootView_) if (auto* t = r->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  void Walk(bool includeInactive, const std::function<bool(const GameObject*)>& fn) const;

  // While a batch is open, components get no lifecycle calls; closing the last batch wakes
  // everything that should be live (fields set by a loader are in place before Awake).
  void BeginBatch() { ++batch_; }
  void EndBatch();
  bool inBatch() const { return batch_ > 0; }

  // Objects marked persistent survive Clear (the background music, the ads wrapper).
  void DontDestroyOnLoad(GameObject* root);
  bool IsPersistent(const GameObject* root) const;
  // Destroys every non-persistent object.
  void Clear();

  // Runs fn once the start round in progress (or the next one) is over, after every Start of it.
  void AfterStarts(std::function<void()> fn) { afterStarts_.push_back(std::move(fn)); }

  // One frame of component work.
  void RunStarts();
  void RunUpdates();
  void RunLateUpdates();
  void RunFixedUpdates();
  void CollectGarbage();

  size_t objectCount() const;

 private:
  friend class GameObject;
  friend class Component;
  friend void Destroy(GameObject*);
  friend void Destroy(Component*);
  void AddRoot(std::unique_ptr<GameObject> o, int index = -1);
  std::unique_ptr<GameObject> TakeRoot(GameObject* o);
  void CloseGaps();
  void Register(Component* c);
  void Unregister(Component* c);
  void Bury(std::unique_ptr<GameObject> o) { graveyard_.push_back(std::move(o)); }
  void BuryComponent(std::unique_ptr<Component> c) { deadComponents_.push_back(std::move(c)); }

  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<GameObject*> rootView_;
  std::vector<Component*> live_;  // components that have woken; holes are nulls
  // Beside each entry of live_: the per-frame calls it was found not to need.
  std::vector<unsigned char> idle_;
  template <unsigned char Bit, void (Component::*Hook)()>
  void RunHook();
  size_t holes_ = 0;
  std::vector<Ref<Component>> startQueue_;
  std::vector<std::function<void()>> afterStarts_;
  std::vector<std::unique_ptr<GameObject>> graveyard_;
  std::vector<std::unique_ptr<Component>> deadComponents_;
  std::vector<GameObject*> persistent_;
  int batch_ = 0;
  // While Clear runs, destroyed roots leave gaps (null owners) that close when it ends.
  int clearing_ = 0;
  size_t gaps_ = 0;
  // Where the last root taken during a clear stood: a clear takes roots in order, so the next one
  // is found right behind it instead of by a search from the front over every gap.
  size_t clearCursor_ = 0;
};

}  // namespace sp
