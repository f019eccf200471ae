#pragma once
// Safe references: a Ref reads as none once its target is destroyed, so nothing ever dangles.
#include <memory>

namespace sp {

// Every object and component owns a life token; destroying it expires every Ref to it at once.
using LifeToken = std::shared_ptr<int>;
inline LifeToken NewLifeToken() { return std::make_shared<int>(0); }

class Lives {
 public:
  const LifeToken& lifeToken() const { return life_; }
  bool alive() const { return life_ != nullptr; }

 protected:
  void Expire() { life_.reset(); }

 private:
  LifeToken life_ = NewLifeToken();
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Set(p); }
  template <class U>
  Ref(const Ref<U>& o) { Set(o.get()); }

  T* get() const { return (ptr_ && !token_.expired()) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { ptr_ = nullptr; token_.reset(); }

 private:
  void Set(T* p) {
    ptr_ = p;
    if (p) token_ = p->lifeToken(); else token_.reset();
  }
  T* ptr_ = nullptr;
  std::weak_ptr<int> token_;
};

}  // namespace sp
