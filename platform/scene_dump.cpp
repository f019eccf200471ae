#include "platform/scene_dump.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/atomic_file.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/render.h"

namespace sp {
namespace {

using Json = nlohmann::ordered_json;

// Float noise (0.1f prints as 0.100000001) would make dumps differ where nothing changed.
double Round(float f) {
  double d = std::round(static_cast<double>(f) * 1e4) / 1e4;
  return d == 0 ? 0.0 : d;
}
Json Vec(Vec3 v) { return Json::array({Round(v.x), Round(v.y), Round(v.z)}); }

const Camera* MainCamera(const Scene& scene) {
  const Camera* found = nullptr;
  scene.Walk(false, [&](const GameObject* o) {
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
    objects.push_back(std::move(j));
    return true;
  });
  doc["objects"] = std::move(objects);
  return doc.dump(1);
}

bool DumpSceneToFile(const Scene& scene, const std::string& path) {
  std::string text = DumpSceneJson(scene) + "\n";
  std::string error;
  if (WriteFileAtomic(path, std::vector<uint8_t>(text.begin(), text.end()), &error)) return true;
  Log("Scene dump: could not write " + path + ": " + error);
  return false;
}

}  // namespace sp
