/*
 * Turns a scene into indented JSON and can write that to a file. DumpSceneJson first looks for the
 * main camera, then walks the objects and adds one flat entry for each; the component list of an
 * entry comes from Components, where a StateWriter collects what DumpState visits. Ordered JSON
 * keeps keys in the order they were added, so the same state gives the same text, and floats pass
 * through Round on the way out.
 */
#include "platform/scene_dump.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/atomic_file.h"
#include "platform/camera.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/render.h"

namespace sp {
namespace {

using Json = nlohmann::ordered_json;

// Float noise (0.1f prints as 0.100000001) would make dumps differ where nothing changed.
double Round(float f) {
  double d = std::round(static_cast<double>(f) * 1e4) / 1e4;
  // Rounding -0.00004 gives negative zero, which would print with its sign; it compares equal to
  // zero and is replaced by plain 0.
  return d == 0 ? 0.0 : d;
}
Json Vec(Vec3 v) { return Json::array({Round(v.x), Round(v.y), Round(v.z)}); }

// Writes the fields a component visits into a JSON object, each under its code name.
class StateWriter : public Fields {
 public:
  explicit StateWriter(Json& out) : out_(out) {}
  void Field(const char* n, bool& v) override { out_[n] = v; }
  void Field(const char* n, int& v) override { out_[n] = v; }
  void Field(const char* n, float& v) override { out_[n] = Round(v); }
  void Field(const char* n, std::string& v) override { out_[n] = v; }
  void Field(const char* n, Vec2& v) override { out_[n] = Json::array({Round(v.x), Round(v.y)}); }
  void Field(const char* n, Vec3& v) override { out_[n] = Vec(v); }
  void Field(const char* n, Color& v) override { out_[n] = Json::array({Round(v.r), Round(v.g), Round(v.b), Round(v.a)}); }
  void Field(const char* n, const Sprite*& v) override { out_[n] = v ? Json(v->name) : Json(nullptr); }
  void Field(const char* n, const AudioClip*& v) override { out_[n] = v ? Json(v->name) : Json(nullptr); }
  void Field(const char* n, RefSlot& v) override {
    GameObject* target = v.Target();
    out_[n] = target ? Json(target->Path()) : Json(nullptr);
  }
  void Field(const char* n, ListSlot& v) override {
    Json list = Json::array();
    for (size_t i = 0; i < v.size(); ++i) {
      // The visitor can only store under a key, so each element is written into a throwaway object
      // under "element" and then moved out into the list.
      Json element = Json::object();
      StateWriter w(element);
      v.Element(i, w, "element");
      list.push_back(std::move(element["element"]));
    }
    out_[n] = std::move(list);
  }
  void EnumField(const char* n, int& v, const std::vector<std::string>& names) override {
    out_[n] = v >= 0 && static_cast<size_t>(v) < names.size() ? Json(names[static_cast<size_t>(v)]) : Json(v);
  }

 private:
  Json& out_;
};

Json Components(const GameObject* o) {
  Json list = Json::array();
  for (const auto& c : o->components()) {
    // The type goes in first and the state fields land beside it in the same object, so a state
    // field called "type" would overwrite it.
    Json entry = Json::object({{"type", c->TypeName()}});
    StateWriter w(entry);
    c->DumpState(w);
    list.push_back(std::move(entry));
  }
  return list;
}

const Camera* MainCamera(const Scene& scene) {
  const Camera* found = nullptr;
  scene.Walk(false, [&](const GameObject* o) {
    // Once a camera is found this returns at once, so an object offered later cannot replace the
    // first match. A tagged object whose camera is disabled does not count, and the search goes
    // on.
    if (found) return false;
    if (o->tag == "MainCamera")
      if (auto* c = o->GetComponent<Camera>(); c && c->isActiveAndEnabled()) found = c;
    return !found;
  });
  return found;
}

}  // namespace

std::string DumpSceneJson(const Scene& scene) {
  Json doc = Json::object();
  doc["scene"] = scene.name;
  if (const Camera* cam = MainCamera(scene))
    doc["camera"] = Json::object({{"position", Vec(cam->gameObject()->position())}, {"halfHeight", Round(cam->orthographicSize)}});
  else
    doc["camera"] = nullptr;
  Json objects = Json::array();
  scene.Walk(true, [&](const GameObject* o) {
    Json j = Json::object();
    j["path"] = o->Path();
    j["name"] = o->name;
    j["tag"] = o->tag;
    j["active"] = o->activeSelf();
    j["activeInHierarchy"] = o->activeInHierarchy();
    j["position"] = Vec(o->position());
    j["localScale"] = Vec(o->localScale());
    j["parent"] = o->parent() ? Json(o->parent()->Path()) : Json(nullptr);
    // Gathered afresh for each object, so a parent's range covers its children's: orders 0 and 3
    // below it give minOrder 0 and maxOrder 3.
    auto renderers = o->GetComponentsInChildren<SpriteRenderer>(true);
    if (!renderers.empty()) {
      int lo = renderers[0]->sortingOrder, hi = lo;
      for (auto* r : renderers) {
        lo = std::min(lo, r->sortingOrder);
        hi = std::max(hi, r->sortingOrder);
      }
      j["sorting"] = Json::object({{"layer", renderers[0]->sortingLayerName}, {"minOrder", lo}, {"maxOrder", hi}});
    }
    // The picture the object itself shows, so a test can tell which state a prop is in.
    if (auto* own = o->GetComponent<SpriteRenderer>(); own && own->sprite) j["sprite"] = own->sprite->name;
    j["components"] = Components(o);
    objects.push_back(std::move(j));
    return true;
  });
  doc["objects"] = std::move(objects);
  return doc.dump(1);
}

bool DumpSceneToFile(const Scene& scene, const std::string& path) {
  std::string text = DumpSceneJson(scene) + "\n";
  std::string error;
  // The reason for a failure goes to the log; the caller learns only that the write failed.
  if (WriteFileAtomic(path, std::vector<uint8_t>(text.begin(), text.end()), &error)) return true;
  Log("Scene dump: could not write " + path + ": " + error);
  return false;
}

}  // namespace sp
