#pragma once
// Copies of object trees made at run time: deep copies of scene objects, and fresh trees from the
// templates of the last loaded scene file.
#include <string>

#include "platform/scene.h"

namespace sp {

// A deep copy of original and its children with all their components and fields. References
// that point inside the copied tree point at the matching objects of the copy; others keep their target.
// Without a parent the copy is a new root at the original's world pose; with one it keeps the
// original's local pose under that parent. The copy wakes before this returns (or when an outer
// batch closes). Components whose type the registry does not know are left out with a log line.
GameObject* Instantiate(GameObject* original, GameObject* parent = nullptr);

// A new tree built from a template of the last successfully loaded scene file, under parent (or
// as a root). Relative references resolve inside the new tree, absolute ones against the scene.
// Null, with the errors logged, when the template is unknown or does not build.
GameObject* InstantiateTemplate(Scene& scene, const std::string& templateName, GameObject* parent = nullptr);

}  // namespace sp
