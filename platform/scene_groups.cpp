/*
 * Turns a list selector into the objects it stands for. A group is looked up among the members
 * recorded by Join, while an "all:" selector walks the live tree afresh, from the recorded roots
 * or below a resolved path. Every Join and AddRoot must therefore come before the Expand that
 * relies on it. Failure is nullopt with the reason in why; an empty list is a valid answer.
 */
#include "platform/scene_groups.h"

#include <cctype>

#include "platform/fields.h"

namespace sp {
namespace {

constexpr const char* kGroup = "group:";
constexpr const char* kAll = "all:";
constexpr const char* kUnder = " under ";

// Adds an object before its children, which gives depth-first order; the break keeps an object
// with two such components from being added twice.
void Collect(GameObject* o, const std::string& type, std::vector<GameObject*>& out) {
  for (auto& c : o->components())
    if (c->alive() && type == c->TypeName()) {
      out.push_back(o);
      break;
    }
  for (auto* child : o->children())
    if (child->alive()) Collect(child, type, out);
}

}  // namespace

bool SceneGroups::IsSelector(const std::string& s) { return s.starts_with(kGroup) || s.starts_with(kAll); }

std::string SceneGroups::NameProblem(const std::string& name) {
  if (name.empty()) return "a group name cannot be empty";
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'))
      return "a group name holds letters, digits, '_' and '-', got '" + name + "'";
  return "";
}

// The selector must have passed IsSelector, since whatever does not begin with "group:" is cut as
// though it began with "all:". why must not be null.
std::optional<std::vector<GameObject*>> SceneGroups::Expand(const std::string& selector, const Resolve& resolve,
                                                            std::string* why) const {
  if (selector.starts_with(kGroup)) {
    const std::string name = selector.substr(std::string(kGroup).size());
    auto it = members_.find(name);
    if (it != members_.end()) return it->second;
    std::string known;
    for (auto& [g, m] : members_) known += (known.empty() ? "" : ", ") + g;
    *why = "no group '" + name + "'" + (known.empty() ? " (no object joins any group)" : " (groups: " + known + ")");
    return std::nullopt;
  }
  std::string rest = selector.substr(std::string(kAll).size());
  std::string type = rest, under;
  // "all:Interactable under /Room" gives type "Interactable" and under "/Room".
  if (auto at = rest.find(kUnder); at != std::string::npos) {
    type = rest.substr(0, at);
    under = rest.substr(at + std::string(kUnder).size());
  }
  if (type.empty() || type.find(' ') != std::string::npos) {
    *why = "expected \"all:Type\" or \"all:Type under /Path\", got '" + selector + "'";
    return std::nullopt;
  }
  if (!ComponentRegistry::Known(type)) {
    *why = "no component type '" + type + "'";
    return std::nullopt;
  }
  std::vector<GameObject*> out;
  if (under.empty()) {
    for (auto* r : roots_)
      if (r->alive()) Collect(r, type, out);
    return out;
  }
  GameObject* top = resolve(under, why);
  if (!top) return std::nullopt;
  for (auto* child : top->children())
    if (child->alive()) Collect(child, type, out);
  return out;
}

}  // namespace sp
