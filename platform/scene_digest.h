#pragma once
// A canonical text of a loaded scene and its hash, so that two ways of writing a scene file can be
// shown to load the same scene.
//
// The text lists every object depth first in child order, inactive ones included:
//
//   /Room/Shelf
//    tag Shelf | layer 8 | active true
//    position 2 1 0 | rotation 15 | scale 0.8 0.8 0.8
//    + SpriteRenderer enabled
//     sortingLayerName = "Default"
//     arrayOfPoints = [/Room/Shelf/Point1, /Room/Shelf/Point2]
//
// Components come in their order on the object, each field in the order its Describe visits it;
// lists keep their order. References show the target's path (or null; for a reference to a
// component, its type and, when the target has several, which one), sprites and sounds their
// names, floats nine significant digits (the exact float). The Animator's clips follow its fields.
// Nothing of the text depends on how the file was written (templates, groups, records): only what
// was built.
#include <cstdint>
#include <string>

#include "platform/scene.h"

namespace sp {

std::string DescribeSceneCanonical(const Scene& scene);
// FNV-1a over the canonical text, as 16 hex digits.
std::string HashSceneDescription(const std::string& description);

}  // namespace sp
