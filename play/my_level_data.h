#pragma once
// The saved state of one play room, as stored in the room's ".dat" file.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One entry of the parent table: indexes into the room's list of all objects.
struct serializationInfo {
  int32_t childIndex = 0;
  int32_t parentIndex = -1;  // -1: no parent, or a parent outside the list
  bool operator==(const serializationInfo&) const = default;
};

struct MyLevelData {
  // Indexed like the room's list of saved objects.
  std::vector<float> arrayOfPositionsX;
  std::vector<float> arrayOfPositionsY;
  std::vector<float> arrayOfPositionsZ;
  std::vector<float> arrayOfLocalScaleX;
  std::vector<int32_t> arrayOfBaseSortingOrder;
  std::vector<std::string> arrayOfSortingLayerName;
  std::vector<bool> arrayOfIsAllowToDrag;
  std::vector<bool> arrayOfActiveStatus;
  // One per generator, switch and multi-state prop of the room.
  std::vector<int32_t> arrayOfGeneratorObjectUsed;
  std::vector<bool> arrayOfSwitcherObjectsUsed;
  std::vector<int32_t> arrayOfStateChangerObjectsUsed;
  // One per entry of the room's list of all objects.
  std::vector<serializationInfo> arrayOfStructure;
  float CameraX = 0;

  bool operator==(const MyLevelData&) const = default;
};

// What the room's lists hold now. A file made for other lists, or with a value the room cannot
// take, is refused. The one exception is the list of all objects, which only ever grows at its
// end: a file whose parent table is shorter was written before the last entries were added, and
// those entries keep the places the scene gives them.
struct MyLevelDataSizes {
  size_t objects = 0;
  // One entry per generator: how many objects it hands out (its saved index runs 0..that).
  std::vector<int32_t> generatorObjects;
  size_t switches = 0;
  // One entry per multi-state prop: how many pictures or animations it cycles through.
  std::vector<int32_t> stateCounts;
  size_t allObjects = 0;
  // How far, in world units, a saved object may stand from its parent and the camera from the
  // world's origin on either axis; see RoomReach.
  float reach = 1000;
};

// The lists of the smallest room the record fits: as long as its arrays, each generator holding as
// many objects as it has handed out and each multi-state prop as many states as its tap count.
MyLevelDataSizes SizesMadeFor(const MyLevelData& d);

// Room files larger than this are refused unread.
inline constexpr size_t kMaxRoomFileBytes = size_t{4} << 20;

// An empty vector only if a layer name is not valid UTF-8.
std::vector<uint8_t> WriteMyLevelData(const MyLevelData& data);

// Decodes and checks the record: the eight object arrays have one length, numbers are finite,
// entry i of the parent table is object i and the parents form no loop.
std::optional<MyLevelData> ReadMyLevelData(const std::vector<uint8_t>& bytes, std::string* error);

// Refuses (and writes nothing) when the record would not pass ReadMyLevelData; otherwise replaces
// the file atomically.
bool SaveMyLevelData(const std::string& path, const MyLevelData& data, std::string* error);

// Reads the room file and checks it against the room's lists and what they allow
// (BoundMyLevelDataValues); a value repaired on the way is logged. A missing file is reported in
// *error and left alone; a file that is refused is logged and set aside (renamed to
// "<path>.rejected-<time>") so that the room starts from its first-visit arrangement and the next
// save does not overwrite the evidence.
std::optional<MyLevelData> LoadMyLevelData(const std::string& path, const MyLevelDataSizes& sizes,
                                           std::string* error);
