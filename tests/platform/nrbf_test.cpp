/*
 * Checks WriteNrbf and ReadNrbf against a small record stream assembled by hand. Bytes appends
 * little-endian fields, and Stream keeps the resulting chunks under names, so a case can patch one
 * field and still say where it lies. ToySchema, ToyValues and ToyStream describe the same record
 * three ways, as layout, contents and encoding, so a change to one has to be carried into the
 * other two. The table-driven tests start from a fresh copy, apply one edit, run the reader or
 * writer and compare values or error text. The last tests cover size limits, pseudo-random bytes
 * and repeated strings.
 */
#include "platform/nrbf.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace sp {
namespace {

// Streams are built here by hand from the record layouts, independently of the writer, so that
// each damaged variant below changes exactly one named part.
struct Bytes : std::vector<uint8_t> {
  // The appending and patching methods return *this, so a record is written as one chain whose
  // call order is the byte order.
  Bytes& u8(uint8_t v) {
    push_back(v);
    return *this;
  }
  // Least significant byte first. The cast to unsigned keeps the shift from dragging in sign bits:
  // -1 becomes FF FF FF FF and 7 becomes 07 00 00 00.
  Bytes& i32(int32_t v) {
    for (int i = 0; i < 4; ++i) push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return *this;
  }
  Bytes& f32(float f) { return i32(std::bit_cast<int32_t>(f)); }
  // The length prefix carries seven bits per byte, so this single byte is right only up to 127;
  // the 1000-byte string further down writes its two-byte prefix through raw() instead.
  Bytes& str(const std::string& s) {
    u8(static_cast<uint8_t>(s.size()));  // every string here is shorter than 128 bytes
    insert(end(), s.begin(), s.end());
    return *this;
  }
  Bytes& raw(std::initializer_list<uint8_t> b) {
    insert(end(), b);
    return *this;
  }
  // Overwrites without growing, so the offsets of later fields stay valid. The caller must keep at
  // + b.size() within the bytes already there; nothing here checks it.
  Bytes& put(size_t at, std::initializer_list<uint8_t> b) {
    std::copy(b.begin(), b.end(), begin() + static_cast<std::ptrdiff_t>(at));
    return *this;
  }
  Bytes& putI32(size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) (*this)[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
    return *this;
  }
};

// An ordered list of named chunks whose concatenation is the whole stream. Names exist only for
// the tests and never reach the bytes; if a name occurs twice, lookups find the first.
struct Stream {
  std::vector<std::pair<std::string, Bytes>> parts;

  // An unknown name records a test failure but does not stop the test, so some part must still be
  // returned; that is the first one, and parts must not be empty.
  Bytes& operator[](const std::string& name) {
    for (auto& [n, b] : parts)
      if (n == name) return b;
    ADD_FAILURE() << "no part " << name;
    return parts.front().second;
  }
  // After a miss the index is 0, so InsertBefore would insert at the front and Erase would drop
  // the first part. The recorded failure is what exposes a misspelt name.
  size_t Index(const std::string& name) const {
    for (size_t i = 0; i < parts.size(); ++i)
      if (parts[i].first == name) return i;
    ADD_FAILURE() << "no part " << name;
    return 0;
  }
  // Sums the current sizes of the earlier parts, so it must be called after the edit. In the
  // unedited stream the header takes 17 bytes and the library 65, which puts "class" at byte 82.
  size_t OffsetOf(const std::string& name) const {
    size_t off = 0;
    for (size_t i = 0; i < Index(name); ++i) off += parts[i].second.size();
    return off;
  }
  // The chunk is taken by value because callers pass parts of this same stream, such as s["ns"]; a
  // reference into the vector would not survive the insertion.
  void InsertBefore(const std::string& at, const std::string& name, Bytes b) {
    parts.insert(parts.begin() + static_cast<std::ptrdiff_t>(Index(at)), {name, std::move(b)});
  }
  void Erase(const std::string& name) { parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(Index(name))); }
  std::vector<uint8_t> Join() const {
    std::vector<uint8_t> out;
    for (auto& [n, b] : parts) out.insert(out.end(), b.begin(), b.end());
    return out;
  }
};

// Has one member of each kind the tests exercise: three primitive arrays, a string array, an array
// of two-field structs and a plain float. Member order matters, since names, types and values are
// all laid out in it.
const NrbfSchema& ToySchema() {
  static const NrbfSchema s{"Toy",
                            "Toys, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null",
                            {{"xs", NrbfKind::Float32Array, {}},
                             {"ns", NrbfKind::Int32Array, {}},
                             {"flags", NrbfKind::BoolArray, {}},
                             {"names", NrbfKind::StringArray, {}},
                             {"links", NrbfKind::StructArray, {"Link", {"a", "b"}}},
                             {"z", NrbfKind::Float32, {}}}};
  return s;
}

// Values in schema order. The struct array is flat, so {0, -1, 1, 0} is two Links, (a=0, b=-1) and
// (a=1, b=0). The repeated "a" makes the writer emit a reference instead of a second string.
std::vector<NrbfValue> ToyValues() {
  return {std::vector<float>{1.5f, -2.0f},
          std::vector<int32_t>{7},
          std::vector<bool>{true, false},
          std::vector<std::string>{"a", "", "a"},
          NrbfStructArray{{0, -1, 1, 0}},
          3.25f};
}

// A class record with its full metadata but no member values; the caller appends the two int32
// values. The fixed offsets used by the cases follow from this chain: class name at 5, member
// count at 10, primitive types at 20 and 21.
Bytes LinkClass(int32_t id) {
  return Bytes().u8(5).i32(id).str("Link").i32(2).str("a").str("b").raw({0, 0, 8, 8}).i32(2);
}

// The stream of ToyValues() as the format lays it out.
Stream ToyStream() {
  // Object ids run through the whole stream: 1 is the root, 3 to 7 the arrays in member order, 8
  // and 9 the strings, 10 and 11 the structs, while 2 names the library. The third string is a
  // reference to 8, and link1 is a short record that borrows its layout from object 10, so editing
  // an id usually means editing what points to it.
  Stream s;
  s.parts = {
      {"header", Bytes().u8(0).i32(1).i32(-1).i32(1).i32(0)},
      {"library", Bytes().u8(12).i32(2).str("Toys, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null")},
      {"class", Bytes().u8(5).i32(1).str("Toy").i32(6)},
      {"names", Bytes().str("xs").str("ns").str("flags").str("names").str("links").str("z")},
      {"types", Bytes().raw({7, 7, 7, 6, 4, 0})},
      {"infos", Bytes().raw({11, 8, 1}).str("Link[]").i32(2).u8(11)},
      {"classLib", Bytes().i32(2)},
      {"values", Bytes().u8(9).i32(3).u8(9).i32(4).u8(9).i32(5).u8(9).i32(6).u8(9).i32(7).f32(3.25f)},
      {"xs", Bytes().u8(15).i32(3).i32(2).u8(11).f32(1.5f).f32(-2.0f)},
      {"ns", Bytes().u8(15).i32(4).i32(1).u8(8).i32(7)},
      {"flags", Bytes().u8(15).i32(5).i32(2).u8(1).raw({1, 0})},
      {"strs", Bytes().u8(17).i32(6).i32(3).u8(6).i32(8).str("a").u8(6).i32(9).str("").u8(9).i32(8)},
      {"links", Bytes().u8(7).i32(7).u8(0).i32(1).i32(2).u8(4).str("Link").i32(2)},
      {"link0", LinkClass(10).i32(0).i32(-1)},
      {"link1", Bytes().u8(1).i32(11).i32(10).i32(1).i32(0)},
      {"end", Bytes().u8(11)},
  };
  return s;
}

// Byte equality also pins down choices a reader would not notice, such as the numbering of ids,
// the back reference for a repeated string and the short record for the second struct.
TEST(Nrbf, WriterLaysOutTheRecordsAsTheFormatDoes) {
  std::string error;
  EXPECT_EQ(WriteNrbf(ToySchema(), ToyValues(), &error), ToyStream().Join()) << error;
}

TEST(Nrbf, RoundTripKeepsEveryValueBitForBit) {
  // The values follow ToySchema's order and kinds. The struct array in the last case holds 1000
  // integers, which is 500 Links of two fields.
  const std::vector<NrbfValue> cases[] = {
      ToyValues(),
      // Empty arrays everywhere, and no struct class record at all.
      {std::vector<float>{}, std::vector<int32_t>{}, std::vector<bool>{}, std::vector<std::string>{},
       NrbfStructArray{}, 0.0f},
      // Extremes, signed zero, non-ASCII and long strings (two-byte length prefix), many elements.
      {std::vector<float>{-0.0f, 1e-45f, 3.4e38f, std::nanf("")},
       std::vector<int32_t>{INT32_MIN, INT32_MAX, -1, 0},
       std::vector<bool>(300, true),
       std::vector<std::string>{"Ünïcødé ✓", std::string(200, 'x'), "", "Ünïcødé ✓"},
       NrbfStructArray{std::vector<int32_t>(2 * 500, -7)},
       -std::numeric_limits<float>::infinity()},
  };
  for (auto& values : cases) {
    std::string error;
    auto bytes = WriteNrbf(ToySchema(), values, &error);
    ASSERT_FALSE(bytes.empty()) << error;
    NrbfReadResult r = ReadNrbf(ToySchema(), bytes);
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.values.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
      if (auto* f = std::get_if<float>(&values[i])) {
        // Floats are compared as bit patterns because == would fail on NaN, which differs from
        // itself, and would let -0.0 pass for 0.0.
        EXPECT_EQ(std::bit_cast<uint32_t>(*f), std::bit_cast<uint32_t>(std::get<float>(r.values[i])));
      } else if (auto* fs = std::get_if<std::vector<float>>(&values[i])) {
        auto& got = std::get<std::vector<float>>(r.values[i]);
        ASSERT_EQ(got.size(), fs->size());
        for (size_t k = 0; k < got.size(); ++k)
          EXPECT_EQ(std::bit_cast<uint32_t>((*fs)[k]), std::bit_cast<uint32_t>(got[k]));
      } else {
        // The other kinds have no such special values, so the variant's own comparison is enough.
        EXPECT_EQ(r.values[i], values[i]) << "member " << i;
      }
    }
  }
}

TEST(Nrbf, WriterRefusesValuesThatDoNotFitTheSchema) {
  // Each edit spoils a valid set of values in one way, and says is a fragment the error must
  // contain. Three integers, for example, make one and a half Links, as a Link has two fields.
  struct Case {
    const char* name;
    std::function<void(std::vector<NrbfValue>&)> edit;
    const char* says;
  };
  const Case cases[] = {
      {"missing member", [](auto& v) { v.pop_back(); }, "5 values for 6 members"},
      {"wrong kind", [](auto& v) { v[0] = std::vector<int32_t>{1}; }, "member 'xs' holds a value of another kind"},
      {"half a struct", [](auto& v) { v[4] = NrbfStructArray{{1, 2, 3}}; }, "not a whole number of Link"},
      {"bad UTF-8", [](auto& v) { v[3] = std::vector<std::string>{"\xff"}; }, "not valid UTF-8"},
  };
  for (auto& c : cases) {
    auto values = ToyValues();
    c.edit(values);
    std::string error;
    // An empty result is how the writer reports refusal; the round-trip test relies on the same
    // sign.
    EXPECT_TRUE(WriteNrbf(ToySchema(), values, &error).empty()) << c.name;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
  }
}

// What other standard writers may produce for the same values is read as well.
TEST(Nrbf, AcceptsOtherValidLayoutsOfTheSameRecord) {
  // edit changes the encoding and expect changes the wanted values to match. Where only the
  // encoding differs, expect is the no-op below and the result must still equal ToyValues().
  struct Case {
    const char* name;
    std::function<void(Stream&)> edit;
    std::function<void(std::vector<NrbfValue>&)> expect;
  };
  auto same = [](std::vector<NrbfValue>&) {};
  // In the first case the six strings come from one "a", a single null (record 10), a run of 2
  // with a one-byte count (record 13) and a run of 2 with a four-byte count (record 14): 1 + 1 + 2
  // + 2. Nulls are read as empty strings.
  const Case cases[] = {
      {"nulls in a string array",
       [](Stream& s) {
         s["strs"] = Bytes().u8(17).i32(6).i32(6).u8(6).i32(8).str("a").u8(10).raw({13, 2}).u8(14).i32(2);
       },
       [](auto& v) { v[3] = std::vector<std::string>{"a", "", "", "", "", ""}; }},
      {"string array as a BinaryArray",
       [](Stream& s) {
         s["strs"] = Bytes().u8(7).i32(6).u8(0).i32(1).i32(3).u8(1).u8(6).i32(8).str("a").u8(6).i32(9).str("").u8(9).i32(8);
       },
       same},
      {"arrays in another order",
       [](Stream& s) {
         // Copied before the erase, which destroys the part the reference points into.
         Bytes xs = s["xs"];
         s.Erase("xs");
         s.InsertBefore("end", "xs2", xs);
       },
       same},
      {"negative ids for struct elements",
       [](Stream& s) {
         // link0 gets id -5 and link1 id -6. link1's metadata reference at offset 5 has to follow
         // link0 to -5, or its layout could not be found.
         s["link0"].putI32(1, -5);
         s["link1"].putI32(1, -6).putI32(5, -5);
       },
       same},
      {"every struct element with full metadata",
       [](Stream& s) { s["link1"] = LinkClass(11).i32(1).i32(0); }, same},
      {"another library name and a second library",
       [](Stream& s) {
         s["library"] = Bytes().u8(12).i32(2).str("Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
         s.InsertBefore("links", "lib3", Bytes().u8(12).i32(3).str("Other"));
       },
       same},
  };
  for (auto& c : cases) {
    Stream s = ToyStream();
    c.edit(s);
    auto want = ToyValues();
    c.expect(want);
    NrbfReadResult r = ReadNrbf(ToySchema(), s.Join());
    ASSERT_TRUE(r.ok()) << c.name << ": " << r.error;
    EXPECT_EQ(r.values, want) << c.name;
  }
}

TEST(Nrbf, RefusesDamagedStreamsNamingTheByteAndWhatWasExpected) {
  // The expected position is given as part plus delta rather than an absolute number, so a case
  // stays correct when an edit changes the length of earlier parts.
  struct Case {
    const char* name;
    std::function<void(Stream&)> edit;
    const char* part;  // the error points into this part (after the edit) ...
    size_t delta;      // ... at this many bytes from its start
    const char* says;
  };
  // Each edit aims at one check, so its numbers must pass the checks before it. A length of 60000
  // stays under the 65536-element limit and fails only because 60000 floats need 240000 bytes,
  // while INT32_MAX trips the limit itself. In the strings group FF FF FF FF 07 decodes to
  // 2147483647, the largest 31-bit length, and a last byte of 0F sets one bit too many. The 85000
  // bytes for 5000 structs come from the 17 bytes of a short struct record.
  const Case cases[] = {
      // Header and root class record.
      {"foreign file", [](Stream& s) { s["header"].put(0, {0x89, 'P', 'N', 'G'}); }, "header", 0, "not a stream of this format"},
      {"other major version", [](Stream& s) { s["header"].putI32(9, 2); }, "header", 9, "MajorVersion is 2, expected 1"},
      {"root id differs from header", [](Stream& s) { s["header"].putI32(1, 5); }, "class", 1, "the header names 5"},
      {"wrong root class", [](Stream& s) { s["class"].put(7, {'a'}); }, "class", 5, "root class is 'Tay', expected 'Toy'"},
      {"member count", [](Stream& s) { s["class"].putI32(9, 5); }, "class", 9, "has 5 members, expected 6"},
      {"member order", [](Stream& s) { s["names"].put(1, {'n', 's'}).put(4, {'x', 's'}); }, "names", 0, "member 1 is 'ns', expected 'xs'"},
      {"member type", [](Stream& s) { s["types"].put(0, {6}); }, "types", 0, "member 'xs' has type StringArray (6), expected PrimitiveArray (7)"},
      {"member primitive type", [](Stream& s) { s["infos"].put(0, {8}); }, "infos", 0, "primitive type Int32 (8), expected Single (11)"},
      {"struct array class", [](Stream& s) { s["infos"].put(5, {'a'}); }, "infos", 3, "class type 'Lank[]', expected 'Link[]'"},
      {"undefined library", [](Stream& s) { s["classLib"].putI32(0, 9); }, "classLib", 0, "names library 9, which no earlier"},
      {"duplicate library", [](Stream& s) { s.InsertBefore("class", "lib", Bytes().u8(12).i32(2).str("x")); }, "lib", 1, "library id 2 is defined twice"},
      {"null array member", [](Stream& s) { s["values"].put(0, {10}); }, "values", 0, "value of member 'xs' is null"},
      {"inline value instead of reference", [](Stream& s) { s["values"].put(0, {8}); }, "values", 0, "MemberPrimitiveTyped (record type 8); expected a MemberReference"},
      {"two members share an array", [](Stream& s) { s["values"].putI32(6, 3); }, "values", 6, "which member 'xs' already refers to"},
      {"reference to the root", [](Stream& s) { s["values"].putI32(1, 1); }, "values", 1, "the root itself"},
      {"negative reference", [](Stream& s) { s["values"].putI32(1, -3); }, "values", 1, "references must be positive"},
      // Array records.
      {"huge length, few bytes", [](Stream& s) { s["xs"].putI32(5, 60000); }, "xs", 5, "declares 60000 elements (240000 bytes), only"},
      {"length over the limit", [](Stream& s) { s["xs"].putI32(5, INT32_MAX); }, "xs", 5, "more than the limit of 65536"},
      {"negative length", [](Stream& s) { s["ns"].putI32(5, -1); }, "ns", 5, "negative length -1"},
      {"wrong array record", [](Stream& s) { s["ns"].put(0, {17}); }, "ns", 0, "member 'ns' (object 4) is ArraySingleString (record type 17), expected ArraySinglePrimitive"},
      {"wrong element primitive", [](Stream& s) { s["xs"].put(9, {8}); }, "xs", 9, "holds Int32 (8), expected Single (11)"},
      {"bool that is not 0 or 1", [](Stream& s) { s["flags"].put(10, {2}); }, "flags", 10, "element 0 is byte 2, expected a Boolean"},
      {"array nobody refers to", [](Stream& s) { s["xs"].putI32(1, 99); }, "xs", 1, "object id 99, which no member of Toy refers to"},
      {"array defined twice", [](Stream& s) { s.InsertBefore("flags", "ns2", s["ns"]); }, "ns2", 1, "object id 4 is defined twice"},
      {"array missing", [](Stream& s) { s.Erase("flags"); }, "end", 0, "without the array of member 'flags' (object 5)"},
      {"array before the root", [](Stream& s) { s.InsertBefore("class", "early", s["xs"]); }, "early", 0, "before the class record of Toy"},
      // Strings.
      {"string length past the end", [](Stream& s) { s["strs"].put(14, {0xFF, 0xFF, 0xFF, 0xFF, 0x07}); }, "strs", 14, "declares 2147483647 bytes, only"},
      {"string length over 31 bits", [](Stream& s) { s["strs"].put(14, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}); }, "strs", 14, "malformed (more than 31 bits)"},
      {"string not UTF-8", [](Stream& s) { s["strs"].put(15, {0xC0}); }, "strs", 15, "is not valid UTF-8"},
      {"reference to an undefined string", [](Stream& s) { s["strs"].putI32(23, 77); }, "strs", 23, "refers to object 77, which is not a string defined earlier"},
      {"string takes an array's id", [](Stream& s) { s["strs"].putI32(10, 7); }, "strs", 10, "which member 'links' refers to as its array"},
      {"string id defined twice", [](Stream& s) { s["strs"].putI32(17, 8); }, "strs", 17, "object id 8 is defined twice"},
      {"null run overruns the array", [](Stream& s) { s["strs"] = Bytes().u8(17).i32(6).i32(3).raw({13, 4}); }, "strs", 10, "run of 4 nulls overruns the array (3 elements left)"},
      {"empty null run", [](Stream& s) { s["strs"] = Bytes().u8(17).i32(6).i32(3).u8(14).i32(0); }, "strs", 10, "count 0 must be positive"},
      {"class inside a string array", [](Stream& s) { s["strs"].put(9, {5}); }, "strs", 9, "element 0 is ClassWithMembersAndTypes"},
      // Struct arrays.
      {"jagged struct array", [](Stream& s) { s["links"].put(5, {1}); }, "links", 5, "BinaryArrayType 1, expected Single (0)"},
      {"struct array of rank 2", [](Stream& s) { s["links"].putI32(6, 2); }, "links", 6, "rank 2, expected 1"},
      {"struct array of another class", [](Stream& s) { s["links"].put(17, {'a'}); }, "links", 15, "element class 'Lank', expected 'Link'"},
      {"struct array of strings", [](Stream& s) { s["links"].put(14, {1}); }, "links", 14, "element type String (1), expected Class (4)"},
      {"struct element of another class", [](Stream& s) { s["link0"].put(7, {'a'}); }, "link0", 5, "is class 'Lank', expected 'Link'"},
      {"struct member not int32", [](Stream& s) { s["link0"].put(21, {11}); }, "link0", 21, "member 'b' has primitive type Single (11)"},
      {"struct element with unknown layout", [](Stream& s) { s["link1"].putI32(5, 99); }, "link1", 5, "takes its layout from object 99"},
      {"struct element shaped like the root", [](Stream& s) { s["link1"].putI32(5, 1); }, "link1", 5, "takes its layout from object 1"},
      {"null struct element", [](Stream& s) { s["link1"] = Bytes().u8(10); }, "link1", 0, "element 1 is ObjectNull"},
      {"struct count past the end", [](Stream& s) { s["links"].putI32(10, 5000); }, "links", 10, "declares 5000 elements (at least 85000 bytes)"},
      // Framing.
      {"unknown record type", [](Stream& s) { s.InsertBefore("links", "odd", Bytes().u8(32)); }, "odd", 0, "unexpected unknown (record type 32)"},
      {"method call record", [](Stream& s) { s.InsertBefore("links", "odd", Bytes().u8(21)); }, "odd", 0, "unexpected MethodCall (record type 21)"},
      {"top-level string", [](Stream& s) { s.InsertBefore("end", "odd", Bytes().u8(6).i32(50).str("x")); }, "odd", 0, "unexpected BinaryObjectString"},
      {"second top-level class", [](Stream& s) { s.InsertBefore("end", "odd", LinkClass(50).i32(0).i32(0)); }, "odd", 0, "unexpected second top-level class record"},
      {"trailing garbage", [](Stream& s) { s["end"].u8(0); }, "end", 1, "unexpected 1 byte after MessageEnd"},
      {"no MessageEnd", [](Stream& s) { s["end"].clear(); }, "end", 0, "stream ends without a MessageEnd record"},
  };
  for (auto& c : cases) {
    // Built anew for each case, so edits do not add up.
    Stream s = ToyStream();
    c.edit(s);
    NrbfReadResult r = ReadNrbf(ToySchema(), s.Join());
    ASSERT_FALSE(r.ok()) << c.name;
    // A failed read must hand back no values at all, even when the damage lies near the end and
    // most members were already decoded.
    EXPECT_TRUE(r.values.empty()) << c.name;
    // For a wrong root id, "class" at 82 plus delta 1 gives "byte 83: ".
    const std::string at = "byte " + std::to_string(s.OffsetOf(c.part) + c.delta) + ": ";
    // rfind with start position 0 can match only at the beginning, so the error must open with the
    // position and not merely mention it.
    EXPECT_EQ(r.error.rfind(at, 0), 0u) << c.name << ": expected " << at << ", got " << r.error;
    EXPECT_NE(r.error.find(c.says), std::string::npos) << c.name << ": " << r.error;
  }
}

TEST(Nrbf, RefusesEmptyOversizedAndRandomInput) {
  const std::vector<uint8_t> good = ToyStream().Join();
  NrbfLimits tight;
  // One byte below the real size is the tightest limit that must refuse the stream.
  tight.maxBytes = good.size() - 1;
  EXPECT_EQ(ReadNrbf(ToySchema(), good, tight).error,
            "byte 0: stream is " + std::to_string(good.size()) + " bytes, more than the limit of " +
                std::to_string(good.size() - 1));
  EXPECT_EQ(ReadNrbf(ToySchema(), {}).error, "byte 0: stream is empty; expected a SerializationHeader record");

  // A fixed seed and wrapping 32-bit arithmetic give the same junk on each run, so a failing round
  // can be repeated. The top byte is used because the low bits of such a generator repeat quickly.
  // Sizes run from 0 to 1393 bytes.
  uint32_t seed = 12345;
  for (int round = 0; round < 200; ++round) {
    std::vector<uint8_t> junk(static_cast<size_t>(round) * 7);
    for (auto& b : junk) b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
    if (!junk.empty()) junk[0] = 0;  // past the first check, into the header
    EXPECT_FALSE(ReadNrbf(ToySchema(), junk).ok()) << "round " << round;
  }
}

TEST(Nrbf, StringReferencesCannotExpandPastTheSizeLimit) {
  // 1000 references to one 1000-byte string decode to a megabyte from a few kilobytes of input.
  Stream s = ToyStream();
  // 1001 elements: the string itself as object 8, then 1000 references of five bytes each.
  Bytes strs = Bytes().u8(17).i32(6).i32(1001).u8(6).i32(8);
  // E8 07 is the two-byte length prefix for 1000: 0x68 is 104, plus 7 * 128 = 896.
  strs.raw({0xE8, 0x07}).insert(strs.end(), 1000, 'q');
  for (int i = 0; i < 1000; ++i) strs.u8(9).i32(8);
  s["strs"] = strs;
  NrbfLimits limits;
  // The input is well below this limit, so only the decoded total of 1001 * 1000 bytes can exceed
  // it.
  limits.maxBytes = 100000;
  NrbfReadResult r = ReadNrbf(ToySchema(), s.Join(), limits);
  EXPECT_NE(r.error.find("strings expand to more than 100000 bytes"), std::string::npos) << r.error;
  // The same stream passes once the limit has room for the expanded strings, which shows that the
  // references themselves are valid.
  limits.maxBytes = 2000000;
  EXPECT_TRUE(ReadNrbf(ToySchema(), s.Join(), limits).ok());
}

}  // namespace
}  // namespace sp
