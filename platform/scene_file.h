#pragma once
// Scene files: a scene written as JSON, loaded strictly into a Scene.
//
// A file:
//
//   {
//     "scene": "4. Bedroom Scene",
//     "include": ["common/templates.json"],          // optional; relative to the scenes folder
//     "templates": {                                   // optional; name -> node
//       "Pillow": { "components": [{ "type": "SpriteRenderer", "sprite": "bedroom/pillow" }],
//                   "children": [{ "name": "Shadow", "position": [0, -0.2] }] }
//     },
//     "objects": [
//       { "name": "Room", "children": [
//         { "name": "Shelf", "tag": "Shelf", "layer": "InteractableObject",
//           "position": [2, 1], "rotation": 15, "scale": 0.8, "active": true,
//           "components": [
//             { "type": "Shelf", "points": ["./Point1", "./Point2"], "bed": "/Room/Bed" },
//             { "type": "SpriteRenderer", "sprite": "bedroom/shelf", "color": "#ffcc00",
//               "sortingLayerName": "Default", "sortingOrder": 3, "drawMode": "Sliced" }],
//           "children": [{ "name": "Point1", "position": [0, 0.5] }, { "name": "Point2" }] },
//         { "template": "Pillow", "name": "Pillow2", "position": [1, 0],
//           "set": { ".":      { "components": { "SpriteRenderer": { "sortingOrder": 4 } } },
//                    "Shadow": { "position": [0, -0.3], "active": false } } }
//       ]}
//     ]
//   }
//
// Object node keys: "name" (required, no '/' or '#', not "." or ".."), "tag", "layer" (a physics layer
// name from layers.h; numbers are refused), "active", "position" ([x, y] or [x, y, z], local),
// "rotation" (degrees), "scale" (a number for every axis, or [x, y] with z = 1, or [x, y, z]),
// "groups" (a list of group names, below), "components" (a list) and "children" (a list of
// nodes). Any other key is an error.
//
// A component is { "type": "Name", "name": "Loop" (optional), "enabled": false (optional),
// <field>: <value>, ... }. Its fields are exactly those its Describe visits; any other key is an
// error. A component's "name" (no '#' or '/') is what a reference's "#Loop" picks; two components
// of one object may not share it, and a template's "set" cannot change it. Values:
//   bool          true / false
//   int           a whole number (1.5 is refused)
//   float         a number
//   string        a string
//   Vec2 / Vec3   [x, y] / [x, y] or [x, y, z]
//   Color         "#rrggbb", "#rrggbbaa", or [r, g, b] / [r, g, b, a] bytes 0..255
//   Sprite, clip  the asset name, or null for none; a name that does not load is an error
//   enum          the value's name
//   reference     a path, or null: "/Room/Shelf/Point1" from a root, "./Child" or "../Sibling"
//                 from the object holding the component (".." and "." may appear anywhere).
//                 A reference to a component type takes that component of the target object,
//                 the first when it has several. A path may end in "#index" or "#name" to pick
//                 one of them: ".#1" is the holder's second component of the field's type
//                 (counted from #0), "/SoundManager#Loop" the component named "Loop" there. An
//                 index the object does not reach, a name it does not give, a named component
//                 of another type, or a '#' in a reference to an object is an error.
//                 References are resolved after the whole scene is built, so they may point
//                 forward; a name shared by siblings makes a path through it ambiguous (an error).
//   list          a JSON array of any of the above; in a list of references an element may also
//                 be a selector standing for several objects, in place (below)
//
// Records. Lists paired by index that a component declares as records (Fields::Records) are
// written as one list of records under the records' name, each record holding every column's key
// once, e.g. the ItemUnlockScript's
//   "locks": [{ "lock": "/Room/ToyCarLock", "item": "/Room/ToyCar", "price": 30,
//               "text": "bedroom/toy_car", "notEnoughText": "ui/piggy_empty" }]
// fills lockButton, toUnlockItem, amountRequiredToUnlock, unlockingText and notEnoughCoinText.
// A record that misses a key or holds an unknown one is an error naming the record's index
// ("ItemUnlockScript.locks[1]: missing \"price\""); a value inside names its key
// ("locks[1].price"). The columns may still be written as lists of their own, but one component
// never mixes the two forms. A record's reference is one object: selectors do not stand in it.
// Records in use: the ItemUnlockScript's "locks", the SelectionScript's "rooms" {picture, scene},
// a Button's "onClick" {target, operation} and the ParentGate's "answers" {button, text}.
//
// The Animator's "clips" is a list of
//   { "name": "Wave", "length": 1, "loop": true,
//     "curves": [{ "path": "Hand", "property": "rotation", "keys": [[0, 0], [0.5, 20], [1, 0]] }],
//     "events": [{ "time": 0.5, "operation": "OnWave" }] }
// where a key is [time, number], or [time, "sprite name"] for the "sprite" property.
//
// Templates. A node { "template": "Pillow", ... } is a copy of that template's tree. The node's own
// "name", "tag", "layer", "active", "position", "rotation" and "scale" replace the template
// root's; its "components" and "children" are added to the root. "set" changes objects inside
// the copy: each key is a child path relative to the copy's root ("." for the root itself), or
// "group:hands" for every object of the copy that joins that group (none is an error); each
// value may hold the object keys above (except "name", "components" and "children") and
// "components": { "Type": { field: value } } to replace fields of that component. When an object
// has more than one component of a type, "Type[1]" picks the second. A template's root takes the
// template's name unless it has its own. Templates may use templates; a cycle is an error. Names
// must be unique across the file and its includes. An included file holds only "templates" and
// "include".
//
// Groups. What many lists share is said once: an object joins named groups ("groups": ["hands"];
// a name holds letters, digits, '_' and '-'), and an element of a list of references names them:
//   "group:hands"                     every object that joins "hands"
//   "all:Interactable"                every object of the file holding an Interactable component
//   "all:Interactable under /Room"    the same among the descendants of /Room (any reference path,
//                                     "../Shelves" too), the object itself left out
// Each stands for its objects in depth-first document order (the order of the built scene: a
// parent before its children, children in file order, a template's objects where the instance
// stands), whatever the order in which they joined; so ["/Room/Chair", "group:hands"] is the
// chair, then the hands in that order. "all:" counts a component of exactly that type (an
// AttacherObjects is not an Interactable here), inactive objects and disabled components included,
// and may stand for nothing. An unknown group or component type, or a member that lacks the
// component the list takes, is an error at that element. A template's objects join groups like
// any node; an instance's own "groups" and a "set" change's "groups" add to those of the object
// they change, and no object joins a group twice. A group gathers the objects of one load: a
// template instantiated at run time sees only the groups of its own copy. In a list of strings a
// selector is only text.
//
// Every error names the file, the object path and the field, e.g.
//   bedroom.json: /Room/Shelf: SpriteRenderer.sprite: no sprite 'bedroom/shelf'
// All errors are reported (up to 50). When there is any, nothing of the file stays in the scene.
#include <functional>
#include <string>
#include <vector>

#include "platform/scene.h"

namespace sp {

struct SceneLoadResult {
  bool ok = false;
  std::vector<std::string> errors;
  std::string sceneName;
};

// Adds the file's objects to the scene and names the scene after it. Components wake when the
// load ends (inside an outer batch, when that batch closes). Templates stay available to
// InstantiateTemplate until the next successful load.
SceneLoadResult LoadSceneFile(Scene& scene, const std::string& path);
// The same from text. Includes are found relative to includeDir, or to the folder of
// fileNameForMessages when includeDir is empty.
SceneLoadResult LoadSceneJson(Scene& scene, const std::string& jsonText, const std::string& fileNameForMessages,
                              const std::string& includeDir = "");

// Loads the file into a scene of its own that is dropped before any component wakes, so nothing
// plays or joins the physics world. Also checks that the scene name matches the file name, as
// InstallSceneFolder needs. errors may be null.
bool ValidateSceneFile(const std::string& path, std::vector<std::string>* errors);
// Loads the file the same way and, when it loads cleanly, shows the built scene to inspect before
// it is dropped; nothing has woken, so it is the scene exactly as the file describes it.
bool InspectSceneFile(const std::string& path, const std::function<void(const Scene&)>& inspect,
                      std::vector<std::string>* errors);

// Makes SceneManager::LoadScene("4. Bedroom Scene") load scenesDir + "/4. Bedroom Scene.json", and
// SceneManager::CanLoad answer whether that file exists. Names holding '/', '\\' or ".." are
// refused with a log line. Load errors are logged one a line.
void InstallSceneFolder(const std::string& scenesDir);

}  // namespace sp
