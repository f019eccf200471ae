#pragma once
// Field reflection for scene files, dumps and copies. A component lists its settable fields in
// Describe(Fields&) under the names the code uses; a loader, a writer or a copier walks them.
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/assets.h"
#include "platform/handle.h"
#include "platform/object.h"

namespace sp {

// A reference to an object or to a component of type T on an object.
class RefSlot {
 public:
  virtual ~RefSlot() = default;
  virtual const char* TargetType() const = 0;  // "GameObject" or the component type
  // Points the reference at target (or at T on target); false when target lacks T.
  virtual bool Assign(GameObject* target) = 0;
  virtual GameObject* Target() const = 0;  // the referenced object, or null
  // The components of target the reference may point at, in their order on the object (none for
  // a reference to the object itself, or for a slot that picks its component its own way);
  // AssignComponent takes one of them.
  virtual std::vector<Component*> Candidates(GameObject*) const { return {}; }
  virtual void AssignComponent(Component*) {}
  virtual Component* TargetComponent() const { return nullptr; }  // null for a reference to an object
};

class ListSlot;
class RecordColumn;

class Fields {
 public:
  virtual ~Fields() = default;
  virtual void Field(const char* name, bool& v) = 0;
  virtual void Field(const char* name, int& v) = 0;
  virtual void Field(const char* name, float& v) = 0;
  virtual void Field(const char* name, std::string& v) = 0;
  virtual void Field(const char* name, Vec2& v) = 0;
  virtual void Field(const char* name, Vec3& v) = 0;
  virtual void Field(const char* name, Color& v) = 0;
  virtual void Field(const char* name, const Sprite*& v) = 0;
  virtual void Field(const char* name, const AudioClip*& v) = 0;
  virtual void Field(const char* name, RefSlot& v) = 0;
  virtual void Field(const char* name, ListSlot& v) = 0;

  template <class T>
  void Field(const char* name, Ref<T>& r);
  template <class T>
  void Field(const char* name, std::vector<T>& v);
  // Enumerations travel as their names.
  template <class E>
    requires std::is_enum_v<E>
  void Enum(const char* name, E& e, std::initializer_list<const char*> names) {
    std::vector<std::string> list(names.begin(), names.end());
    int i = static_cast<int>(e);
    EnumField(name, i, list);
    e = static_cast<E>(i);
  }
  virtual void EnumField(const char* name, int& v, const std::vector<std::string>& names) = 0;

  // Lists paired by index, which a scene file writes as one list of records under name: record i
  // holds element i of every column, each under its column's key. The component keeps its lists;
  // a visitor that does not care about records sees each column as the list field it is (this
  // default), so copies and dumps read the lists by their own names.
  //   f.Records("rooms", {{"picture", "content", content}, {"scene", "contentSceneName", contentSceneName}});
  virtual void Records(const char* name, std::initializer_list<RecordColumn> columns);
};

class ListSlot {
 public:
  virtual ~ListSlot() = default;
  virtual size_t size() const = 0;
  virtual void resize(size_t n) = 0;
  virtual void Element(size_t i, Fields& f, const char* name) = 0;
};

template <class T>
class RefSlotT : public RefSlot {
 public:
  explicit RefSlotT(Ref<T>& r) : r_(r) {}
  const char* TargetType() const override {
    if constexpr (std::is_same_v<T, GameObject>) return "GameObject";
    else if constexpr (requires { T::StaticTypeName(); }) return T::StaticTypeName();
    else return "Component";
  }
  bool Assign(GameObject* target) override {
    if (!target) { r_ = nullptr; return true; }
    if constexpr (std::is_same_v<T, GameObject>) {
      r_ = target;
      return true;
    } else {
      T* c = target->GetComponent<T>();
      r_ = c;
      return c != nullptr;
    }
  }
  GameObject* Target() const override {
    if constexpr (std::is_same_v<T, GameObject>) return r_.get();
    else return r_ ? r_->gameObject() : nullptr;
  }
  std::vector<Component*> Candidates(GameObject* target) const override {
    std::vector<Component*> out;
    if constexpr (!std::is_same_v<T, GameObject>)
      for (T* c : target->GetComponents<T>()) out.push_back(c);
    return out;
  }
  void AssignComponent(Component* c) override {
    if constexpr (!std::is_same_v<T, GameObject>) r_ = dynamic_cast<T*>(c);
  }
  Component* TargetComponent() const override {
    if constexpr (std::is_same_v<T, GameObject>) return nullptr;
    else return r_.get();
  }

 private:
  Ref<T>& r_;
};

template <class T>
class ListSlotT : public ListSlot {
 public:
  explicit ListSlotT(std::vector<T>& v) : v_(v) {}
  size_t size() const override { return v_.size(); }
  void resize(size_t n) override { v_.resize(n); }
  void Element(size_t i, Fields& f, const char* name) override { f.Field(name, v_[i]); }

 private:
  std::vector<T>& v_;
};

// One column of Fields::Records: the key inside a record and the list the key's values go to.
class RecordColumn {
 public:
  template <class T>
  RecordColumn(const char* key, const char* field, std::vector<T>& v)
      : key(key), field(field), list(std::make_shared<ListSlotT<T>>(v)) {}
  const char* key;
  const char* field;
  std::shared_ptr<ListSlot> list;
};

inline void Fields::Records(const char*, std::initializer_list<RecordColumn> columns) {
  for (const RecordColumn& c : columns) Field(c.field, *c.list);
}

template <class T>
void Fields::Field(const char* name, Ref<T>& r) {
  RefSlotT<T> s(r);
  Field(name, static_cast<RefSlot&>(s));
}
template <class T>
void Fields::Field(const char* name, std::vector<T>& v) {
  ListSlotT<T> s(v);
  Field(name, static_cast<ListSlot&>(s));
}

// Component types a scene file may name, with their factories.
class ComponentRegistry {
 public:
  using Factory = std::unique_ptr<Component> (*)();
  static void Register(const std::string& type, Factory f);
  static std::unique_ptr<Component> Create(const std::string& type);  // null when unknown
  static bool Known(const std::string& type);
  static std::vector<std::string> Types();
};

template <class T>
struct RegisterComponent {
  explicit RegisterComponent(const char* name) {
    ComponentRegistry::Register(name, [] () -> std::unique_ptr<Component> { return std::make_unique<T>(); });
  }
};

}  // namespace sp
