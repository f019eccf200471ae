/*
 * Owns the tree of objects and drives the components in it. roots_ holds ownership while rootView_
 * lists the same roots as plain pointers, and both must change together except during Clear, which
 * leaves gaps and closes them at the end. Components sit in live_, with idle_ parallel to it, and
 * the Run methods call their hooks from there. CollectGarbage releases what was destroyed and
 * belongs between such passes, since it also moves entries of live_.
 */
#include "platform/scene.h"

#include <algorithm>

namespace sp {

Scene::Scene() = default;

Scene::~Scene() {
  // Emptied first so that Clear spares nothing.
  persistent_.clear();
  Clear();
  CollectGarbage();
}

GameObject* Scene::CreateObject(const std::string& n, GameObject* parent) {
  auto o = std::make_unique<GameObject>(n);
  GameObject* raw = o.get();
  raw->scene_ = this;
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(std::move(o));
    parent->childView_.push_back(raw);
    parent->HierarchyChanged();
  } else {
    AddRoot(std::move(o));
  }
  return raw;
}

// An index below 0 or past the end appends.
void Scene::AddRoot(std::unique_ptr<GameObject> o, int index) {
  GameObject* raw = o.get();
  if (index < 0 || index > static_cast<int>(roots_.size())) {
    roots_.push_back(std::move(o));
    rootView_.push_back(raw);
  } else {
    roots_.insert(roots_.begin() + index, std::move(o));
    rootView_.insert(rootView_.begin() + index, raw);
  }
}

// Hands ownership to the caller, or returns null when o is not a root. Clear destroys roots in
// list order, so during clearing the search starts at the last hit and usually ends at once; the
// part before it is tried second.
std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* o) {
  auto owns = [o](auto& p) { return p.get() == o; };
  auto it = roots_.end();
  if (clearing_ > 0 && clearCursor_ < roots_.size()) {
    const auto from = roots_.begin() + static_cast<long>(clearCursor_);
    it = std::find_if(from, roots_.end(), owns);
    if (it == roots_.end()) {
      it = std::find_if(roots_.begin(), from, owns);
      // Stopping at `from` means that the front part holds no match either, so it is turned into
      // the common "not found" value.
      if (it == from) it = roots_.end();
    }
  } else {
    it = std::find_if(roots_.begin(), roots_.end(), owns);
  }
  if (it == roots_.end()) return nullptr;
  clearCursor_ = static_cast<size_t>(it - roots_.begin());
  std::unique_ptr<GameObject> mine = std::move(*it);
  if (clearing_ > 0 && o->destroyed()) {
    // Closing the gap now would shift every root behind it, for every root cleared: the gaps close
    // together when the clearing ends, and the lookups pass over the destroyed meanwhile.
    ++gaps_;
    return mine;
  }
  roots_.erase(it);
  rootView_.erase(std::find(rootView_.begin(), rootView_.end(), o));
  return mine;
}

void Scene::CloseGaps() {
  if (gaps_ == 0) return;
  std::erase(roots_, nullptr);
  rootView_.clear();
  for (auto& r : roots_) rootView_.push_back(r.get());
  gaps_ = 0;
}

void Scene::Walk(bool includeInactive, const std::function<bool(const GameObject*)>& fn) const {
  // Iterates over a copy, so fn may add or remove roots without upsetting the loop.
  std::vector<GameObject*> rs = rootView_;
  for (auto* r : rs)
    if (gaps_ == 0 || r->alive()) r->Walk(includeInactive, fn);
}

GameObject* Scene::FindFirst(bool includeInactive, const std::function<bool(const GameObject*)>& match) const {
  const GameObject* found = nullptr;
  for (auto* r : rootView_) {
    if (gaps_ > 0 && !r->alive()) continue;
    r->Walk(includeInactive, [&](const GameObject* o) {
      // Keeps the first match even if the walk calls again after a false.
      if (found) return false;
      if (match(o)) found = o;
      return !found;
    });
    if (found) break;
  }
  return const_cast<GameObject*>(found);
}

GameObject* Scene::FindByName(const std::string& n, bool includeInactive) const {
  return FindFirst(includeInactive, [&](const GameObject* o) { return o->name == n; });
}

GameObject* Scene::FindWithTag(const std::string& t) const {
  return FindFirst(false, [&](const GameObject* o) { return o->tag == t; });
}

std::vector<GameObject*> Scene::FindAllWithTag(const std::string& t) const {
  std::vector<GameObject*> out;
  Walk(false, [&](const GameObject* o) {
    if (o->tag == t) out.push_back(const_cast<GameObject*>(o));
    return true;
  });
  return out;
}

// A leading slash is optional. "/A/B/C" looks for a root named A and asks it for "B/C"; if that
// root lacks the rest, the next root named A is tried.
GameObject* Scene::FindPath(const std::string& path) const {
  std::string_view p = path;
  if (!p.empty() && p[0] == '/') p.remove_prefix(1);
  size_t slash = p.find('/');
  std::string_view first = p.substr(0, slash);
  for (auto* r : rootView_) {
    if (r->name != first || (gaps_ > 0 && !r->alive())) continue;
    if (slash == std::string_view::npos) return r;
    if (auto* f = r->Find(p.substr(slash + 1))) return f;
  }
  return nullptr;
}

void Scene::EndBatch() {
  // Batches nest: only the end of the outermost one refreshes the roots, and an end without a
  // beginning does nothing.
  if (batch_ == 0 || --batch_ > 0) return;
  std::vector<GameObject*> rs = rootView_;
  for (auto* r : rs)
    if (r->alive()) r->RefreshLifecycle();
}

void Scene::DontDestroyOnLoad(GameObject* root) {
  if (!root) return;
  // Persistence is kept per root, so marking a child keeps its whole tree.
  root = root->root();
  if (std::find(persistent_.begin(), persistent_.end(), root) == persistent_.end()) persistent_.push_back(root);
}

bool Scene::IsPersistent(const GameObject* root) const {
  return std::find(persistent_.begin(), persistent_.end(), root) != persistent_.end();
}

void Scene::Clear() {
  std::vector<GameObject*> rs = rootView_;
  // A Clear started from within another must not reset the cursor or close the gaps the outer one
  // still works with.
  if (clearing_ == 0) clearCursor_ = 0;
  ++clearing_;
  for (auto* r : rs) {
    if (std::find(persistent_.begin(), persistent_.end(), r) != persistent_.end()) continue;
    Destroy(r);
  }
  if (--clearing_ == 0) CloseGaps();
  std::erase_if(persistent_, [](GameObject* p) { return p->destroyed(); });
}

void Scene::Register(Component* c) {
  c->sceneIndex_ = static_cast<int>(live_.size());
  live_.push_back(c);
  idle_.push_back(c->idleHooks_);
}

void Scene::Unregister(Component* c) {
  if (c->sceneIndex_ < 0) return;
  // Leaves a hole instead of erasing, so the positions of other components hold even in the middle
  // of a RunHook pass.
  live_[static_cast<size_t>(c->sceneIndex_)] = nullptr;
  c->sceneIndex_ = -1;
  ++holes_;
}

void Scene::RunStarts() {
  // Start may wake further components; those start in this same pass.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i].get();
    if (!c || c->started_ || !c->live_) continue;
    // Set before the call, so a nested RunStarts does not start the component twice.
    c->started_ = true;
    c->Start();
  }
  // Components that were not live yet stay queued for a later pass.
  std::erase_if(startQueue_, [](const Ref<Component>& r) { return !r || r->started_; });
  std::vector<std::function<void()>> after;
  // Swapped out first, so callbacks that add to afterStarts_ have theirs run next time and do not
  // disturb this loop.
  after.swap(afterStarts_);
  for (auto& fn : after) fn();
}

template <unsigned char Bit, void (Component::*Hook)()>
void Scene::RunHook() {
  // Components woken by a hook join the list behind this pass and are first called next frame.
  const size_t n = live_.size();
  for (size_t i = 0; i < n; ++i) {
    // idle_ is tested before the component is touched, which keeps skipped entries cheap. The bit
    // is copied over after a call, so a component that reports a hook as idle is passed over from
    // the next pass on.
    if (idle_[i] & Bit) continue;
    Component* c = live_[i];
    if (!c || !c->live_ || !c->started_) continue;
    (c->*Hook)();
    if (c->idleHooks_ & Bit) idle_[i] |= Bit;
  }
}

void Scene::RunUpdates() { RunHook<Component::kIdleUpdate, &Component::Update>(); }
void Scene::RunLateUpdates() { RunHook<Component::kIdleLateUpdate, &Component::LateUpdate>(); }
void Scene::RunFixedUpdates() { RunHook<Component::kIdleFixedUpdate, &Component::FixedUpdate>(); }

void Scene::CollectGarbage() {
  // A persistent object destroyed by the game (a replaced music object, a closed advert card) must
  // leave the list before its memory goes, or the next Clear reads freed memory.
  std::erase_if(persistent_, [](GameObject* p) { return p->destroyed(); });
  graveyard_.clear();
  deadComponents_.clear();
  // Compacts only when holes are both numerous and the majority: 65 holes among 100 entries
  // qualify, 65 among 200 do not.
  if (holes_ > 64 && holes_ * 2 > live_.size()) {
    size_t kept = 0;
    for (size_t i = 0; i < live_.size(); ++i) {
      if (!live_[i]) continue;
      live_[kept] = live_[i];
      idle_[kept] = idle_[i];
      // Unregister finds the slot through this index, so it must follow every move.
      live_[kept]->sceneIndex_ = static_cast<int>(kept);
      ++kept;
    }
    live_.resize(kept);
    idle_.resize(kept);
    holes_ = 0;
  }
}

// Counts inactive objects too.
size_t Scene::objectCount() const {
  size_t n = 0;
  Walk(true, [&](const GameObject*) { ++n; return true; });
  return n;
}

}  // namespace sp
