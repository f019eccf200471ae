#include "play/my_level_data_values.h"

#include <cstdio>

namespace {

std::string Number(int32_t v) { return std::to_string(v); }
std::string Number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

std::string At(const char* member, size_t i) { return std::string(member) + "[" + std::to_string(i) + "]"; }

// The first entry of values outside lo..hi, described; "" when all are inside.
template <class T>
std::string FirstOutside(const char* member, const std::vector<T>& values, T lo, T hi) {
  for (size_t i = 0; i < values.size(); ++i)
    if (!(values[i] >= lo && values[i] <= hi))
      return At(member, i) + " is " + Number(values[i]) + ", outside " + Number(lo) + ".." + Number(hi);
  return {};
}

// The count in 1..states that shows what `taps` taps from the scene's look show.
int32_t SameState(int32_t taps, int32_t states) {
  const int64_t shown = (static_cast<int64_t>(taps) - 1) % states;
  return static_cast<int32_t>((shown + states) % states + 1);
}

}  // namespace

float RoomReach(float width, float height) { return 2 * (width + height); }

std::string BoundMyLevelDataValues(MyLevelData& d, const MyLevelDataSizes& room, std::vector<std::string>* repairs) {
  const float reach = room.reach;
  for (const auto& [member, values] : {std::pair{"arrayOfPositionsX", &d.arrayOfPositionsX},
                                       std::pair{"arrayOfPositionsY", &d.arrayOfPositionsY}})
    if (std::string why = FirstOutside(member, *values, -reach, reach); !why.empty()) return why;
  if (std::string why = FirstOutside("arrayOfLocalScaleX", d.arrayOfLocalScaleX, kMinSavedScale, kMaxSavedScale);
      !why.empty())
    return why;
  if (std::string why = FirstOutside("arrayOfBaseSortingOrder", d.arrayOfBaseSortingOrder, kMinSavedSortingOrder,
                                     kMaxSavedSortingOrder);
      !why.empty())
    return why;
  if (!(d.CameraX >= -reach && d.CameraX <= reach))
    return "CameraX is " + Number(d.CameraX) + ", outside " + Number(-reach) + ".." + Number(reach);

  // An index past the end means "all handed out", one before the start means nothing the
  // generator could ever hand out again.
  for (size_t i = 0; i < d.arrayOfGeneratorObjectUsed.size() && i < room.generatorObjects.size(); ++i) {
    const int32_t used = d.arrayOfGeneratorObjectUsed[i], held = room.generatorObjects[i];
    if (used < 0 || used > held)
      return At("arrayOfGeneratorObjectUsed", i) + " is " + std::to_string(used) + ", outside 0.." +
             std::to_string(held) + " (the generator holds " + std::to_string(held) + " objects)";
  }

  // A multi-state prop only ever shows one of its states, so any count stands for one of them.
  for (size_t i = 0; i < d.arrayOfStateChangerObjectsUsed.size() && i < room.stateCounts.size(); ++i) {
    int32_t& taps = d.arrayOfStateChangerObjectsUsed[i];
    const int32_t states = room.stateCounts[i];
    if (taps >= 0 && taps <= states) continue;
    const int32_t same = states > 0 ? SameState(taps, states) : 0;
    if (repairs)
      repairs->push_back(At("arrayOfStateChangerObjectsUsed", i) + " is " + std::to_string(taps) + ", taken as " +
                         std::to_string(same) + " (the prop has " + std::to_string(states) + " states)");
    taps = same;
  }
  return {};
}
