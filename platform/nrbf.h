#pragma once
// The .NET binary object-graph stream ([MS-NRBF]) for one flat record shape: a root class whose
// members are float32 values, arrays of float32 / int32 / bool / string, and arrays of a value struct
// whose members are all int32. Room files use this format so that they stay readable by any standard
// reader of it; the reader here is deliberately narrow because room files are outside input.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace sp {

// The order matches the alternatives of NrbfValue, so a value's index() is its kind.
enum class NrbfKind : uint8_t { Float32, Float32Array, Int32Array, BoolArray, StringArray, StructArray };

// A value struct all of whose members are int32.
struct NrbfStructType {
  std::string name;
  std::vector<std::string> fields;
};

struct NrbfMember {
  std::string name;
  NrbfKind kind = NrbfKind::Float32;
  NrbfStructType element;  // StructArray only
};

// What a stream must contain: the root class, its members in order, and their kinds.
struct NrbfSchema {
  std::string className;
  // Written into the BinaryLibrary record. Reading accepts any library name: it names the program
  // that wrote the file, not the shape of the record.
  std::string libraryName;
  std::vector<NrbfMember> members;
};

// Struct array elements, row-major: field f of element i is values[i * fields.size() + f].
struct NrbfStructArray {
  std::vector<int32_t> values;
  bool operator==(const NrbfStructArray&) const = default;
};

using NrbfValue = std::variant<float, std::vector<float>, std::vector<int32_t>, std::vector<bool>,
                               std::vector<std::string>, NrbfStructArray>;

struct NrbfLimits {
  size_t maxBytes = size_t{4} << 20;
  // Per array; also bounds what null runs in string arrays may expand to.
  size_t maxArrayLength = size_t{1} << 16;
};

struct NrbfReadResult {
  std::vector<NrbfValue> values;  // one per schema member, in schema order; empty on failure
  std::string error;              // "byte N: what was wrong"; empty on success
  bool ok() const { return error.empty(); }
};

// Returns the stream, or an empty vector (and *error) when the values do not fit the schema or a
// string is not valid UTF-8.
std::vector<uint8_t> WriteNrbf(const NrbfSchema& schema, const std::vector<NrbfValue>& values,
                               std::string* error = nullptr);

// Never throws; anything the schema does not describe is refused.
NrbfReadResult ReadNrbf(const NrbfSchema& schema, std::span<const uint8_t> bytes,
                        const NrbfLimits& limits = {});

}  // namespace sp
