/*
 * Converts a room's saved state to and from a binary record and guards both directions. Saving
 * runs Check, encodes through Schema and ToValues, then writes the file atomically. Loading reads
 * the bytes, decodes them through FromValues, runs the same Check, compares the lengths with the
 * room's own lists and finally bounds the values. A file whose content fails any of these steps is
 * set aside and logged, while one that is missing or cannot be read is left where it is. Failures
 * reach the caller as an empty result or false, with a reason in the optional error string.
 */
#include "play/my_level_data.h"

#include <cmath>
#include <filesystem>
#include <utility>

#include "platform/atomic_file.h"
#include "platform/log.h"
#include "platform/nrbf.h"
#include "play/my_level_data_values.h"

namespace {

using sp::NrbfKind;

// The order of the members is a contract: ToValues lists its values in this order and FromValues
// fetches them by position, 0 to 12. Adding or moving a member means changing all three together.
const sp::NrbfSchema& Schema() {
  static const sp::NrbfSchema schema{
      "MyLevelData",
      "SchoolPlay, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null",
      {
          {"arrayOfPositionsX", NrbfKind::Float32Array, {}},
          {"arrayOfPositionsY", NrbfKind::Float32Array, {}},
          {"arrayOfPositionsZ", NrbfKind::Float32Array, {}},
          {"arrayOfLocalScaleX", NrbfKind::Float32Array, {}},
          {"arrayOfBaseSortingOrder", NrbfKind::Int32Array, {}},
          {"arrayOfSortingLayerName", NrbfKind::StringArray, {}},
          {"arrayOfIsAllowToDrag", NrbfKind::BoolArray, {}},
          {"arrayOfActiveStatus", NrbfKind::BoolArray, {}},
          {"arrayOfGeneratorObjectUsed", NrbfKind::Int32Array, {}},
          {"arrayOfSwitcherObjectsUsed", NrbfKind::BoolArray, {}},
          {"arrayOfStateChangerObjectsUsed", NrbfKind::Int32Array, {}},
          {"arrayOfStructure", NrbfKind::StructArray, {"serializationInfo", {"childIndex", "parentIndex"}}},
          {"CameraX", NrbfKind::Float32, {}},
      }};
  return schema;
}

void SetError(std::string* error, std::string what) {
  if (error) *error = std::move(what);
}

// The first reason the game could not apply this record, or "".
std::string Check(const MyLevelData& d) {
  const std::pair<const char*, size_t> objectArrays[] = {
      {"arrayOfPositionsY", d.arrayOfPositionsY.size()},
      {"arrayOfPositionsZ", d.arrayOfPositionsZ.size()},
      {"arrayOfLocalScaleX", d.arrayOfLocalScaleX.size()},
      {"arrayOfBaseSortingOrder", d.arrayOfBaseSortingOrder.size()},
      {"arrayOfSortingLayerName", d.arrayOfSortingLayerName.size()},
      {"arrayOfIsAllowToDrag", d.arrayOfIsAllowToDrag.size()},
      {"arrayOfActiveStatus", d.arrayOfActiveStatus.size()},
  };
  // The arrays above run parallel, one element per saved object, so arrayOfPositionsX serves as
  // the yardstick for them. The generator, switch and state arrays follow other lists and are
  // measured in SizeMismatch.
  const size_t n = d.arrayOfPositionsX.size();
  for (auto& [name, size] : objectArrays)
    if (size != n)
      return std::string(name) + " has length " + std::to_string(size) + " but arrayOfPositionsX has length " +
             std::to_string(n);

  // A NaN position or scale would put an object nowhere, where no finger can reach it.
  const std::pair<const char*, const std::vector<float>*> floatArrays[] = {
      {"arrayOfPositionsX", &d.arrayOfPositionsX},
      {"arrayOfPositionsY", &d.arrayOfPositionsY},
      {"arrayOfPositionsZ", &d.arrayOfPositionsZ},
      {"arrayOfLocalScaleX", &d.arrayOfLocalScaleX},
  };
  for (auto& [name, values] : floatArrays)
    for (size_t i = 0; i < values->size(); ++i)
      if (!std::isfinite((*values)[i]))
        return std::string(name) + "[" + std::to_string(i) + "] is not a finite number";
  if (!std::isfinite(d.CameraX)) return "CameraX is not a finite number";

  const auto& table = d.arrayOfStructure;
  const auto count = static_cast<int64_t>(table.size());
  for (size_t i = 0; i < table.size(); ++i) {
    auto entry = [i] { return "arrayOfStructure[" + std::to_string(i) + "]"; };
    // Each entry must name its own position, so that a parentIndex can be used directly as an
    // index into the table.
    if (table[i].childIndex != static_cast<int64_t>(i))
      return entry() + ".childIndex is " + std::to_string(table[i].childIndex) + ", expected " + std::to_string(i);
    // -1 marks an object without a parent. In a table of 3 the accepted range is -1 to 2; this
    // check must precede the walk below, which indexes with the value unchecked.
    const int32_t p = table[i].parentIndex;
    if (p < -1 || p >= count)
      return entry() + ".parentIndex is " + std::to_string(p) + ", outside -1.." + std::to_string(count - 1);
  }
  // Parents that loop would make a hierarchy with no root; the restore would hang on it.
  std::vector<uint8_t> state(table.size(), 0);  // 0 unseen, 1 on the current path, 2 done
  // Climbs from each object until it meets a root or an entry already seen. With parents 1, 2, 0
  // the climb from 0 marks all three and returns to 0, still in state 1, which is a loop. With
  // parents -1, 0, 0 the climb from 1 stops at 0, already in state 2, which is fine. Since an
  // entry is marked only once, the work grows linearly with the table.
  std::vector<size_t> path;
  for (size_t i = 0; i < table.size(); ++i) {
    int64_t j = static_cast<int64_t>(i);
    path.clear();
    while (j >= 0 && state[static_cast<size_t>(j)] == 0) {
      state[static_cast<size_t>(j)] = 1;
      path.push_back(static_cast<size_t>(j));
      j = table[static_cast<size_t>(j)].parentIndex;
    }
    if (j >= 0 && state[static_cast<size_t>(j)] == 1)
      return "arrayOfStructure: object " + std::to_string(j) + " is its own ancestor";
    // Marked done only after the climb ended without a loop, so later climbs can stop here without
    // mistaking a shared ancestor for a cycle.
    for (size_t k : path) state[k] = 2;
  }
  return {};
}

// Structure entries are flattened into child and parent pairs: (0, -1), (1, 0) becomes 0, -1, 1,
// 0. FromValues rebuilds them in steps of two.
std::vector<sp::NrbfValue> ToValues(const MyLevelData& d) {
  sp::NrbfStructArray table;
  table.values.reserve(d.arrayOfStructure.size() * 2);
  for (auto& e : d.arrayOfStructure) {
    table.values.push_back(e.childIndex);
    table.values.push_back(e.parentIndex);
  }
  return {d.arrayOfPositionsX,
          d.arrayOfPositionsY,
          d.arrayOfPositionsZ,
          d.arrayOfLocalScaleX,
          d.arrayOfBaseSortingOrder,
          d.arrayOfSortingLayerName,
          d.arrayOfIsAllowToDrag,
          d.arrayOfActiveStatus,
          d.arrayOfGeneratorObjectUsed,
          d.arrayOfSwitcherObjectsUsed,
          d.arrayOfStateChangerObjectsUsed,
          std::move(table),
          d.CameraX};
}

MyLevelData FromValues(std::vector<sp::NrbfValue>& v) {
  // The type of the destination selects the variant alternative, and std::get throws if the value
  // holds another one, so the indexes below must agree with Schema. The contents are moved out,
  // leaving v spent.
  auto take = [&v](size_t i, auto& out) { out = std::move(std::get<std::decay_t<decltype(out)>>(v[i])); };
  MyLevelData d;
  take(0, d.arrayOfPositionsX);
  take(1, d.arrayOfPositionsY);
  take(2, d.arrayOfPositionsZ);
  take(3, d.arrayOfLocalScaleX);
  take(4, d.arrayOfBaseSortingOrder);
  take(5, d.arrayOfSortingLayerName);
  take(6, d.arrayOfIsAllowToDrag);
  take(7, d.arrayOfActiveStatus);
  take(8, d.arrayOfGeneratorObjectUsed);
  take(9, d.arrayOfSwitcherObjectsUsed);
  take(10, d.arrayOfStateChangerObjectsUsed);
  const auto& table = std::get<sp::NrbfStructArray>(v[11]).values;
  d.arrayOfStructure.reserve(table.size() / 2);
  // The bound i + 1 keeps the second read of each pair inside the array.
  for (size_t i = 0; i + 1 < table.size(); i += 2) d.arrayOfStructure.push_back({table[i], table[i + 1]});
  d.CameraX = std::get<float>(v[12]);
  return d;
}

// Compares a record that passed Check with the room's lists and returns the first difference, or
// an empty string. The four lists in rows must match exactly, whereas the structure table may be
// shorter: for a room of 42 objects, 40 entries pass and 43 are refused.
std::string SizeMismatch(const MyLevelData& d, const MyLevelDataSizes& s) {
  struct Row {
    const char* member;
    size_t got;
    size_t want;
    const char* list;
  };
  // One row stands for all per-object arrays, because Check has already found them equally long.
  const Row rows[] = {
      {"arrayOfPositionsX", d.arrayOfPositionsX.size(), s.objects, "saved objects"},
      {"arrayOfGeneratorObjectUsed", d.arrayOfGeneratorObjectUsed.size(), s.generatorObjects.size(), "generators"},
      {"arrayOfSwitcherObjectsUsed", d.arrayOfSwitcherObjectsUsed.size(), s.switches, "switches"},
      {"arrayOfStateChangerObjectsUsed", d.arrayOfStateChangerObjectsUsed.size(), s.stateCounts.size(),
       "multi-state props"},
  };
  for (auto& r : rows)
    if (r.got != r.want)
      return std::string(r.member) + " has length " + std::to_string(r.got) + " but the room's list of " + r.list +
             " has " + std::to_string(r.want);
  // Rooms gain things (a photo frame, a new shelf) at the end of their list of all objects, so a
  // file written before holds the start of that list; only a longer table belongs to other lists.
  if (d.arrayOfStructure.size() > s.allObjects)
    return "arrayOfStructure has length " + std::to_string(d.arrayOfStructure.size()) +
           " but the room's list of all objects has only " + std::to_string(s.allObjects);
  return {};
}

}  // namespace

// Derives from a record the sizes it fits by itself, so SizeMismatch between the two finds
// nothing. The counts stored in the record take the place of the room's own, so the result says
// nothing about whether it suits a particular room.
MyLevelDataSizes SizesMadeFor(const MyLevelData& d) {
  MyLevelDataSizes s;
  s.objects = d.arrayOfPositionsX.size();
  s.generatorObjects = d.arrayOfGeneratorObjectUsed;
  s.switches = d.arrayOfSwitcherObjectsUsed.size();
  s.stateCounts = d.arrayOfStateChangerObjectsUsed;
  s.allObjects = d.arrayOfStructure.size();
  return s;
}

// Encodes without running Check and drops the writer's reason for a failure; SaveMyLevelData does
// its own encoding to keep both.
std::vector<uint8_t> WriteMyLevelData(const MyLevelData& data) { return sp::WriteNrbf(Schema(), ToValues(data)); }

// Decoding only proves that the members have the right types; Check then proves that they fit
// together. Room lists are not consulted here, so a caller that has them should go through
// LoadMyLevelData.
std::optional<MyLevelData> ReadMyLevelData(const std::vector<uint8_t>& bytes, std::string* error) {
  sp::NrbfLimits limits;
  limits.maxBytes = kMaxRoomFileBytes;
  sp::NrbfReadResult r = sp::ReadNrbf(Schema(), bytes, limits);
  if (!r.ok()) {
    SetError(error, std::move(r.error));
    return std::nullopt;
  }
  MyLevelData d = FromValues(r.values);
  if (std::string why = Check(d); !why.empty()) {
    SetError(error, "record MyLevelData: " + why);
    return std::nullopt;
  }
  return d;
}

// Applies the same Check as reading, so a record that loading would refuse never replaces the file
// on disk. The path is touched only once the encoding has succeeded too.
bool SaveMyLevelData(const std::string& path, const MyLevelData& data, std::string* error) {
  if (std::string why = Check(data); !why.empty()) {
    SetError(error, "not saving " + path + ": record MyLevelData: " + why);
    return false;
  }
  std::string why;
  std::vector<uint8_t> bytes = sp::WriteNrbf(Schema(), ToValues(data), &why);
  // An empty buffer is the sign that encoding failed, with the reason in why.
  if (bytes.empty()) {
    SetError(error, "not saving " + path + ": " + why);
    return false;
  }
  return sp::WriteFileAtomic(path, bytes, error);
}

std::optional<MyLevelData> LoadMyLevelData(const std::string& path, const MyLevelDataSizes& sizes,
                                           std::string* error) {
  // Used only where the content is at fault. Setting the file aside takes it off the path, and the
  // load still fails with the same message whether or not that worked.
  auto refuse = [&](const std::string& why) -> std::optional<MyLevelData> {
    std::string msg = "room file " + path + " refused: " + why;
    std::string aside;
    if (sp::SetAside(path, &aside))
      msg += "; set aside as " + aside;
    else
      msg += "; it could not be set aside";
    sp::Log(msg);
    SetError(error, msg);
    return std::nullopt;
  };

  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  // A missing file is reported to the caller but not logged, unlike the other failures here.
  if (!std::filesystem::exists(status)) {
    SetError(error, "no room file " + path);
    return std::nullopt;
  }
  // Tested before reading, because ReadFile gets the same limit and its failures leave the file in
  // place; an oversized file should be set aside instead. Anything that is not a regular file, or
  // whose size cannot be found, goes on to ReadFile for its verdict.
  if (std::filesystem::is_regular_file(status)) {
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > kMaxRoomFileBytes)
      return refuse("it is " + std::to_string(size) + " bytes, more than the limit of " +
                    std::to_string(kMaxRoomFileBytes));
  }
  std::string why;
  std::optional<std::vector<uint8_t>> bytes = sp::ReadFile(path, kMaxRoomFileBytes, &why);
  if (!bytes) {
    // Not the file's fault (permissions, a folder in its place): leave it where it is.
    std::string msg = "room file " + path + " cannot be read: " + why;
    sp::Log(msg);
    SetError(error, msg);
    return std::nullopt;
  }
  std::optional<MyLevelData> data = ReadMyLevelData(*bytes, &why);
  if (!data) return refuse(why);
  // Lengths are settled before values, so the bounding step below gets arrays that already match
  // the room's lists, apart from a structure table that may be shorter.
  if (std::string mismatch = SizeMismatch(*data, sizes); !mismatch.empty())
    return refuse("made for other room lists: " + mismatch);
  if (data->arrayOfStructure.size() < sizes.allObjects)
    sp::Log("room file " + path + " was written when the room listed " + std::to_string(data->arrayOfStructure.size()) +
            " of its " + std::to_string(sizes.allObjects) + " objects; the ones added since keep their places");
  std::vector<std::string> repairs;
  // A returned reason refuses the whole file, whereas entries in repairs are only logged and the
  // load succeeds.
  if (std::string why = BoundMyLevelDataValues(*data, sizes, &repairs); !why.empty()) return refuse(why);
  for (const std::string& r : repairs) sp::Log("room file " + path + ": " + r);
  return data;
}
