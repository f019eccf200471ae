/*
 * Copies an object and its live subtree within one scene, in two passes. CopyTree first builds the
 * objects and bare components and maps each original object to its copy; then a Recorder reads
 * each component's fields and a Writer replays them into the copy, both driven through Describe.
 * Fields wait for the second pass because a reference may point anywhere in the tree, and the
 * counterpart must exist before the reference can be redirected.
 */
#include "platform/instantiate.h"

#include <map>
#include <string>
#include <variant>

#include "platform/animator.h"
#include "platform/fields.h"
#include "platform/log.h"

namespace sp {
namespace {

struct ListSize {
  size_t n;
};
struct RefTarget {
  GameObject* object;
};

// Enums are held as int, and a reference as the object it points at, even when it refers to a
// component.
struct Value {
  std::string name;
  std::variant<bool, int, float, std::string, Vec2, Vec3, Color, const Sprite*, const AudioClip*, RefTarget, ListSize> v;
};

// Reads every described field of a component, in the order Describe visits them.
class Recorder : public Fields {
 public:
  std::vector<Value> values;
  void Field(const char* n, bool& v) override { values.push_back({n, v}); }
  void Field(const char* n, int& v) override { values.push_back({n, v}); }
  void Field(const char* n, float& v) override { values.push_back({n, v}); }
  void Field(const char* n, std::string& v) override { values.push_back({n, v}); }
  void Field(const char* n, Vec2& v) override { values.push_back({n, v}); }
  void Field(const char* n, Vec3& v) override { values.push_back({n, v}); }
  void Field(const char* n, Color& v) override { values.push_back({n, v}); }
  void Field(const char* n, const Sprite*& v) override { values.push_back({n, v}); }
  void Field(const char* n, const AudioClip*& v) override { values.push_back({n, v}); }
  void Field(const char* n, RefSlot& s) override { values.push_back({n, RefTarget{s.Target()}}); }
  // A list of three floats becomes four values under one name: the size 3, then each float. Writer
  // reads lists back in this same order, so the two overloads must change together.
  void Field(const char* n, ListSlot& s) override {
    values.push_back({n, ListSize{s.size()}});
    for (size_t i = 0; i < s.size(); ++i) s.Element(i, *this, n);
  }
  void EnumField(const char* n, int& v, const std::vector<std::string>&) override { values.push_back({n, v}); }
};

// Writes recorded values into a fresh component of the same type. Describe may branch on fields
// already written, so the visit order is checked against the record rather than assumed.
class Writer : public Fields {
 public:
  Writer(const std::vector<Value>& values, const std::map<const GameObject*, GameObject*>& remap)
      : values_(values), remap_(remap) {}
  // Values left over count as broken too, which catches a copy that visits fewer fields than the
  // original did.
  bool broken() const { return broken_ || at_ != values_.size(); }

  void Field(const char* n, bool& v) override { Copy(n, v); }
  void Field(const char* n, int& v) override { Copy(n, v); }
  void Field(const char* n, float& v) override { Copy(n, v); }
  void Field(const char* n, std::string& v) override { Copy(n, v); }
  void Field(const char* n, Vec2& v) override { Copy(n, v); }
  void Field(const char* n, Vec3& v) override { Copy(n, v); }
  void Field(const char* n, Color& v) override { Copy(n, v); }
  void Field(const char* n, const Sprite*& v) override { Copy(n, v); }
  void Field(const char* n, const AudioClip*& v) override { Copy(n, v); }
  void Field(const char* n, RefSlot& s) override {
    const RefTarget* r = Next<RefTarget>(n);
    if (!r) return;
    GameObject* t = r->object;
    // A target inside the copied tree is swapped for its counterpart; one outside it, or null, is
    // kept, so original and copy then refer to the same outside object.
    if (auto it = remap_.find(t); t && it != remap_.end()) t = it->second;
    if (!s.Assign(t)) broken_ = true;
  }
  void Field(const char* n, ListSlot& s) override {
    const ListSize* l = Next<ListSize>(n);
    if (!l) return;
    // Sized before the loop, since Element works on slots that already exist.
    s.resize(l->n);
    for (size_t i = 0; i < l->n && !broken_; ++i) s.Element(i, *this, n);
  }
  void EnumField(const char* n, int& v, const std::vector<std::string>&) override { Copy(n, v); }

 private:
  template <class T>
  const T* Next(const char* n) {
    // Name and type must both match the value at the cursor. After the first mismatch no further
    // value is copied: earlier fields keep their copied values.
    if (broken_ || at_ >= values_.size() || values_[at_].name != n || !std::holds_alternative<T>(values_[at_].v)) {
      broken_ = true;
      return nullptr;
    }
    return &std::get<T>(values_[at_++].v);
  }
  template <class T>
  void Copy(const char* n, T& v) {
    if (const T* x = Next<T>(n)) v = *x;
  }

  const std::vector<Value>& values_;
  const std::map<const GameObject*, GameObject*>& remap_;
  size_t at_ = 0;
  bool broken_ = false;
};

struct CopyJob {
  Component* from;
  Component* to;
};

GameObject* CopyTree(Scene& scene, const GameObject* src, GameObject* parent,
                     std::map<const GameObject*, GameObject*>& remap, std::vector<CopyJob>& jobs) {
  GameObject* o = scene.CreateObject(src->name, parent);
  remap[src] = o;
  o->tag = src->tag;
  o->layer = src->layer;
  if (!src->activeSelf()) o->SetActive(false);
  o->SetLocalPosition(src->localPosition());
  o->SetLocalRotation(src->localRotation());
  o->SetLocalScale(src->localScale());
  for (auto& c : src->components()) {
    if (!c->alive()) continue;
    std::unique_ptr<Component> made = ComponentRegistry::Create(c->TypeName());
    if (!made) {
      Log("Instantiate: " + src->Path() + ": " + c->TypeName() +
          " is not a registered component type; the copy goes without it");
      continue;
    }
    Component* copy = o->AddComponentRaw(std::move(made));
    copy->SetEnabled(c->enabled());
    // These raw pointers are used once the whole tree is built, so neither component may be
    // destroyed before the job loop in Instantiate has finished.
    jobs.push_back({c.get(), copy});
  }
  for (auto* child : src->children())
    if (child->alive()) CopyTree(scene, child, o, remap, jobs);
  return o;
}

}  // namespace

GameObject* Instantiate(GameObject* original, GameObject* parent) {
  if (!original || original->destroyed()) {
    Log("Instantiate: the original is gone");
    return nullptr;
  }
  Scene* scene = original->scene();
  if (parent && (parent->destroyed() || parent->scene() != scene)) {
    Log("Instantiate: " + original->Path() + ": the parent is gone or belongs to another scene");
    return nullptr;
  }
  // The refusals above return before the batch opens; a new early return below this line would
  // have to call EndBatch first.
  scene->BeginBatch();
  std::map<const GameObject*, GameObject*> remap;
  std::vector<CopyJob> jobs;
  // Built as a root and moved under the parent afterwards: the parent may lie inside the original,
  // and the copy must not copy itself.
  GameObject* copy = CopyTree(*scene, original, nullptr, remap, jobs);
  if (parent) {
    copy->SetParent(parent, false);
  } else {
    // With no parent the copy stays a root, so the local values from CopyTree, which were relative
    // to the original's parent, give way to the original's world ones.
    copy->SetLocalPosition(original->position());
    copy->SetLocalRotation(original->rotation());
    copy->SetLocalScale(original->lossyScale());
  }
  for (auto& job : jobs) {
    Recorder rec;
    job.from->Describe(rec);
    Writer w(rec.values, remap);
    job.to->Describe(w);
    if (w.broken())
      Log("Instantiate: " + job.to->gameObject()->Path() + ": " + job.to->TypeName() +
          ": its fields did not copy cleanly (Describe visits differently on the copy, or a reference lost its type)");
    // Clips are assigned directly, after the Describe walk, so this assignment has the last word.
    // The static cast relies on the registry building the same class for a type name.
    if (auto* a = dynamic_cast<Animator*>(job.from)) static_cast<Animator*>(job.to)->clips = a->clips;
  }
  scene->EndBatch();
  return copy;
}

}  // namespace sp
