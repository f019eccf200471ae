#include "platform/layers.h"

#include <array>
#include <cstdint>

#include "platform/log.h"

namespace sp {
namespace {

// Scenes and saved masks refer to layers by these numbers, so they never move. Unlisted slots stay
// null (unnamed).
constexpr std::array<const char*, kLayerCount> kNames = {
    "Default", "TransparentFX", "Ignore Raycast", nullptr, "Water", "UI", nullptr, nullptr, "InteractableObject",
    "Ground", "Character"};

}  // namespace

int LayerNameToIndex(const std::string& name) {
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i) {
    const char* n = kNames[static_cast<size_t>(i)];
    if (n && name == n) return i;
  }
  return -1;
}

std::string LayerIndexToName(int index) {
  if (index < 0 || index >= kLayerCount) return "";
  const char* n = kNames[static_cast<size_t>(index)];
  return n ? n : "";
}

int LayerMask(std::initializer_list<std::string> names) {
  uint32_t mask = 0;
  for (const auto& n : names) {
    int i = LayerNameToIndex(n);
    if (i < 0) {
      Log("LayerMask: no physics layer is named '" + n + "'; it adds nothing to the mask");
      continue;
    }
    mask |= 1u << i;
  }
  return static_cast<int>(mask);
}

}  // namespace sp
