#pragma once
// The groups objects join while one scene file (or one template at run time) is built, and the
// list selectors that stand for them: "group:hands", "all:Interactable" and
// "all:Interactable under /Room". scene_file.h states what a file may write; this is the loader's
// bookkeeping behind it.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/object.h"

namespace sp {

class SceneGroups {
 public:
  // Follows a reference path from the object that holds the list.
  using Resolve = std::function<GameObject*(const std::string& path, std::string* why)>;

  static bool IsSelector(const std::string& s);
  // Empty when name may name a group: letters, digits, '_' and '-'.
  static std::string NameProblem(const std::string& name);

  // Called in build order, which is depth-first document order: members keep that order.
  void Join(const std::string& group, GameObject* o) { members_[group].push_back(o); }
  void AddRoot(GameObject* o) { roots_.push_back(o); }

  // The objects a selector stands for, in depth-first document order; nullopt, with why, when it
  // names no group, no known component type, or a path that does not resolve.
  std::optional<std::vector<GameObject*>> Expand(const std::string& selector, const Resolve& resolve,
                                                 std::string* why) const;

 private:
  std::map<std::string, std::vector<GameObject*>> members_;
  std::vector<GameObject*> roots_;
};

}  // namespace sp
