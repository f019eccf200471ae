#pragma once
// Multicast events: any number of subscribers, called in subscription order. Subscribers are keyed
// by their owner so that "remove" needs no comparison of callables.
#include <functional>
#include <utility>
#include <vector>

namespace sp {

template <class... Args>
class Event {
 public:
  using Fn = std::function<void(Args...)>;

  void Add(const void* owner, Fn fn) { subs_.push_back({owner, std::move(fn), true}); }
  void Remove(const void* owner) {
    for (auto& s : subs_) if (s.owner == owner) s.live = false;
    if (depth_ == 0) Compact();
  }
  bool HasSubscribers() const {
    for (auto& s : subs_) if (s.live) return true;
    return false;
  }
  size_t Count() const {
    size_t n = 0;
    for (auto& s : subs_) n += s.live ? 1 : 0;
    return n;
  }
  // Subscribers added while the event runs are called from the next raise on; removed ones are
  // skipped at once.
  void Invoke(Args... args) {
    ++depth_;
    const size_t n = subs_.size();
    for (size_t i = 0; i < n; ++i) {
      if (!subs_[i].live) continue;
      Fn fn = subs_[i].fn;  // a copy: the subscriber may remove itself while it runs
      fn(args...);
    }
    if (--depth_ == 0) Compact();
  }
  void Clear() {
    for (auto& s : subs_) s.live = false;
    if (depth_ == 0) subs_.clear();
  }

 private:
  struct Sub {
    const void* owner;
    Fn fn;
    bool live;
  };
  void Compact() {
    std::erase_if(subs_, [](const Sub& s) { return !s.live; });
  }
  std::vector<Sub> subs_;
  int depth_ = 0;
};

}  // namespace sp
