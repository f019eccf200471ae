#pragma once
// The project's physics layers. An object sits on one layer (GameObject::layer); queries take a
// mask with one bit per layer.
#include <initializer_list>
#include <string>

namespace sp {

// Every layer; the default mask of the physics queries.
constexpr int kAllLayers = -1;
constexpr int kLayerCount = 32;

// -1 for a name the project does not define.
int LayerNameToIndex(const std::string& name);
// "" for an index the project leaves unnamed.
std::string LayerIndexToName(int index);
// Unknown names are logged and contribute no bit.
int LayerMask(std::initializer_list<std::string> names);

}  // namespace sp
