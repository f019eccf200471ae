#pragma once
// A JSON picture of a running scene, for tests and tools that compare what is on screen:
//
//   { "scene": "4. Bedroom Scene",
//     "camera": { "position": [x, y, z], "halfHeight": 5.4 },      // null without a main camera
//     "objects": [ { "path": "/Room/Shelf", "name": "Shelf", "tag": "Untagged",
//                    "active": true, "activeInHierarchy": true,
//                    "position": [x, y, z], "localScale": [x, y, z], "parent": "/Room",
//                    "sorting": { "layer": "Default", "minOrder": 0, "maxOrder": 3 },
//                    "sprite": "bedroom/shelf",
//                    "components": [ { "type": "SpriteRenderer" },
//                                    { "type": "Interactable", "isAllowToDrag": true } ] }, ... ] }
//
// Objects come depth first in child order, inactive ones included. "position" is the world
// position; "parent" is null for roots. "sorting" spans the SpriteRenderers on the object and all
// its descendants (inactive ones included); "layer" is that of the first one found (the object's
// own first, then its children depth first); it is left out when there is none. The camera is
// the first active camera tagged "MainCamera" in this scene. "sprite" is the picture the object's
// own SpriteRenderer shows, left out when there is none. "components" lists the object's
// components in order by type name, each with the state its DumpState gives. Numbers are rounded
// to 1e-4.
#include <string>

#include "platform/scene.h"

namespace sp {

std::string DumpSceneJson(const Scene& scene);
// Written through a temporary file and a rename, so a reader never sees half a dump.
bool DumpSceneToFile(const Scene& scene, const std::string& path);

}  // namespace sp
