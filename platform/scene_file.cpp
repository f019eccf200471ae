/*
 * Loads scenes from JSON. Included files and templates are gathered into a Library, an Expander
 * turns object nodes into plans with the templates unfolded, and a Builder makes objects and
 * components from the plans. Component values are read while objects are built; references are
 * followed in a second pass, once the objects exist. Problems go to a shared Report, and a load
 * with errors is undone inside the scene's batch, before anything wakes. The templates of the last
 * successful load are kept, so InstantiateTemplate can take the same path at run time.
 */
#include "platform/scene_file.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "platform/animator.h"
#include "platform/atomic_file.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/instantiate.h"
#include "platform/layers.h"
#include "platform/log.h"
#include "platform/scene_groups.h"

namespace sp {
namespace {

// Insertion order keeps messages and field application in the order the author wrote them.
using Json = nlohmann::ordered_json;

// Errors past this number are still counted but their text is dropped, which bounds the output of
// a badly broken file.
constexpr size_t kMaxErrors = 50;
// 16 MiB, applied through ReadText to scene files and included files alike.
constexpr size_t kMaxFileBytes = 16u << 20;
// Deep enough for any real scene; shallow enough that recursion over the document stays safe.
constexpr size_t kMaxDepth = 200;
// Templates inside templates multiply; this stops a few lines from asking for billions of objects.
constexpr size_t kMaxObjects = 100000;
// The scene file's own include list has depth 0, so the list of a file 16 levels down is the first
// whose entries are refused.
constexpr int kMaxIncludeDepth = 16;

// Cuts long values for messages: 37 bytes and three dots make 40 at most.
std::string Show(const Json& v) {
  std::string s = v.dump();
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return s;
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Collects messages in the form "file: where: field: text" and goes on counting after the limit,
// because total() is what tells the loader whether anything went wrong.
class Report {
 public:
  void Add(const std::string& file, const std::string& where, const std::string& field, const std::string& msg,
           const std::string& from = "") {
    ++total_;
    if (lines_.size() >= kMaxErrors) return;
    std::string line = file + ": " + where + ": ";
    if (!field.empty()) line += field + ": ";
    lines_.push_back(line + msg + from);
  }
  size_t total() const { return total_; }
  std::vector<std::string> Take() {
    // The lines are moved out, so a second call would find them gone; callers take them once, at
    // the end.
    std::vector<std::string> out = std::move(lines_);
    // With 53 errors the caller gets 50 lines and then "... and 3 more errors".
    if (total_ > out.size()) out.push_back("... and " + std::to_string(total_ - out.size()) + " more errors");
    return out;
  }

 private:
  std::vector<std::string> lines_;
  size_t total_ = 0;
};

// Thrown from the parser callback to leave the library's parse at once; Parse catches it and turns
// it into a message.
struct TooDeep {};

// Parses with two extra checks the library leaves out: a key given twice in one object (the
// library silently keeps the last) and runaway nesting.
std::optional<Json> Parse(const std::string& text, const std::string& file, Report& rep) {
  // One open object or array. An object remembers its keys and the latest of them; an array counts
  // the elements begun, so the current element is index - 1.
  struct Frame {
    bool object;
    std::set<std::string> keys;
    std::string key;
    size_t index = 0;
  };
  std::vector<Frame> stack;
  // Names the innermost open container from the frames around it. For a key repeated in the first
  // object of "objects", the outer frames hold the key "objects" and the index 1, which gives
  // objects[0].
  auto pathOfTop = [&] {
    std::string p;
    for (size_t i = 0; i + 1 < stack.size(); ++i) {
      const Frame& f = stack[i];
      if (f.object) p += (p.empty() ? "" : ".") + f.key;
      else p += "[" + std::to_string(f.index - 1) + "]";
    }
    return p.empty() ? std::string("top level") : p;
  };
  auto elementStarts = [&] {
    // Only arrays count elements. This has to run before a nested container is pushed, while its
    // parent is still on top of the stack.
    if (!stack.empty() && !stack.back().object) ++stack.back().index;
  };
  Json::parser_callback_t cb = [&](int, Json::parse_event_t ev, Json& parsed) {
    using E = Json::parse_event_t;
    switch (ev) {
      case E::object_start:
      case E::array_start:
        elementStarts();
        stack.push_back({ev == E::object_start, {}, {}, 0});
        if (stack.size() > kMaxDepth) throw TooDeep{};
        break;
      case E::object_end:
      case E::array_end:
        if (!stack.empty()) stack.pop_back();
        break;
      case E::key: {
        std::string k = parsed.get<std::string>();
        if (!stack.empty()) {
          if (!stack.back().keys.insert(k).second) rep.Add(file, pathOfTop(), "", "key " + Quote(k) + " given twice");
          stack.back().key = k;
        }
        break;
      }
      case E::value:
        elementStarts();
        break;
    }
    // True keeps the parsed value; the callback watches the parse and filters nothing out.
    return true;
  };
  try {
    return Json::parse(text, cb, true);
  } catch (const TooDeep&) {
    rep.Add(file, "top level", "", "nested deeper than " + std::to_string(kMaxDepth) + " levels");
  } catch (const Json::parse_error& e) {
    std::string what = e.what();
    // The library's text begins with a bracketed exception id; cutting after the first "] " leaves
    // the readable part.
    if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
    rep.Add(file, "top level", "", "not valid JSON: " + what);
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Templates and the expanded object tree

struct TemplateDef {
  // Kept unexpanded and expanded afresh for each instance, so mistakes inside a body are reported
  // only when some object uses the template.
  Json body;
  std::string file;
};

struct Library {
  std::string file;  // the scene file: every message about the scene's objects starts with it
  std::map<std::string, TemplateDef> defs;
};

// Templates of the last scene file loaded, for objects made at run time.
Library& Kept() {
  // Stays empty until a scene has loaded without errors; LoadText then moves its own library in.
  static Library lib;
  return lib;
}

// A component as the file asks for it, before the component itself exists. The fields exclude
// "type" and "name"; from is the text put after messages to say which template the entry came
// from.
struct CompPlan {
  std::string type;
  std::string name;  // optional; what a reference's "#name" picks
  Json fields = Json::object();
  std::string from;
  std::map<std::string, std::string> fieldFrom;  // fields replaced by an instance's "set"
  // A field replaced through "set" has to point at the instance and not at the template, so the
  // field's own entry wins over the component's.
  const std::string& FromOf(const std::string& key) const {
    auto it = fieldFrom.find(key);
    return it == fieldFrom.end() ? from : it->second;
  }
};

// One object with its templates already unfolded. Each key in props needs an entry in propFrom:
// Builder reads that with at(), which throws when it is missing.
struct NodePlan {
  std::string name;
  Json props = Json::object();
  std::map<std::string, std::string> propFrom;
  std::vector<CompPlan> comps;
  std::vector<NodePlan> children;
  std::string from;
  std::vector<std::string> groups;  // in the order joined
};

const std::set<std::string>& PropKeys() {
  static const std::set<std::string> k = {"tag", "layer", "active", "position", "rotation", "scale"};
  return k;
}

// Returns an empty string for a usable name. What it refuses is what paths and references read as
// syntax, so an object named that way could not be reached by path. Template names go through the
// same test.
std::string NameProblem(const std::string& n) {
  if (n.empty()) return "an object name cannot be empty";
  if (n.find('/') != std::string::npos) return "an object name cannot hold '/': " + Quote(n);
  if (n.find('#') != std::string::npos) return "an object name cannot hold '#' (it starts a component in a path): " + Quote(n);
  if (n == "." || n == "..") return "an object cannot be named " + Quote(n);
  return "";
}

// Turns JSON nodes into NodePlans without touching the scene. One Expander serves a whole load, so
// the object count runs across all top-level nodes; stack_ holds the templates being expanded at
// the moment, innermost last.
class Expander {
 public:
  Expander(const Library& lib, Report& rep) : lib_(lib), rep_(rep) {}
  bool overflowed() const { return count_ > kMaxObjects; }

  // defaultName: the name when the node has none (a template's root); pathName: the name shown in
  // messages for this node (an instance's final name, while its template is expanded).
  std::optional<NodePlan> Node(const Json& j, const std::string& parentPath, const std::string& label,
                               const std::string& from, const std::string& defaultName = "",
                               const std::string& pathName = "") {
    const std::string& file = lib_.file;
    const std::string where = parentPath.empty() ? "/" : parentPath;
    if (!j.is_object()) {
      rep_.Add(file, where, label, "expected an object node, got " + Show(j), from);
      return std::nullopt;
    }
    // An instance counts once for its own node and once for its template's root, so an instance of
    // a one-object template uses up two. Reporting exactly one past the limit gives a single
    // message however many nodes follow.
    if (++count_ > kMaxObjects) {
      if (count_ == kMaxObjects + 1)
        rep_.Add(file, where, label, "more than " + std::to_string(kMaxObjects) + " objects", from);
      return std::nullopt;
    }
    const bool instance = j.contains("template");

    // The optional tells a name that was left out from an empty one: the first may take a default,
    // the second is reported by NameProblem.
    std::optional<std::string> own;
    if (auto it = j.find("name"); it != j.end()) {
      if (!it->is_string()) {
        rep_.Add(file, parentPath + "/" + label, "name", "expected a string, got " + Show(*it), from);
        return std::nullopt;
      }
      own = it->get<std::string>();
    }
    std::string name = own ? *own : defaultName;
    if (instance && !own) {
      // The instance is named after its template root; that name is known only from the body.
      if (auto t = j.find("template"); t != j.end() && t->is_string()) {
        auto d = lib_.defs.find(t->get<std::string>());
        if (d != lib_.defs.end()) {
          auto n = d->second.body.find("name");
          // With no name in the body either, the template's own name is used: an unnamed instance
          // of Lamp becomes Lamp.
          name = (n != d->second.body.end() && n->is_string()) ? n->get<std::string>() : d->first;
        }
      }
    }
    // For messages only. It prefers the name the object will end up with, so a problem inside a
    // template shows at the path of the instance; the label with the list position stands in when
    // there is no name.
    const std::string shown = !pathName.empty() ? pathName : !name.empty() ? name : label;
    const std::string path = parentPath + "/" + shown;

    // An unknown key is reported but the node is still expanded, so its other mistakes come out in
    // the same run.
    for (auto& [k, v] : j.items()) {
      static const std::set<std::string> nodeKeys = {"name", "template", "set", "components", "children", "groups"};
      if (PropKeys().count(k) || nodeKeys.count(k)) {
        if (k == "set" && !instance)
          rep_.Add(file, path, k, "\"set\" changes a template's objects; this node has no \"template\"", from);
        continue;
      }
      rep_.Add(file, path, k,
               "unknown key (a node holds name, tag, layer, active, position, rotation, scale, groups, "
               "components, children, template, set)",
               from);
    }

    NodePlan plan;
    if (instance) {
      // The template is expanded first and the node's own keys are laid over the result below.
      // That order is what lets an instance override a tag or position and add components and
      // children.
      std::optional<NodePlan> base = Instance(j, parentPath, path, label, name, from);
      if (!base) return std::nullopt;
      plan = std::move(*base);
    } else if (!own && defaultName.empty()) {
      rep_.Add(file, path, "name", "missing; every object needs a name", from);
      return std::nullopt;
    }
    // For an instance this replaces the name its template root brought along.
    plan.name = name;
    if (std::string why = NameProblem(name); !why.empty()) {
      rep_.Add(file, path, "name", why, from);
      return std::nullopt;
    }
    if (!instance) plan.from = from;
    for (auto& [k, v] : j.items()) {
      if (!PropKeys().count(k)) continue;
      // The whole value is replaced, not merged: a template's scale [2, 2, 1] under an instance's
      // scale 3 leaves just 3.
      plan.props[k] = v;
      plan.propFrom[k] = from;
    }
    if (auto it = j.find("groups"); it != j.end()) Join(plan, *it, path, "groups", from);
    if (instance) {
      // Applied before the node's own components and children are added below, so paths and
      // Type[index] keys in "set" refer to what the template brought.
      if (auto it = j.find("set"); it != j.end()) {
        if (!it->is_object()) {
          rep_.Add(file, path, "set", "expected an object of child path -> changes, got " + Show(*it), from);
        } else {
          for (auto& [rel, change] : it->items()) Set(plan, rel, change, path, from);
        }
      }
    }
    if (auto it = j.find("components"); it != j.end()) {
      if (!it->is_array()) {
        rep_.Add(file, path, "components", "expected a list of components, got " + Show(*it), from);
      } else {
        for (size_t i = 0; i < it->size(); ++i) {
          const Json& c = it->at(i);
          std::string cl = "components[" + std::to_string(i) + "]";
          if (!c.is_object()) {
            rep_.Add(file, path, cl, "expected {\"type\": ..., fields...}, got " + Show(c), from);
            continue;
          }
          auto t = c.find("type");
          if (t == c.end() || !t->is_string() || t->get<std::string>().empty()) {
            rep_.Add(file, path, cl + ".type", "missing; every component needs a \"type\" string", from);
            continue;
          }
          CompPlan cs;
          cs.type = t->get<std::string>();
          cs.from = from;
          if (auto nm = c.find("name"); nm != c.end()) {
            // References write this name after '#' at the end of a path, so neither '#' nor '/'
            // may occur in it.
            if (!nm->is_string() || nm->get<std::string>().empty() ||
                nm->get<std::string>().find_first_of("#/") != std::string::npos) {
              rep_.Add(file, path, cl + ".name", "expected a component name without '#' or '/', got " + Show(*nm), from);
              continue;
            }
            cs.name = nm->get<std::string>();
          }
          // The two keys that describe the component itself are left out; otherwise they would
          // reach FieldReader as fields.
          for (auto& [k, v] : c.items())
            if (k != "type" && k != "name") cs.fields[k] = v;
          plan.comps.push_back(std::move(cs));
        }
      }
    }
    if (auto it = j.find("children"); it != j.end()) {
      if (!it->is_array()) {
        rep_.Add(file, path, "children", "expected a list of object nodes, got " + Show(*it), from);
      } else {
        // A child that cannot be expanded is left out and its siblings go on; the error already
        // recorded keeps the load from succeeding.
        for (size_t i = 0; i < it->size(); ++i)
          if (auto c = Node(it->at(i), path, "children[" + std::to_string(i) + "]", from))
            plan.children.push_back(std::move(*c));
      }
    }
    return plan;
  }

 private:
  // Expands the body of the named template in place of the node. Here finalName only shapes the
  // paths in messages; Node puts the name on the plan afterwards.
  std::optional<NodePlan> Instance(const Json& j, const std::string& parentPath, const std::string& path,
                                   const std::string& label, const std::string& finalName, const std::string& from) {
    const std::string& file = lib_.file;
    const Json& t = j.at("template");
    if (!t.is_string()) {
      rep_.Add(file, path, "template", "expected a template name, got " + Show(t), from);
      return std::nullopt;
    }
    std::string tn = t.get<std::string>();
    auto d = lib_.defs.find(tn);
    if (d == lib_.defs.end()) {
      rep_.Add(file, path, "template", "no template " + Quote(tn), from);
      return std::nullopt;
    }
    // The stack holds only templates still being expanded, so using Lamp twice side by side is
    // fine. Lamp holding Shelf holding Lamp is refused with "Lamp -> Shelf -> Lamp".
    if (std::find(stack_.begin(), stack_.end(), tn) != stack_.end()) {
      std::string chain;
      for (auto& s : stack_) chain += s + " -> ";
      rep_.Add(file, path, "template", "template cycle: " + chain + tn, from);
      return std::nullopt;
    }
    // Added to each message about the body. The defining file is named only when it is not the
    // scene file, which the message already starts with.
    std::string inner = " (in template " + Quote(tn) + (d->second.file == file ? "" : " of " + d->second.file) + ")";
    stack_.push_back(tn);
    std::optional<NodePlan> base = Node(d->second.body, parentPath, label, inner, tn, finalName);
    stack_.pop_back();
    if (base) base->from = from;  // the instance root is where the instance is written
    return base;
  }

  // Finds an object of an expanded template by its path relative to the template root.
  NodePlan* Find(NodePlan& root, const std::string& rel, std::string* why) {
    // An empty path and "." both mean the instance's root object itself.
    if (rel.empty() || rel == ".") return &root;
    NodePlan* cur = &root;
    std::string walked = ".";
    size_t start = 0;
    // start may equal rel.size(), so a trailing slash yields an empty last segment: "Shelf/" finds
    // Shelf and then fails on the empty name.
    while (start <= rel.size()) {
      size_t slash = rel.find('/', start);
      std::string seg = rel.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      start = slash == std::string::npos ? rel.size() + 1 : slash + 1;
      if (seg == ".") continue;
      NodePlan* found = nullptr;
      // Matches are counted to the end of the list, so a name shared by two siblings is reported
      // instead of quietly meaning the first.
      int n = 0;
      for (auto& c : cur->children)
        if (c.name == seg) { if (!found) found = &c; ++n; }
      if (n == 0) { *why = "no object " + Quote(seg) + " under " + Quote(walked); return nullptr; }
      if (n > 1) {
        *why = "ambiguous: " + std::to_string(n) + " objects named " + Quote(seg) + " under " + Quote(walked);
        return nullptr;
      }
      cur = found;
      walked += "/" + seg;
    }
    return cur;
  }

  // Applies one entry of an instance's "set". The key is a path below the instance, such as
  // Shelf/Lamp, or "group:" and a name, which gives the same change to the objects of the copy
  // that join the group.
  void Set(NodePlan& root, const std::string& rel, const Json& change, const std::string& path,
           const std::string& from) {
    const std::string& file = lib_.file;
    const std::string label = "set[\"" + rel + "\"]";
    if (rel.starts_with("group:")) {
      std::vector<NodePlan*> members;
      // Members are collected before any change is applied, so a change that adds groups cannot
      // alter who is being changed. The pointers stay good because Change neither adds nor removes
      // children.
      Members(root, rel.substr(6), members);
      if (members.empty()) rep_.Add(file, path, label, "no object of the copy joins group " + Quote(rel.substr(6)), from);
      for (NodePlan* m : members) Change(*m, change, path, label, from);
      return;
    }
    std::string why;
    NodePlan* target = Find(root, rel, &why);
    if (!target) { rep_.Add(file, path, label, why, from); return; }
    Change(*target, change, path, label, from);
  }

  // The objects of a copy that join a group, in document order.
  static void Members(NodePlan& n, const std::string& group, std::vector<NodePlan*>& out) {
    if (std::find(n.groups.begin(), n.groups.end(), group) != n.groups.end()) out.push_back(&n);
    for (auto& c : n.children) Members(c, group, out);
  }

  // Property keys overwrite, "groups" adds memberships and "components" edits fields of components
  // already there. New components and children cannot come in this way; they belong on the
  // instance node.
  void Change(NodePlan& object, const Json& change, const std::string& path, const std::string& label,
              const std::string& from) {
    const std::string& file = lib_.file;
    NodePlan* target = &object;
    if (!change.is_object()) {
      rep_.Add(file, path, label, "expected an object of changes, got " + Show(change), from);
      return;
    }
    for (auto& [k, v] : change.items()) {
      if (k == "components") {
        if (!v.is_object()) {
          rep_.Add(file, path, label + ".components", "expected {\"Type\": {field: value}}, got " + Show(v), from);
          continue;
        }
        for (auto& [tk, fields] : v.items()) SetComponent(*target, tk, fields, path, label + ".components." + tk, from);
      } else if (PropKeys().count(k)) {
        target->props[k] = v;
        target->propFrom[k] = from;
      } else if (k == "groups") {
        Join(*target, v, path, label + ".groups", from);
      } else {
        rep_.Add(file, path, label + "." + k,
                 "unknown key (a change holds tag, layer, active, position, rotation, scale, groups, components)",
                 from);
      }
    }
  }

  // Joining is cumulative: a template's object, its instance and the instance's "set" may each add
  // groups, but no object joins one group twice.
  void Join(NodePlan& target, const Json& list, const std::string& path, const std::string& label,
            const std::string& from) {
    const std::string& file = lib_.file;
    if (!list.is_array()) {
      rep_.Add(file, path, label, "expected a list of group names, got " + Show(list), from);
      return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string el = label + "[" + std::to_string(i) + "]";
      if (!list[i].is_string()) { rep_.Add(file, path, el, "expected a group name, got " + Show(list[i]), from); continue; }
      const std::string g = list[i].get<std::string>();
      if (std::string why = SceneGroups::NameProblem(g); !why.empty()) { rep_.Add(file, path, el, why, from); continue; }
      if (std::find(target.groups.begin(), target.groups.end(), g) != target.groups.end()) {
        rep_.Add(file, path, el, "the object already joins group " + Quote(g), from);
        continue;
      }
      target.groups.push_back(g);
    }
  }

  // Changes fields of one existing component. The key is a type, or a type with its position among
  // the object's components of that type: Interactable[1] is the second Interactable, whatever
  // other types stand between.
  void SetComponent(NodePlan& target, const std::string& key, const Json& fields, const std::string& path,
                    const std::string& label, const std::string& from) {
    const std::string& file = lib_.file;
    std::string type = key;
    // -1 means that no index was written, which is accepted only when the object has a single
    // component of the type.
    int index = -1;
    if (auto open = key.find('['); open != std::string::npos && key.back() == ']') {
      type = key.substr(0, open);
      std::string digits = key.substr(open + 1, key.size() - open - 2);
      // At most four digits, so std::stoi below cannot overflow and throw.
      if (digits.empty() || digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos) {
        rep_.Add(file, path, label, "expected Type or Type[index]", from);
        return;
      }
      index = std::stoi(digits);
    }
    std::vector<CompPlan*> found;
    for (auto& c : target.comps)
      if (c.type == type) found.push_back(&c);
    if (found.empty()) { rep_.Add(file, path, label, "the object has no " + type, from); return; }
    if (index < 0 && found.size() > 1) {
      rep_.Add(file, path, label,
               "ambiguous: the object has " + std::to_string(found.size()) + " " + type + " components; write " +
                   type + "[0] to " + type + "[" + std::to_string(found.size() - 1) + "]",
               from);
      return;
    }
    if (index >= static_cast<int>(found.size())) {
      rep_.Add(file, path, label, "the object has only " + std::to_string(found.size()) + " " + type, from);
      return;
    }
    if (!fields.is_object()) {
      rep_.Add(file, path, label, "expected {field: value}, got " + Show(fields), from);
      return;
    }
    CompPlan& c = *found[static_cast<size_t>(index < 0 ? 0 : index)];
    for (auto& [fk, fv] : fields.items()) {
      // Type[index] keys and #name references find components by these two, so a change may not
      // touch them.
      if (fk == "type" || fk == "name") {
        rep_.Add(file, path, label + "." + fk, "a component's " + fk + " cannot be changed", from);
        continue;
      }
      // The value is replaced as a whole and its origin recorded, so a later error about it points
      // at the instance.
      c.fields[fk] = fv;
      c.fieldFrom[fk] = from;
    }
  }

  const Library& lib_;
  Report& rep_;
  std::vector<std::string> stack_;
  size_t count_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Values

bool AsInt(const Json& j, int* out) {
  // Unsigned is asked first because the library also answers yes to is_number_integer for unsigned
  // values, and a huge one read as int64_t would turn negative.
  if (j.is_number_unsigned()) {
    auto u = j.get<uint64_t>();
    if (u > static_cast<uint64_t>(INT_MAX)) return false;
    *out = static_cast<int>(u);
    return true;
  }
  if (j.is_number_integer()) {
    auto i = j.get<int64_t>();
    if (i < INT_MIN || i > INT_MAX) return false;
    *out = static_cast<int>(i);
    return true;
  }
  if (j.is_number_float()) {
    double d = j.get<double>();
    // A float with a whole value passes, so 3.0 reads as 3 while 3.5 is refused. The range is
    // tested before the cast, which is undefined outside int.
    if (std::floor(d) != d || d < INT_MIN || d > INT_MAX) return false;
    *out = static_cast<int>(d);
    return true;
  }
  return false;
}

bool AsFloat(const Json& j, float* out) {
  if (!j.is_number()) return false;
  double d = j.get<double>();
  // Tested as a float, not as a double: 1e39 is a finite double but too large for a float.
  if (!std::isfinite(static_cast<float>(d))) return false;
  *out = static_cast<float>(d);
  return true;
}

// [x, y] or [x, y, z] within the allowed lengths; missing z stays as given in out.
bool AsVec(const Json& j, size_t minN, size_t maxN, float* out) {
  // On failure out may already hold the earlier elements, so callers pass a local array and use it
  // only on success.
  if (!j.is_array() || j.size() < minN || j.size() > maxN) return false;
  for (size_t i = 0; i < j.size(); ++i)
    if (!AsFloat(j.at(i), &out[i])) return false;
  return true;
}

// A string gives two hex digits per byte: #ff8000 becomes 255, 128, 0 with alpha 255. A list holds
// whole numbers from 0 to 255, and its alpha is optional too.
bool AsColor(const Json& j, Color* out) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    // The digits are checked from position 1 on, past the '#', so std::stoi below sees nothing but
    // hex pairs and cannot throw.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#' || s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
      return false;
    auto byte = [&](size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16); };
    *out = Color::Bytes(byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 255);
    return true;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    int b[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < j.size(); ++i)
      if (!AsInt(j.at(i), &b[i]) || b[i] < 0 || b[i] > 255) return false;
    *out = Color::Bytes(b[0], b[1], b[2], b[3]);
    return true;
  }
  return false;
}

// Follows a path name by name and returns null, with the reason in why, when a step has no match
// or several. From an object at the top, "../Shelf" climbs to the top level and looks among the
// scene's roots.
GameObject* ResolvePath(const Scene& scene, GameObject* holder, const std::string& p, std::string* why) {
  std::string_view rest = p;
  GameObject* cur = nullptr;  // null: the scene's top level
  if (!p.empty() && p[0] == '/') {
    rest.remove_prefix(1);
  } else if (p == "." || p == ".." || p.starts_with("./") || p.starts_with("../")) {
    cur = holder;
  } else {
    *why = "a path starts with '/', './' or '../', got " + Quote(p);
    return nullptr;
  }
  std::vector<std::string> segs;
  // The path "/" leaves nothing to split and ends in the message about the top of the scene.
  // "/Room/" gives Room and an empty name, which is refused below.
  for (size_t start = 0; !rest.empty();) {
    size_t slash = rest.find('/', start);
    segs.emplace_back(rest.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  for (const std::string& seg : segs) {
    if (seg.empty()) {
      *why = "empty name in path " + Quote(p);
      return nullptr;
    }
    if (seg == ".") continue;
    if (seg == "..") {
      // Null already stands for the top level, so there is nothing above it to climb to.
      if (!cur) { *why = Quote(p) + " climbs above the scene"; return nullptr; }
      cur = cur->parent();
      continue;
    }
    const auto& list = cur ? cur->children() : scene.roots();
    GameObject* found = nullptr;
    int n = 0;
    // At the top, a scene's own objects come before those kept from an earlier scene (the music
    // object the main menu made on its first visit): the file means the one it creates itself.
    for (int pass = 0; pass < 2 && n == 0; ++pass)
      for (auto* c : list)
        if (c->alive() && c->name == seg && (cur || (pass == 1) == scene.IsPersistent(c))) {
          if (!found) found = c;
          ++n;
        }
    std::string under = cur ? "under " + cur->Path() : "at the top of the scene";
    if (n == 0) { *why = "no object " + Quote(seg) + " " + under + " (path " + Quote(p) + ")"; return nullptr; }
    if (n > 1) {
      *why = "ambiguous path " + Quote(p) + ": " + std::to_string(n) + " objects named " + Quote(seg) + " " + under;
      return nullptr;
    }
    cur = found;
  }
  // Reached by "/" and also by ".." from a root object.
  if (!cur) { *why = Quote(p) + " names the top of the scene, not an object"; return nullptr; }
  return cur;
}

// Components given a "name" in the file, per object, for references that pick one by name.
using ComponentNames = std::map<const GameObject*, std::map<std::string, Component*>>;

// What follows '#' in a reference: a whole number picks that component among those of the
// field's type on the target (counting from 0); anything else picks the component of that name.
Component* PickComponent(GameObject* target, const std::string& pick, const RefSlot& s, const ComponentNames& names,
                         std::string* why) {
  const std::string type = s.TargetType();
  if (type == "GameObject") {
    *why = Quote("#" + pick) + " picks a component, but this field refers to an object";
    return nullptr;
  }
  if (pick.empty()) {
    *why = "nothing after '#'; write #1 for the second " + type + " or #Name for a named one";
    return nullptr;
  }
  std::vector<Component*> fit = s.Candidates(target);
  // Digits alone are read as an index, so a component whose name is just digits cannot be picked
  // by that name.
  if (pick.find_first_not_of("0123456789") == std::string::npos) {
    // The length is tested first, which keeps std::stoul in range. With two candidates #0 and #1
    // work and #2 is reported.
    if (pick.size() > 4 || std::stoul(pick) >= fit.size()) {
      *why = target->Path() + " has no " + type + " #" + pick + " (it has " + std::to_string(fit.size()) +
             ", counted from #0)";
      return nullptr;
    }
    return fit[std::stoul(pick)];
  }
  auto own = names.find(target);
  // The blank iterator is never compared: the test below asks for the missing object first and
  // stops there.
  auto it = own == names.end() ? std::map<std::string, Component*>::const_iterator() : own->second.find(pick);
  if (own == names.end() || it == own->second.end()) {
    *why = target->Path() + " has no component named " + Quote(pick);
    return nullptr;
  }
  // Names are shared by all component types of an object, so the one found may be of a type this
  // field cannot hold.
  if (std::find(fit.begin(), fit.end(), it->second) == fit.end()) {
    *why = "the component named " + Quote(pick) + " on " + target->Path() + " is a " + it->second->TypeName() +
           ", not a " + type;
    return nullptr;
  }
  return it->second;
}

// Reads a component's fields from its JSON object. It runs twice: first every value but the
// references (so that every object exists before any path is followed), then the references.
class FieldReader : public Fields {
 public:
  enum class Pass { Values, References };
  // The plan, file, path and names are kept as references and must outlive the reader. groups
  // stays null in the values pass, where no selector is expanded.
  FieldReader(const CompPlan& plan, const std::string& file, const std::string& path, Report& rep, Pass pass,
              const Scene& scene, GameObject* holder, const ComponentNames& names,
              const SceneGroups* groups = nullptr)
      : plan_(plan), file_(file), path_(path), rep_(rep), pass_(pass), scene_(scene), holder_(holder), names_(names),
        groups_(groups) {}

  // Set in the values pass when a reference field holds a string; Attach then queues the component
  // for the second pass.
  bool sawReferences() const { return sawRefs_; }
  bool visited(const std::string& k) const { return visited_.count(k) != 0; }

  // Call it after Describe. By then the component's fields have been visited whether or not the
  // file gave them, so a key that is neither visited nor in handledElsewhere is unknown to the
  // component.
  void ReportUnknown(const std::set<std::string>& handledElsewhere) {
    for (auto& [k, v] : plan_.fields.items()) {
      if (visited_.count(k) || handledElsewhere.count(k)) continue;
      std::string known;
      for (auto& n : visitedOrder_) known += (known.empty() ? "" : ", ") + n;
      rep_.Add(file_, path_, plan_.type + "." + k,
               "unknown field" + (known.empty() ? std::string(" (") + plan_.type + " has no fields)" : " (fields: " + known + ")"),
               plan_.FromOf(k));
    }
  }

  void Field(const char* n, bool& v) override {
    // A value of the wrong type is reported and v stays as it was, so the component keeps its
    // default.
    if (const Json* j = Take(n, Kind::Value)) {
      if (j->is_boolean()) v = j->get<bool>();
      else Bad(*j, "expected true or false");
    }
  }
  void Field(const char* n, int& v) override {
    if (const Json* j = Take(n, Kind::Value))
      if (!AsInt(*j, &v)) Bad(*j, "expected a whole number");
  }
  void Field(const char* n, float& v) override {
    if (const Json* j = Take(n, Kind::Value))
      if (!AsFloat(*j, &v)) Bad(*j, "expected a number");
  }
  void Field(const char* n, std::string& v) override {
    if (const Json* j = Take(n, Kind::Value)) {
      if (j->is_string()) v = j->get<std::string>();
      else Bad(*j, "expected a string");
    }
  }
  void Field(const char* n, Vec2& v) override {
    if (const Json* j = Take(n, Kind::Value)) {
      float f[2];
      if (AsVec(*j, 2, 2, f)) v = {f[0], f[1]};
      else Bad(*j, "expected [x, y]");
    }
  }
  void Field(const char* n, Vec3& v) override {
    if (const Json* j = Take(n, Kind::Value)) {
      // When the file gives only [x, y], z becomes 0 and not the component's own default.
      float f[3] = {0, 0, 0};
      if (AsVec(*j, 2, 3, f)) v = {f[0], f[1], f[2]};
      else Bad(*j, "expected [x, y] or [x, y, z]");
    }
  }
  void Field(const char* n, Color& v) override {
    if (const Json* j = Take(n, Kind::Value))
      if (!AsColor(*j, &v)) Bad(*j, "expected \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a] bytes");
  }
  void Field(const char* n, const Sprite*& v) override {
    const Json* j = Take(n, Kind::Value);
    if (!j) return;
    if (j->is_null()) { v = nullptr; return; }
    if (!j->is_string()) { Bad(*j, "expected a sprite name or null"); return; }
    // An unknown name leaves the field null and records the error.
    v = Assets::GetSprite(j->get<std::string>());
    if (!v) Fail("no sprite " + Quote(j->get<std::string>()));
  }
  void Field(const char* n, const AudioClip*& v) override {
    const Json* j = Take(n, Kind::Value);
    if (!j) return;
    if (j->is_null()) { v = nullptr; return; }
    if (!j->is_string()) { Bad(*j, "expected a sound name or null"); return; }
    v = Assets::GetClip(j->get<std::string>());
    if (!v) Fail("no sound " + Quote(j->get<std::string>()));
  }
  void Field(const char* n, RefSlot& s) override {
    // An element that came from a selector already carries its object, so no path is resolved.
    // Clearing member makes sure it is used once.
    if (!elems_.empty() && elems_.back().member) {
      GameObject* t = elems_.back().member;
      elems_.back().member = nullptr;
      label_ = elems_.back().label;
      if (!s.Assign(t)) Fail(t->Path() + " has no " + s.TargetType());
      return;
    }
    const Json* j = Take(n, Kind::Ref);
    if (!j) return;
    // The values pass checks the form and stores a null at once, but only notes that there is a
    // path: its target may not be built yet.
    if (pass_ == Pass::Values) {
      if (j->is_null()) s.Assign(nullptr);
      else if (j->is_string()) sawRefs_ = true;
      else Bad(*j, "expected a path such as \"/Room/Shelf\" or \"../Sibling\", or null");
      return;
    }
    // Null was stored, and other types were reported, in the first pass.
    if (!j->is_string()) return;
    if (SceneGroups::IsSelector(j->get<std::string>())) {
      Fail(Quote(j->get<std::string>()) + " stands for several objects; it can only be an element of a list");
      return;
    }
    const std::string& text = j->get_ref<const std::string&>();
    const size_t hash = text.find('#');
    std::string why;
    // For "/Room/Shelf#1" the path ends before the '#' and "1" goes to PickComponent. Without a
    // '#', hash is npos and substr takes the whole text.
    GameObject* target = ResolvePath(scene_, holder_, text.substr(0, hash), &why);
    if (!target) { Fail(why); return; }
    if (hash != std::string::npos) {
      if (Component* c = PickComponent(target, text.substr(hash + 1), s, names_, &why)) s.AssignComponent(c);
      else Fail(why);
      return;
    }
    if (!s.Assign(target)) Fail(target->Path() + " has no " + s.TargetType());
  }
  void Field(const char* n, ListSlot& s) override {
    const Json* j = Take(n, Kind::List);
    if (!j) return;
    if (!j->is_array()) { Bad(*j, "expected a list"); return; }
    // Copied, because reading the elements changes label_.
    const std::string base = label_;
    if (pass_ == Pass::Values) s.resize(j->size());
    else if (s.size() != j->size()) return;  // the first pass already said what was wrong
    // Selectors wait for the second pass, since the objects they stand for must exist and have
    // joined their groups first.
    if (pass_ == Pass::References && HasSelector(*j) && HoldsReferences(s, n)) {
      ExpandSelectors(n, s, *j, base);
      return;
    }
    for (size_t i = 0; i < j->size(); ++i) {
      // While elems_ is not empty Take reads from its top, so the visit of this element gets this
      // value and not a component key. Nested lists push and pop on top of it.
      elems_.push_back({&j->at(i), base + "[" + std::to_string(i) + "]"});
      s.Element(i, *this, n);
      elems_.pop_back();
    }
  }
  // The records form when the file gives name, else the columns as lists of their own; the two
  // forms never mix in one component.
  void Records(const char* name, std::initializer_list<RecordColumn> columns) override {
    if (!elems_.empty()) return;  // records are a component's own fields, never inside a list
    auto it = plan_.fields.find(name);
    if (it == plan_.fields.end()) {
      Fields::Records(name, columns);
      // Visited although the file does not give it, so that messages about unknown fields list it
      // among the known ones.
      Visit(name);
      return;
    }
    Visit(name);
    std::string keys;
    for (const RecordColumn& c : columns) keys += std::string(keys.empty() ? "" : ", ") + c.key;
    top_ = name;
    const std::string label = plan_.type + "." + name;
    for (const RecordColumn& c : columns) {
      // Columns count as visited here, so one that is also written as its own list gets the
      // message below and not a second one about an unknown field.
      Visit(c.field);
      if (pass_ == Pass::Values && plan_.fields.contains(c.field)) {
        label_ = plan_.type + "." + c.field;
        Fail(std::string("given both as the records \"") + name + "\" and as a list of its own; write only the records");
      }
    }
    const Json& j = *it;
    label_ = label;
    if (!j.is_array()) {
      if (pass_ == Pass::Values) Bad(j, "expected a list of records {" + keys + "}");
      return;
    }
    // All columns get the same length, so record i sits at index i of each. In the second pass a
    // differing length ends the reading before an index can run past a column.
    for (const RecordColumn& c : columns) {
      if (pass_ == Pass::Values) c.list->resize(j.size());
      else if (c.list->size() != j.size()) return;
    }
    for (size_t i = 0; i < j.size(); ++i) {
      const Json& rec = j.at(i);
      const std::string rl = label + "[" + std::to_string(i) + "]";
      if (!rec.is_object()) {
        label_ = rl;
        if (pass_ == Pass::Values) Bad(rec, "expected a record {" + keys + "}");
        continue;
      }
      // Checked in the first pass only, or each mistake would be reported twice.
      if (pass_ == Pass::Values) {
        for (auto& [k, v] : rec.items()) {
          bool known = false;
          for (const RecordColumn& c : columns) known = known || k == c.key;
          label_ = rl + "." + k;
          if (!known) Fail("unknown key (a record holds " + keys + ")");
        }
      }
      for (const RecordColumn& c : columns) {
        auto v = rec.find(c.key);
        // This column's element keeps what resize gave it, and the record's other columns are
        // still read.
        if (v == rec.end()) {
          label_ = rl;
          if (pass_ == Pass::Values) Fail(std::string("missing \"") + c.key + "\" (a record holds " + keys + ")");
          continue;
        }
        // Each record value is read as one element of its column's list. The label follows the
        // file, for example points[2].x after the type, not the column's field name.
        elems_.push_back({&*v, rl + "." + c.key});
        c.list->Element(i, *this, c.field);
        elems_.pop_back();
      }
    }
  }

  void EnumField(const char* n, int& v, const std::vector<std::string>& names) override {
    const Json* j = Take(n, Kind::Value);
    if (!j) return;
    std::string all;
    for (auto& s : names) all += (all.empty() ? "" : ", ") + s;
    if (!j->is_string()) { Bad(*j, "expected one of " + all); return; }
    // The position in names is the stored number: with the names Left and Right, the text Right
    // gives 1.
    auto it = std::find(names.begin(), names.end(), j->get<std::string>());
    if (it == names.end()) Fail("no value " + Quote(j->get<std::string>()) + " (one of " + all + ")");
    else v = static_cast<int>(it - names.begin());
  }

 private:
  enum class Kind { Value, Ref, List };
  // What the next field visit reads instead of a component key. Either value or member is set, and
  // it is cleared when used.
  struct Element {
    const Json* value;  // null once taken
    std::string label;
    GameObject* member = nullptr;  // an object a selector stood for, in place of value
  };

  static bool HasSelector(const Json& list) {
    for (auto& e : list)
      if (e.is_string() && SceneGroups::IsSelector(e.get<std::string>())) return true;
    return false;
  }

  // Whether the list's elements are references; a selector means nothing in a list of strings.
  static bool HoldsReferences(ListSlot& s, const char* n) {
    // Element calls the Field overload that fits the list's element type; the probe ignores them
    // all but the one for references.
    struct Probe : Fields {
      bool ref = false;
      void Field(const char*, bool&) override {}
      void Field(const char*, int&) override {}
      void Field(const char*, float&) override {}
      void Field(const char*, std::string&) override {}
      void Field(const char*, Vec2&) override {}
      void Field(const char*, Vec3&) override {}
      void Field(const char*, Color&) override {}
      void Field(const char*, const Sprite*&) override {}
      void Field(const char*, const AudioClip*&) override {}
      void Field(const char*, RefSlot&) override { ref = true; }
      void Field(const char*, ListSlot&) override {}
      void EnumField(const char*, int&, const std::vector<std::string>&) override {}
    } probe;
    // It takes one element to ask, which a list with a selector has.
    if (s.size() > 0) s.Element(0, probe, n);
    return probe.ref;
  }

  // A list of references with "group:" or "all:" elements: each stands for its objects, in place.
  void ExpandSelectors(const char* n, ListSlot& s, const Json& list, const std::string& base) {
    // The result is laid out first, as its length is known only after expanding. "/A",
    // "group:lamps", "/B" with three lamps gives five items, the lamps at 1 to 3.
    std::vector<Element> items;
    for (size_t i = 0; i < list.size(); ++i) {
      const Json& e = list.at(i);
      const std::string label = base + "[" + std::to_string(i) + "]";
      if (!e.is_string() || !SceneGroups::IsSelector(e.get<std::string>())) {
        items.push_back({&e, label});
        continue;
      }
      const std::string sel = e.get<std::string>();
      std::string why;
      std::optional<std::vector<GameObject*>> members;
      if (groups_)
        members = groups_->Expand(
            sel, [&](const std::string& p, std::string* w) { return ResolvePath(scene_, holder_, p, w); }, &why);
      else
        why = "groups are not known here";
      if (!members) {
        // Gives up before the list is resized; the recorded error makes the load fail in any case.
        label_ = label;
        Fail(why);
        return;
      }
      // The label keeps the index from the file and adds the selector, so a message points at what
      // was written and not at a place in the expanded list.
      for (GameObject* m : *members) items.push_back({nullptr, label + " (" + sel + ")", m});
    }
    s.resize(items.size());
    for (size_t k = 0; k < items.size(); ++k) {
      elems_.push_back(items[k]);
      s.Element(k, *this, n);
      elems_.pop_back();
    }
  }

  // The JSON for the field being visited: a list element while a list is read, else the
  // component's key. Null when absent or not this pass's business.
  const Json* Take(const char* name, Kind kind) {
    const Json* j = nullptr;
    if (!elems_.empty()) {
      j = elems_.back().value;
      // Cleared on the first take, so an element that visits a second field gets nothing instead
      // of the same value again.
      elems_.back().value = nullptr;
      if (!j) return nullptr;
      label_ = elems_.back().label;
    } else {
      Visit(name);
      auto it = plan_.fields.find(name);
      if (it == plan_.fields.end()) return nullptr;
      j = &*it;
      // Kept apart from label_, because FromOf needs the bare field name while label_ grows into
      // something like Type.points[2].
      top_ = name;
      label_ = plan_.type + "." + name;
    }
    // Plain values were stored in the first pass. Lists still pass through, since they may hold
    // references.
    if (pass_ == Pass::References && kind == Kind::Value) return nullptr;
    return j;
  }
  void Visit(const std::string& name) {
    if (visited_.insert(name).second) visitedOrder_.push_back(name);
  }
  void Fail(const std::string& msg) { rep_.Add(file_, path_, label_, msg, plan_.FromOf(top_)); }
  void Bad(const Json& j, const std::string& expected) { Fail(expected + ", got " + Show(j)); }

  const CompPlan& plan_;
  const std::string& file_;
  const std::string& path_;
  Report& rep_;
  Pass pass_;
  const Scene& scene_;
  GameObject* holder_;
  const ComponentNames& names_;
  const SceneGroups* groups_;
  std::vector<Element> elems_;
  std::set<std::string> visited_;
  std::vector<std::string> visitedOrder_;
  std::string top_, label_;
  bool sawRefs_ = false;
};

// The Animator's clips are nested records, which the field visitor does not describe; they have
// their own strict reader here.
class ClipReader {
 public:
  // The strings are held by reference; Attach makes the reader for a single call, during which
  // they stay alive.
  ClipReader(const std::string& file, const std::string& path, const std::string& from, Report& rep)
      : file_(file), path_(path), from_(from), rep_(rep) {}

  std::vector<AnimationClip> Clips(const Json& j) {
    std::vector<AnimationClip> out;
    const std::string label = "Animator.clips";
    if (!j.is_array()) { Fail(label, "expected a list of clips, got " + Show(j)); return out; }
    for (size_t i = 0; i < j.size(); ++i) {
      const Json& c = j.at(i);
      std::string cl = label + "[" + std::to_string(i) + "]";
      // Keys fails only for a value that is no object. Unknown keys are reported and the clip is
      // still read.
      if (!Keys(c, cl, {"name", "length", "loop", "curves", "events"})) continue;
      AnimationClip clip;
      // A clip without a usable name is dropped, while a missing length just keeps the clip's
      // default.
      if (!String(c, "name", cl, &clip.name, true)) continue;
      Number(c, "length", cl, &clip.length);
      if (auto it = c.find("loop"); it != c.end()) {
        if (it->is_boolean()) clip.loop = it->get<bool>();
        else Fail(cl + ".loop", "expected true or false, got " + Show(*it));
      }
      if (auto it = c.find("curves"); it != c.end()) {
        if (!it->is_array()) Fail(cl + ".curves", "expected a list, got " + Show(*it));
        else for (size_t k = 0; k < it->size(); ++k) Curve(it->at(k), cl + ".curves[" + std::to_string(k) + "]", &clip);
      }
      if (auto it = c.find("events"); it != c.end()) {
        if (!it->is_array()) Fail(cl + ".events", "expected a list, got " + Show(*it));
        else for (size_t k = 0; k < it->size(); ++k) Event(it->at(k), cl + ".events[" + std::to_string(k) + "]", &clip);
      }
      out.push_back(std::move(clip));
    }
    return out;
  }

 private:
  // Adds the curve only when its property is one of props and it has a list of keys. A bad key is
  // reported and skipped, and the rest are still read.
  void Curve(const Json& c, const std::string& cl, AnimationClip* clip) {
    static const std::vector<std::string> props = {"x",      "y",      "localX", "localY", "rotation",
                                                   "scale",  "scaleX", "scaleY", "r",      "g",
                                                   "b",      "alpha",  "sprite", "active"};
    if (!Keys(c, cl, {"path", "property", "keys"})) return;
    AnimationCurve curve;
    String(c, "path", cl, &curve.path, false);
    if (!String(c, "property", cl, &curve.property, true)) return;
    if (std::find(props.begin(), props.end(), curve.property) == props.end()) {
      std::string all;
      for (auto& p : props) all += (all.empty() ? "" : ", ") + p;
      Fail(cl + ".property", "no property " + Quote(curve.property) + " (one of " + all + ")");
      return;
    }
    auto keys = c.find("keys");
    if (keys == c.end() || !keys->is_array()) { Fail(cl + ".keys", "expected a list of [time, value]"); return; }
    for (size_t i = 0; i < keys->size(); ++i) {
      const Json& k = keys->at(i);
      std::string kl = cl + ".keys[" + std::to_string(i) + "]";
      Keyframe key;
      if (!k.is_array() || k.size() != 2 || !AsFloat(k.at(0), &key.time)) {
        Fail(kl, "expected [time, value], got " + Show(k));
        continue;
      }
      const Json& v = k.at(1);
      if (curve.property == "sprite") {
        // Null is allowed and leaves the key's sprite at its initial value.
        if (v.is_null()) {
        } else if (!v.is_string()) {
          Fail(kl, "expected [time, \"sprite name\"], got " + Show(k));
          continue;
        } else if (!(key.sprite = Assets::GetSprite(v.get<std::string>()))) {
          Fail(kl, "no sprite " + Quote(v.get<std::string>()));
          continue;
        }
      } else if (v.is_boolean() && curve.property == "active") {
        // Booleans are taken for "active" alone and stored as 1 and 0; it accepts numbers as well.
        key.value = v.get<bool>() ? 1.0f : 0.0f;
      } else if (!AsFloat(v, &key.value)) {
        Fail(kl, "expected [time, number], got " + Show(k));
        continue;
      }
      curve.keys.push_back(key);
    }
    clip->curves.push_back(std::move(curve));
  }

  void Event(const Json& e, const std::string& el, AnimationClip* clip) {
    if (!Keys(e, el, {"time", "operation"})) return;
    AnimationEvent ev;
    Number(e, "time", el, &ev.time);
    if (String(e, "operation", el, &ev.operation, true)) clip->events.push_back(ev);
  }

  bool Keys(const Json& j, const std::string& label, std::initializer_list<const char*> allowed) {
    if (!j.is_object()) { Fail(label, "expected an object, got " + Show(j)); return false; }
    for (auto& [k, v] : j.items()) {
      bool ok = false;
      for (const char* a : allowed) ok = ok || k == a;
      if (!ok) Fail(label + "." + k, "unknown field");
    }
    return true;
  }
  // Returns whether the caller may go on: an optional key that is absent counts as fine, a value
  // of the wrong type does not.
  bool String(const Json& j, const char* key, const std::string& label, std::string* out, bool required) {
    auto it = j.find(key);
    if (it == j.end()) {
      if (required) Fail(label + "." + key, "missing");
      return !required;
    }
    if (!it->is_string()) { Fail(label + "." + key, "expected a string, got " + Show(*it)); return false; }
    *out = it->get<std::string>();
    return true;
  }
  // An absent number is no error and leaves out untouched, so the default stays.
  void Number(const Json& j, const char* key, const std::string& label, float* out) {
    auto it = j.find(key);
    if (it != j.end() && !AsFloat(*it, out)) Fail(label + "." + key, "expected a number, got " + Show(*it));
  }
  void Fail(const std::string& label, const std::string& msg) { rep_.Add(file_, path_, label, msg, from_); }

  const std::string& file_;
  const std::string& path_;
  const std::string& from_;
  Report& rep_;
};

// ---------------------------------------------------------------------------------------------
// Building

class Builder {
 public:
  // The calls come in this order: Build for each root, ResolveReferences once, then Undo if
  // anything was reported. All of it belongs inside an open batch, so that nothing wakes halfway.
  Builder(Scene& scene, const std::string& file, Report& rep) : scene_(scene), file_(file), rep_(rep) {}

  GameObject* Build(const NodePlan& plan, GameObject* parent) {
    GameObject* o = Object(plan, parent);
    // Only the topmost objects are remembered; Undo destroys these and their children go with
    // them.
    top_.push_back(o);
    groups_.AddRoot(o);
    return o;
  }

  // Every object exists now, so a path may point anywhere in the scene, forward included.
  void ResolveReferences() {
    for (auto& p : pending_) {
      if (!p.component) continue;
      FieldReader rd(*p.plan, file_, p.path, rep_, FieldReader::Pass::References, scene_, p.component->gameObject(),
                     names_, &groups_);
      p.component->Describe(rd);
    }
    // A loop of its own, so that a component's check sees the references of the other queued
    // components already set.
    for (auto& p : pending_) {
      if (!p.component) continue;
      std::vector<Component::SceneProblem> problems;
      p.component->CheckLoaded(problems);
      for (auto& pr : problems)
        rep_.Add(file_, p.path, std::string(p.component->TypeName()) + "." + pr.field, pr.message);
    }
    pending_.clear();
  }

  // Removes everything built; nothing of it has woken, so no component sees its own end.
  void Undo() {
    for (auto* o : top_)
      if (o && !o->destroyed()) Destroy(o);
    top_.clear();
  }

 private:
  struct Pending {
    Ref<Component> component;
    // Points into the NodePlan tree, which the caller has to keep alive and unmoved until
    // ResolveReferences is done.
    const CompPlan* plan;
    std::string path;
  };

  // Creates the object first, so messages can use its real path, then joins its groups before
  // going into the children, which keeps group members in document order.
  GameObject* Object(const NodePlan& plan, GameObject* parent) {
    GameObject* o = scene_.CreateObject(plan.name, parent);
    const std::string path = o->Path();
    for (auto& [k, v] : plan.props.items()) Prop(o, k, v, path, plan.propFrom.at(k));
    for (auto& g : plan.groups) groups_.Join(g, o);
    for (auto& cs : plan.comps) Attach(o, cs, path);
    for (auto& c : plan.children) Object(c, o);
    return o;
  }

  void Prop(GameObject* o, const std::string& k, const Json& v, const std::string& path, const std::string& from) {
    auto bad = [&](const std::string& expected) { rep_.Add(file_, path, k, expected + ", got " + Show(v), from); };
    float f[3] = {0, 0, 0};
    if (k == "tag") {
      if (v.is_string() && !v.get<std::string>().empty()) o->tag = v.get<std::string>();
      else bad("expected a tag name");
    } else if (k == "layer") {
      if (!v.is_string()) { bad("expected a layer name such as \"InteractableObject\""); return; }
      // A negative index means the name is unknown; the object then keeps the layer it was created
      // with.
      int i = LayerNameToIndex(v.get<std::string>());
      if (i < 0) rep_.Add(file_, path, k, "no physics layer named " + Quote(v.get<std::string>()), from);
      else o->layer = i;
    } else if (k == "active") {
      if (v.is_boolean()) o->SetActive(v.get<bool>());
      else bad("expected true or false");
    } else if (k == "position") {
      if (AsVec(v, 2, 3, f)) o->SetLocalPosition({f[0], f[1], f[2]});
      else bad("expected [x, y] or [x, y, z]");
    } else if (k == "rotation") {
      if (AsFloat(v, f)) o->SetLocalRotation(f[0]);
      else bad("expected degrees");
    } else if (k == "scale") {
      // A scale of [2, 3] keeps z at 1, unlike a position, whose missing z is 0. A single number
      // scales all three axes.
      f[2] = 1;
      if (AsFloat(v, f)) o->SetLocalScale({f[0], f[0], f[0]});
      else if (AsVec(v, 2, 3, f)) o->SetLocalScale({f[0], f[1], f[2]});
      else bad("expected a number, [x, y] or [x, y, z]");
    }
  }

  // Makes one component, reads its values and queues it for the second pass if it holds paths.
  // After an unknown type the rest of the object is still built, so further errors come to light.
  void Attach(GameObject* o, const CompPlan& cs, const std::string& path) {
    std::unique_ptr<Component> made = ComponentRegistry::Create(cs.type);
    if (!made) {
      rep_.Add(file_, path, cs.type, "unknown component type " + Quote(cs.type), cs.from);
      return;
    }
    // The object takes ownership here; c is a plain pointer used for the rest of the setup.
    Component* c = o->AddComponentRaw(std::move(made));
    // emplace does not overwrite, so the first component keeps the name and the later one is
    // reported.
    if (!cs.name.empty() && !names_[o].emplace(cs.name, c).second)
      rep_.Add(file_, path, cs.type + ".name", "another component of this object is named " + Quote(cs.name), cs.from);
    // Keys read outside Describe; without this set ReportUnknown would complain about valid input.
    std::set<std::string> handled = {"enabled"};
    if (auto* a = dynamic_cast<Animator*>(c)) {
      handled.insert("clips");
      if (auto it = cs.fields.find("clips"); it != cs.fields.end())
        a->clips = ClipReader(file_, path, cs.FromOf("clips"), rep_).Clips(*it);
    }
    FieldReader rd(cs, file_, path, rep_, FieldReader::Pass::Values, scene_, o, names_);
    c->Describe(rd);
    rd.ReportUnknown(handled);
    // Applied after the fields, and skipped when the component's own Describe has a field called
    // "enabled", which has then taken the value already.
    if (auto it = cs.fields.find("enabled"); it != cs.fields.end() && !rd.visited("enabled")) {
      if (it->is_boolean()) c->SetEnabled(it->get<bool>());
      else rep_.Add(file_, path, cs.type + ".enabled", "expected true or false, got " + Show(*it), cs.FromOf("enabled"));
    }
    if (rd.sawReferences()) pending_.push_back({Ref<Component>(c), &cs, path});
  }

  Scene& scene_;
  const std::string& file_;
  Report& rep_;
  std::vector<GameObject*> top_;
  std::vector<Pending> pending_;
  ComponentNames names_;
  SceneGroups groups_;
};

// ---------------------------------------------------------------------------------------------
// Files

bool IncludePathOk(const std::string& p) {
  // Any ".." is refused, even within a name such as a..b.json. The path has to be relative and may
  // not contain a backslash.
  return !p.empty() && p[0] != '/' && p.find("..") == std::string::npos && p.find('\\') == std::string::npos;
}

void AddTemplates(const Json& t, const std::string& file, Library& lib, Report& rep) {
  if (!t.is_object()) {
    rep.Add(file, "templates", "", "expected an object of name -> object node, got " + Show(t));
    return;
  }
  for (auto& [name, body] : t.items()) {
    const std::string where = "templates." + name;
    // The rules for object names apply because an unnamed template root is called after its
    // template.
    if (std::string why = NameProblem(name); !why.empty()) { rep.Add(file, where, "", why); continue; }
    // The first definition stays in the library and the later one is an error, never an override.
    if (auto it = lib.defs.find(name); it != lib.defs.end()) {
      rep.Add(file, where, "", "template " + Quote(name) + " is also defined in " + it->second.file);
      continue;
    }
    if (!body.is_object()) { rep.Add(file, where, "", "expected an object node, got " + Show(body)); continue; }
    lib.defs[name] = {body, file};
  }
}

// Reads a whole file within the size limit; on failure it returns nothing and the reason is in
// error.
std::optional<std::string> ReadText(const std::string& path, std::string* error) {
  auto bytes = ReadFile(path, kMaxFileBytes, error);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

// Reads the files of one include list, each file's own includes before its templates. Paths count
// from dir at every level, not from the including file: props/a.json that includes b.json gets
// dir/b.json.
void Includes(const Json& list, const std::string& file, const std::string& dir, Library& lib, Report& rep,
              std::set<std::string>& seen, int depth) {
  if (!list.is_array()) {
    rep.Add(file, "include", "", "expected a list of file paths, got " + Show(list));
    return;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string where = "include[" + std::to_string(i) + "]";
    const Json& e = list.at(i);
    if (!e.is_string() || !IncludePathOk(e.get<std::string>())) {
      rep.Add(file, where, "", "expected a path inside the scenes folder, got " + Show(e));
      continue;
    }
    const std::string rel = e.get<std::string>();
    // The name is recorded before the file is read, so files that include each other end here
    // instead of recursing.
    if (!seen.insert(rel).second) continue;  // already in: shared includes are fine
    if (depth >= kMaxIncludeDepth) { rep.Add(file, where, "", "includes nested too deep"); continue; }
    std::string err;
    auto text = ReadText(dir.empty() ? rel : dir + "/" + rel, &err);
    if (!text) { rep.Add(file, where, "", "cannot read " + Quote(rel) + ": " + err); continue; }
    auto doc = Parse(*text, rel, rep);
    if (!doc) continue;
    if (!doc->is_object()) { rep.Add(rel, "top level", "", "expected an object with \"templates\""); continue; }
    for (auto& [k, v] : doc->items())
      if (k != "templates" && k != "include")
        rep.Add(rel, "top level", k, "unknown key (an included file holds only templates and include)");
    if (auto it = doc->find("include"); it != doc->end()) Includes(*it, rel, dir, lib, rep, seen, depth + 1);
    if (auto it = doc->find("templates"); it != doc->end()) AddTemplates(*it, rel, lib, rep);
  }
}

struct LoadOptions {
  bool wake = true;           // false: drop the objects before anything wakes (validation)
  std::string expectedName;   // when set, the file must name this scene
  std::function<void(const Scene&)> inspect;  // sees a clean load before anything wakes
};

// Does the whole load for text already in memory. Mistakes are gathered along the way; it stops
// early only when the text does not parse, is not an object or goes over the object limit.
SceneLoadResult LoadText(Scene& scene, const std::string& text, const std::string& file, const std::string& dir,
                         const LoadOptions& opt) {
  Report rep;
  SceneLoadResult res;
  // Each way out goes through here, so ok is true exactly when there is no error to show.
  auto finish = [&] {
    res.errors = rep.Take();
    res.ok = res.errors.empty();
    return res;
  };
  auto doc = Parse(text, file, rep);
  if (!doc) return finish();
  if (!doc->is_object()) {
    rep.Add(file, "top level", "", "expected an object with \"scene\" and \"objects\", got " + Show(*doc));
    return finish();
  }
  for (auto& [k, v] : doc->items())
    if (k != "scene" && k != "include" && k != "templates" && k != "objects")
      rep.Add(file, "top level", k, "unknown key (a scene file holds scene, include, templates, objects)");
  if (auto it = doc->find("scene"); it == doc->end() || !it->is_string() || it->get<std::string>().empty()) {
    rep.Add(file, "top level", "scene", "missing; the file must name its scene");
  } else {
    res.sceneName = it->get<std::string>();
    if (!opt.expectedName.empty() && res.sceneName != opt.expectedName)
      rep.Add(file, "top level", "scene", "the file names scene " + Quote(res.sceneName) + " but is the file of " +
                                              Quote(opt.expectedName));
  }

  Library lib;
  lib.file = file;
  std::set<std::string> seen;
  // Included templates go in first, so a name defined twice is reported at the scene file's own
  // definition.
  if (auto it = doc->find("include"); it != doc->end()) Includes(*it, file, dir, lib, rep, seen, 0);
  if (auto it = doc->find("templates"); it != doc->end()) AddTemplates(*it, file, lib, rep);

  // All plans are finished before building starts: Builder keeps pointers into this vector, and
  // growing it later would move them.
  std::vector<NodePlan> roots;
  bool overflowed = false;
  auto objects = doc->find("objects");
  if (objects == doc->end() || !objects->is_array()) {
    rep.Add(file, "top level", "objects", "missing; expected a list of object nodes");
  } else {
    Expander ex(lib, rep);
    for (size_t i = 0; i < objects->size(); ++i)
      if (auto n = ex.Node(objects->at(i), "", "objects[" + std::to_string(i) + "]", ""))
        roots.push_back(std::move(*n));
    overflowed = ex.overflowed();
  }
  // Past the limit nothing is built, since up to 100000 objects would be made only to be removed
  // again.
  if (overflowed) return finish();

  // Built even after errors so that one run reports the field errors too.
  scene.BeginBatch();
  Builder b(scene, file, rep);
  for (auto& r : roots) b.Build(r, nullptr);
  b.ResolveReferences();
  if (rep.total() == 0 && opt.inspect) {
    // Set early so the callback sees the scene under the name the file gives it.
    scene.name = res.sceneName;
    opt.inspect(scene);
  }
  if (rep.total() > 0 || !opt.wake) {
    // Undo has to come before EndBatch, which would wake whatever is still there.
    b.Undo();
    scene.EndBatch();
    return finish();
  }
  scene.name = res.sceneName;
  // Stored before EndBatch, because components wake in it and may instantiate a template of this
  // file. A failed load, or one with wake off, never gets here and leaves the kept templates
  // alone.
  Kept() = std::move(lib);
  scene.EndBatch();
  return finish();
}

// scenes/a.json gives scenes. A bare file name gives an empty string, and Includes then uses its
// paths as they are.
std::string FolderOf(const std::string& path) {
  std::string d = std::filesystem::path(path).parent_path().string();
  return d;
}

SceneLoadResult LoadPath(Scene& scene, const std::string& path, const LoadOptions& opt) {
  std::string err;
  auto text = ReadText(path, &err);
  if (!text) {
    SceneLoadResult r;
    // Written out in the Report's format, as there is no Report before the text has been read.
    r.errors.push_back(path + ": top level: cannot read the file: " + err);
    return r;
  }
  return LoadText(scene, *text, path, FolderOf(path), opt);
}

// The name becomes part of a file path, so separators and ".." are refused. Both hooks of
// InstallSceneFolder ask here first.
bool SceneNameOk(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name.find("..") != std::string::npos) {
    Log("Scenes: refused the scene name " + Quote(name) + " (it may not be empty or hold '/', '\\' or '..')");
    return false;
  }
  return true;
}

}  // namespace

SceneLoadResult LoadSceneFile(Scene& scene, const std::string& path) { return LoadPath(scene, path, {}); }

// Without an include folder, includes are looked up beside fileNameForMessages, so that name
// matters for more than messages when the text has includes.
SceneLoadResult LoadSceneJson(Scene& scene, const std::string& jsonText, const std::string& fileNameForMessages,
                              const std::string& includeDir) {
  return LoadText(scene, jsonText, fileNameForMessages,
                  includeDir.empty() ? FolderOf(fileNameForMessages) : includeDir, {});
}

bool ValidateSceneFile(const std::string& path, std::vector<std::string>* errors) {
  // Everything is built in a scene of its own, references included, and removed again without
  // waking, so the caller's scenes are not touched.
  Scene scratch;
  LoadOptions opt;
  opt.wake = false;
  // Drops only the last extension: "4. Bedroom Scene.json" has to name the scene "4. Bedroom
  // Scene".
  opt.expectedName = std::filesystem::path(path).stem().string();
  SceneLoadResult r = LoadPath(scratch, path, opt);
  // Replaces the caller's list, so it ends up empty after a good file.
  if (errors) *errors = r.errors;
  return r.ok;
}

// Calls inspect only when the load had no errors. The scene and its objects are gone once this
// returns, so the callback must copy what it wants to keep. The scene's name is not compared with
// the file name here.
bool InspectSceneFile(const std::string& path, const std::function<void(const Scene&)>& inspect,
                      std::vector<std::string>* errors) {
  Scene scratch;
  LoadOptions opt;
  opt.wake = false;
  opt.inspect = inspect;
  SceneLoadResult r = LoadPath(scratch, path, opt);
  if (errors) *errors = r.errors;
  return r.ok;
}

void InstallSceneFolder(const std::string& scenesDir) {
  // The folder is captured by value, since the hooks can be called long after this function has
  // returned.
  SceneManager::SetBuilder([scenesDir](Scene& scene, const std::string& name) {
    if (!SceneNameOk(name)) return false;
    LoadOptions opt;
    opt.expectedName = name;
    SceneLoadResult r = LoadPath(scene, scenesDir + "/" + name + ".json", opt);
    for (auto& e : r.errors) Log(e);
    return r.ok;
  });
  // Answers only whether the file exists; one with errors passes here and fails in the builder.
  // With the error_code overload a failed lookup reads as false instead of throwing.
  SceneManager::SetCanLoad([scenesDir](const std::string& name) {
    if (!SceneNameOk(name)) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(scenesDir + "/" + name + ".json", ec);
  });
}

// Declared with Instantiate; it lives here because the loader owns the templates and their builder.
GameObject* InstantiateTemplate(Scene& scene, const std::string& templateName, GameObject* parent) {
  const Library& lib = Kept();
  // A copy of its own, so it stays valid even if a component waking in EndBatch loads another
  // scene and replaces the kept library.
  const std::string file = lib.file.empty() ? std::string("(no scene file loaded)") : lib.file;
  // Checked before anything else, as the parent's path is needed for messages and the new object
  // is created in this scene.
  if (parent && (parent->destroyed() || parent->scene() != &scene)) {
    Log(file + ": template " + Quote(templateName) + ": the parent is gone or belongs to another scene");
    return nullptr;
  }
  Report rep;
  Expander ex(lib, rep);
  // A node holding nothing but "template" goes the same way as an instance in a file, so the
  // object limit, the cycle check and the default name work alike.
  Json node = Json::object({{"template", templateName}});
  std::optional<NodePlan> plan = ex.Node(node, parent ? parent->Path() : "", "template " + Quote(templateName), "");
  GameObject* made = nullptr;
  if (plan) {
    scene.BeginBatch();
    Builder b(scene, file, rep);
    made = b.Build(*plan, parent);
    b.ResolveReferences();
    if (rep.total() > 0) {
      // Only what this call built is removed; the parent and its other children stay.
      b.Undo();
      made = nullptr;
    }
    // With no outer batch open, the new components wake here, before the caller gets the object.
    // Inside another batch they wait until that one closes.
    scene.EndBatch();
  }
  // The details go to the log; the caller can tell a failure only by the null.
  for (auto& e : rep.Take()) Log(e);
  return made;
}

}  // namespace sp
