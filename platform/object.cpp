/*
 * Keeps the scene tree, its cached world poses and its component lifecycles in step as objects are
 * moved, toggled, re-parented and destroyed. Transform setters only mark poses dirty, and the next
 * read recomputes them from the topmost dirty ancestor down. Activity changes pass through
 * RefreshLifecycle to SyncLifecycle, which fires the callbacks; callers hold that back while the
 * scene is in a batch. Destruction runs the callbacks and expires the objects first, and only then
 * detaches the storage and hands it to the scene.
 */
#include "platform/object.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/scene.h"
#include "platform/scheduler.h"

namespace sp {

namespace {
// One counter serves all objects and is incremented before use, so the first object gets 1 and
// none carries 0. It is a plain integer, so objects must be created and changed on one thread.
uint64_t g_hierarchyVersions = 0;
}  // namespace

GameObject::GameObject(std::string n) : name(std::move(n)), hierarchyVersion_(++g_hierarchyVersions) {}
GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return alive();
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on || destroyed()) return;
  activeSelf_ = on;
  RefreshLifecycle();
}

GameObject* GameObject::GetChild(int i) const {
  if (i < 0 || i >= childCount()) return nullptr;
  return childView_[static_cast<size_t>(i)];
}

GameObject* GameObject::root() {
  GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

int GameObject::GetSiblingIndex() const {
  // For a root, CloseGaps has to run before the search, because the result is a position in the
  // root list.
  if (!parent_) scene_->CloseGaps();
  const auto& list = parent_ ? parent_->childView_ : scene_->rootView_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void GameObject::SetSiblingIndex(int index) {
  if (!parent_) scene_->CloseGaps();
  auto& owned = parent_ ? parent_->children_ : scene_->roots_;
  auto& view = parent_ ? parent_->childView_ : scene_->rootView_;
  int cur = GetSiblingIndex();
  if (cur < 0) return;
  // The index is the position after the move. With A B C D, moving A to 2 leaves B C D after the
  // erase and gives B C A D. An index of 9 clamps to 3, which is still a valid insert position in
  // the shortened list.
  index = std::clamp(index, 0, static_cast<int>(view.size()) - 1);
  auto mine = std::move(owned[static_cast<size_t>(cur)]);
  owned.erase(owned.begin() + cur);
  owned.insert(owned.begin() + index, std::move(mine));
  // Rebuilding the view from the owning list keeps both in the same order; the code above uses a
  // position found in one to index the other.
  view.clear();
  for (auto& c : owned) view.push_back(c.get());
  if (parent_) parent_->HierarchyChanged();
}

GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* cur = this;
  // An empty path yields this object, and "a/" means the same as "a". The first child with a
  // matching name wins and there is no backtracking: if two children are named "a" and only the
  // second has a "b", "a/b" gives null.
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (auto* c : cur->childView_)
      if (c->name == part) { next = c; break; }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(cur);
}

std::string GameObject::Path() const {
  std::string p;
  for (const GameObject* o = this; o; o = o->parent_) p = "/" + o->name + p;
  return p;
}

// The caller receives sole ownership, so dropping the result deletes the object. The object must
// be in both of its parent's lists, since the search results are used unchecked.
std::unique_ptr<GameObject> GameObject::DetachOwned() {
  if (!parent_) return scene_->TakeRoot(this);
  auto& owned = parent_->children_;
  auto it = std::find_if(owned.begin(), owned.end(), [this](auto& p) { return p.get() == this; });
  std::unique_ptr<GameObject> mine = std::move(*it);
  owned.erase(it);
  auto& view = parent_->childView_;
  view.erase(std::find(view.begin(), view.end(), this));
  // Must come before parent_ is cleared, as the old ancestors are reached through it.
  parent_->HierarchyChanged();
  parent_ = nullptr;
  return mine;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (destroyed()) return;
  if (newParent == parent_) return;
  // IsChildOf is true for the object itself, so parenting an object to itself is refused here too.
  if (newParent && (newParent->IsChildOf(this) || newParent->destroyed())) {
    Log("SetParent: refused to put '" + Path() + "' under '" + newParent->Path() + "' (a loop or a destroyed parent)");
    return;
  }
  // The world pose is read while the old parent is still attached; a dirty pose read later would
  // be computed from the new one.
  Vec3 wp = position();
  float wr = rotation();
  Vec3 ws = lossyScale();
  std::unique_ptr<GameObject> mine = DetachOwned();
  parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(std::move(mine));
    newParent->childView_.push_back(this);
    newParent->HierarchyChanged();
  } else {
    scene_->AddRoot(std::move(mine));
  }
  if (worldPositionStays) {
    if (newParent) {
      localPos_ = newParent->InverseTransformPoint(wp);
      localRot_ = wr - newParent->rotation();
      Vec3 ps = newParent->lossyScale();
      // A parent axis scaled to 0 cannot be divided out, so the local scale becomes 0 rather than
      // infinite. Otherwise a world scale of 2 under a parent scale of 4 gives 0.5.
      auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
      localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    } else {
      localPos_ = wp;
      localRot_ = wr;
      localScale_ = ws;
    }
  }
  // Needed even when the local values are unchanged, since a new parent alone alters the world
  // pose.
  MarkDirty();
  RefreshLifecycle();
}

void GameObject::MarkDirty() {
  // A dirty node always has dirty descendants (a clean child implies clean ancestors), so the walk
  // can stop early; their observers heard of it when they turned dirty.
  if (worldDirty_) { ++version_; return; }
  worldDirty_ = true;
  ++version_;
  // The next link is read after the callback, so a callback must not remove its own observer:
  // removal clears that link and would end the loop early.
  for (TransformObserver* o = observers_; o; o = o->nextObserver_) o->OnTransformChanged();
  for (auto* c : childView_) c->MarkDirty();
}

// The link lives in the observer itself, so an observer can be on one object only, and only once.
void GameObject::AddTransformObserver(TransformObserver* o) {
  o->nextObserver_ = observers_;
  observers_ = o;
}

void GameObject::RemoveTransformObserver(TransformObserver* o) {
  // Walking the links rather than the nodes lets the head be removed like any other entry. An
  // observer that is not listed is left alone.
  for (TransformObserver** p = &observers_; *p; p = &(*p)->nextObserver_)
    if (*p == o) {
      *p = o->nextObserver_;
      o->nextObserver_ = nullptr;
      return;
    }
}

void GameObject::HierarchyChanged() {
  for (GameObject* o = this; o; o = o->parent_) o->hierarchyVersion_ = ++g_hierarchyVersions;
}

void GameObject::SetLocalPosition(Vec3 p) { localPos_ = p; MarkDirty(); }
void GameObject::SetLocalRotation(float d) { localRot_ = d; MarkDirty(); }
void GameObject::SetLocalScale(Vec3 s) { localScale_ = s; MarkDirty(); }

void GameObject::EnsureWorld() const {
  if (!worldDirty_) return;
  float c = std::cos(localRot_ * kDeg2Rad), s = std::sin(localRot_ * kDeg2Rad);
  // Rotation times scale, row by row. At 90 degrees with scale (2, 3) this is {0, -3, 2, 0}, so
  // local (1, 0) maps to (0, 2).
  float l[4] = {c * localScale_.x, -s * localScale_.y, s * localScale_.x, c * localScale_.y};
  if (parent_) {
    // Settling the parent first keeps the rule MarkDirty relies on: a clean object has only clean
    // ancestors.
    parent_->EnsureWorld();
    const float* p = parent_->m_;
    m_[0] = p[0] * l[0] + p[1] * l[2];
    m_[1] = p[0] * l[1] + p[1] * l[3];
    m_[2] = p[2] * l[0] + p[3] * l[2];
    m_[3] = p[2] * l[1] + p[3] * l[3];
    const Vec3& pp = parent_->worldPos_;
    worldPos_ = {p[0] * localPos_.x + p[1] * localPos_.y + pp.x, p[2] * localPos_.x + p[3] * localPos_.y + pp.y,
                 pp.z + localPos_.z};
    // Angles are summed without wrapping, so 270 under 180 reads as 450.
    worldRot_ = parent_->worldRot_ + localRot_;
    const Vec3& ps = parent_->worldScale_;
    // A per-axis product that ignores rotation, so under a rotated, unevenly scaled parent it can
    // differ from what the matrix does.
    worldScale_ = {ps.x * localScale_.x, ps.y * localScale_.y, ps.z * localScale_.z};
  } else {
    std::copy(l, l + 4, m_);
    worldPos_ = localPos_;
    worldRot_ = localRot_;
    worldScale_ = localScale_;
  }
  worldDirty_ = false;
}

Vec3 GameObject::position() const { EnsureWorld(); return worldPos_; }
float GameObject::rotation() const { EnsureWorld(); return worldRot_; }
Vec3 GameObject::lossyScale() const { EnsureWorld(); return worldScale_; }

void GameObject::SetPosition(Vec3 p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}
void GameObject::SetRotation(float d) { SetLocalRotation(parent_ ? d - parent_->rotation() : d); }

Vec3 GameObject::TransformPoint(Vec3 local) const {
  EnsureWorld();
  return {m_[0] * local.x + m_[1] * local.y + worldPos_.x, m_[2] * local.x + m_[3] * local.y + worldPos_.y,
          worldPos_.z + local.z};
}

Vec3 GameObject::InverseTransformPoint(Vec3 world) const {
  EnsureWorld();
  float det = m_[0] * m_[3] - m_[1] * m_[2];
  // A zero scale flattens the plane and leaves no inverse, so x and y fall back to 0 while depth
  // is still converted.
  if (det == 0) return {0, 0, world.z - worldPos_.z};
  float dx = world.x - worldPos_.x, dy = world.y - worldPos_.y;
  // The inverse of (a b; c d) is (d -b; -c a) / det. With the object at x = 10 and scale 2, world
  // x 14 gives (2 * 4) / 4 = 2.
  return {(m_[3] * dx - m_[1] * dy) / det, (-m_[2] * dx + m_[0] * dy) / det, world.z - worldPos_.z};
}

void GameObject::Walk(bool includeInactive, const std::function<bool(const GameObject*)>& fn) const {
  if (!includeInactive && !activeInHierarchy()) return;
  // False stops the descent below this object only; its siblings are still visited, so a search
  // that has found its match must keep returning false.
  if (!fn(this)) return;
  for (size_t i = 0; i < childView_.size(); ++i) {
    const GameObject* c = childView_[i];
    if (!includeInactive && !c->activeSelf_) continue;
    c->Walk(includeInactive, fn);
  }
}

Component* GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->object_ = this;
  components_.push_back(std::move(c));
  HierarchyChanged();
  // The component is already in the list, so its Awake can find it through GetComponent. During a
  // batch nothing wakes here.
  if (!scene_->inBatch()) raw->SyncLifecycle(activeInHierarchy() && raw->enabled_);
  return raw;
}

void GameObject::RefreshLifecycle() {
  if (!scene_ || scene_->inBatch() || destroyed()) return;
  bool want = activeInHierarchy();
  // Indexed, with the size read again each time, because a callback may add components and
  // reallocate the vector.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    c->SyncLifecycle(want && c->enabled_);
  }
  // Callbacks may change childView_, so a copy is walked, and children destroyed or moved
  // elsewhere meanwhile are skipped.
  std::vector<GameObject*> kids = childView_;
  for (auto* k : kids)
    if (k->alive() && k->parent_ == this) k->RefreshLifecycle();
}

void GameObject::DestroyNow() {
  if (destroyed()) return;
  std::vector<GameObject*> kids = childView_;
  // Children go first, so their callbacks still find this object alive.
  for (auto* k : kids) k->DestroyNow();
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    // The flag drops before the callback, so disabling the component again from inside OnDisable
    // does not run it twice.
    if (c->live_) { c->live_ = false; c->OnDisable(); }
    if (c->awoken_ && !c->destroyedCalled_) c->OnDestroy();
    // Set even for a component that never woke and so got no OnDestroy; from here on SyncLifecycle
    // ignores it.
    c->destroyedCalled_ = true;
    scene_->Unregister(c);
    Scheduler::ForgetOwner(c);
    c->Expire();
  }
  Expire();
}

Component::~Component() = default;

std::string Component::Where() const { return std::string(TypeName()) + " on '" + object_->Path() + "'"; }

void Warn(const Component* c, const std::string& message) { Log(c->Where() + ": " + message); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (object_ && !destroyedCalled_ && !object_->scene_->inBatch())
    SyncLifecycle(object_->activeInHierarchy() && enabled_);
}

void Component::SyncLifecycle(bool wantLive) {
  if (destroyedCalled_ || !alive()) return;
  if (wantLive && !live_) {
    if (!awoken_) {
      // Set before Awake runs, so a nested sync cannot wake the component a second time.
      awoken_ = true;
      object_->scene_->Register(this);
      Awake();
      // Awake may have destroyed, disabled or deactivated its own component. OnEnable is then left
      // to a later sync, which skips Awake.
      if (!alive() || !object_->activeInHierarchy() || !enabled_) return;
    }
    live_ = true;
    OnEnable();
    // Start is queued rather than called, so it runs after OnEnable has returned.
    if (!started_ && alive()) object_->scene_->startQueue_.push_back(Ref<Component>(this));
  } else if (!wantLive && live_) {
    live_ = false;
    OnDisable();
    // Routines end with their object's activity: a hidden pop-up must not go on counting down
    // behind the child's back. A merely disabled component keeps them, so a paused prop resumes.
    if (alive() && !object_->activeInHierarchy()) Scheduler::StopRoutines(this);
  }
}

bool Component::CallOperation(const std::string& op) {
  auto it = ops_.find(op);
  if (it == ops_.end()) return false;
  // The copy keeps the function alive while it runs, even if it registers a new one under the same
  // name.
  auto fn = it->second;
  fn();
  return true;
}

void Component::Invoke(const std::string& op, float delay) { Scheduler::Schedule(this, op, delay, -1); }
void Component::InvokeRepeating(const std::string& op, float delay, float rate) {
  Scheduler::Schedule(this, op, delay, rate);
}
void Component::CancelInvoke(const std::string& op) { Scheduler::Cancel(this, &op); }
void Component::CancelInvoke() { Scheduler::Cancel(this, nullptr); }
bool Component::IsInvoking(const std::string& op) const { return Scheduler::IsScheduled(this, op); }
void Component::StopAllCoroutines() { Scheduler::StopRoutines(this); }

void Destroy(GameObject* obj) {
  if (!obj || obj->destroyed()) return;
  Scene* s = obj->scene_;
  // Callbacks run before detaching, so they still see the parent and the full path. Only the top
  // object is detached; its descendants go with it.
  obj->DestroyNow();
  s->Bury(obj->DetachOwned());
}

void Destroy(Component* c) {
  if (!c || !c->alive()) return;
  GameObject* o = c->object_;
  if (c->live_) { c->live_ = false; c->OnDisable(); }
  if (c->awoken_ && !c->destroyedCalled_) c->OnDestroy();
  c->destroyedCalled_ = true;
  o->scene_->Unregister(c);
  Scheduler::ForgetOwner(c);
  c->Expire();
  auto& v = o->components_;
  // Looked up after the callbacks, since those may have added or removed components and shifted
  // positions.
  auto it = std::find_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; });
  if (it != v.end()) {
    o->scene_->BuryComponent(std::move(*it));
    v.erase(it);
    o->HierarchyChanged();
  }
}

void Destroy(GameObject* obj, float delaySeconds) {
  if (!obj) return;
  // The Ref is tested when the delay ends, so an object destroyed earlier is simply skipped.
  Scheduler::After(delaySeconds, [r = Ref<GameObject>(obj)] { if (r) Destroy(r.get()); });
}

}  // namespace sp
