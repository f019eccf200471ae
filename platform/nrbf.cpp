/*
 * Converts between a list of values and a byte stream in a narrow subset of the .NET binary
 * serialisation format, with a schema fixing the class name, member order and types. WriteNrbf
 * checks the values first, then emits the header, the library, the root class with references to
 * its arrays, and finally the arrays themselves. ReadNrbf runs a single forward pass that expects
 * the same shape: the root registers which object ids its arrays must carry, and each array record
 * then settles one of them. The first mismatch throws a ParseError, which ReadNrbf turns into a
 * message with a byte offset.
 */
#include "platform/nrbf.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <exception>
#include <limits>
#include <new>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

namespace sp {
namespace {

// Record type bytes that the reader accepts or the writer emits. The three null records are only
// read: the writer stores an empty string as an ordinary string record.
enum Record : uint8_t {
  kHeader = 0,
  kClassWithId = 1,
  kClassWithMembersAndTypes = 5,
  kBinaryObjectString = 6,
  kBinaryArray = 7,
  kMemberReference = 9,
  kObjectNull = 10,
  kMessageEnd = 11,
  kBinaryLibrary = 12,
  kObjectNullMultiple256 = 13,
  kObjectNullMultiple = 14,
  kArraySinglePrimitive = 15,
  kArraySingleString = 17,
};
// kString appears only as the element type of a BinaryArray of strings; a member that holds such
// an array is declared as kStringArray.
enum BinaryType : uint8_t {
  kPrimitive = 0,
  kString = 1,
  kClass = 4,
  kStringArray = 6,
  kPrimitiveArray = 7,
};
// kNoPrimitive is an internal marker for types without a primitive code, and is tested for before
// a code is written or read.
enum Primitive : uint8_t { kNoPrimitive = 0, kBoolean = 1, kInt32 = 8, kSingle = 11 };
constexpr uint8_t kArrayTypeSingle = 0;
// The writer's fixed ids. The reader does not assume them: it takes the root id from the header
// and gathers library ids as they are defined.
constexpr int32_t kRootId = 1;
constexpr int32_t kLibraryId = 2;

// The table is indexed by the record type byte, so its order must not change. It also names
// records the reader refuses, so that the error can say what was found.
const char* RecordName(uint8_t r) {
  static const char* const names[] = {"SerializationHeader",
                                      "ClassWithId",
                                      "SystemClassWithMembers",
                                      "ClassWithMembers",
                                      "SystemClassWithMembersAndTypes",
                                      "ClassWithMembersAndTypes",
                                      "BinaryObjectString",
                                      "BinaryArray",
                                      "MemberPrimitiveTyped",
                                      "MemberReference",
                                      "ObjectNull",
                                      "MessageEnd",
                                      "BinaryLibrary",
                                      "ObjectNullMultiple256",
                                      "ObjectNullMultiple",
                                      "ArraySinglePrimitive",
                                      "ArraySingleObject",
                                      "ArraySingleString"};
  if (r < std::size(names)) return names[r];
  if (r == 21) return "MethodCall";
  if (r == 22) return "MethodReturn";
  return "unknown";
}

std::string RecordDesc(uint8_t r) {
  return std::string(RecordName(r)) + " (record type " + std::to_string(r) + ")";
}

std::string BinaryTypeDesc(uint8_t t) {
  static const char* const names[] = {"Primitive",   "String",      "Object",     "SystemClass",
                                      "Class",       "ObjectArray", "StringArray", "PrimitiveArray"};
  return std::string(t < std::size(names) ? names[t] : "unknown") + " (" + std::to_string(t) + ")";
}

std::string PrimitiveDesc(uint8_t p) {
  const char* n = p == kBoolean ? "Boolean" : p == kInt32 ? "Int32" : p == kSingle ? "Single" : "other";
  return std::string(n) + " (" + std::to_string(p) + ")";
}

struct TypeCode {
  uint8_t binaryType;
  uint8_t primitive;  // kNoPrimitive when the type carries no primitive code
};

// The one mapping from schema kind to type bytes, shared by writer and reader so the two cannot
// disagree. A new kind needs a case here as well as in the write and read paths.
TypeCode CodeFor(NrbfKind k) {
  switch (k) {
    case NrbfKind::Float32: return {kPrimitive, kSingle};
    case NrbfKind::Float32Array: return {kPrimitiveArray, kSingle};
    case NrbfKind::Int32Array: return {kPrimitiveArray, kInt32};
    case NrbfKind::BoolArray: return {kPrimitiveArray, kBoolean};
    case NrbfKind::StringArray: return {kStringArray, kNoPrimitive};
    case NrbfKind::StructArray: return {kClass, kNoPrimitive};
  }
  return {kPrimitive, kNoPrimitive};
}

bool IsPrimitiveArray(NrbfKind k) {
  return k == NrbfKind::Float32Array || k == NrbfKind::Int32Array || k == NrbfKind::BoolArray;
}

// Room files feed on-screen text and name lookups; malformed UTF-8 is refused at the door.
bool ValidUtf8(std::string_view s) {
  // Walks one code point per round: the lead byte gives the number n of continuation bytes and the
  // top bits of cp, and each continuation byte adds six more bits.
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<uint8_t>(s[i]);
    size_t n;
    uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      n = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3;
      cp = c & 0x07;
    } else {
      // Either a stray continuation byte (0x80..0xBF) or a lead byte of 0xF8 and above, neither of
      // which can start a character.
      return false;
    }
    // The lead byte and its n followers must all fit. A two-byte character at the very end leaves
    // 2 bytes against n = 1 and passes; with its second byte cut off, 1 <= 1 fails.
    if (s.size() - i <= n) return false;
    for (size_t k = 1; k <= n; ++k) {
      auto cc = static_cast<uint8_t>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Smallest code point that needs n continuation bytes, indexed by n. Anything lower is an
    // overlong form: C0 80 decodes to 0, which is below 0x80, and is refused. Surrogates and
    // values above 0x10FFFF are refused too.
    static const uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Writer

class Out {
 public:
  void U8(uint8_t v) { b.push_back(v); }
  // Little-endian by shifting, so the output does not depend on the byte order of the host.
  void I32(int32_t v) {
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(u >> (8 * i)));
  }
  // Writes the bit pattern unchanged, so negative zero and NaN payloads survive a round trip.
  void F32(float f) { I32(std::bit_cast<int32_t>(f)); }
  // The length prefix counts bytes, not characters, seven bits at a time with the lowest group
  // first; the high bit says another byte follows. A length of 300 becomes AC 02. The do-while
  // makes an empty string still write its single zero byte.
  void Str(std::string_view s) {
    size_t n = s.size();
    do {
      auto byte = static_cast<uint8_t>(n & 0x7F);
      n >>= 7;
      if (n) byte |= 0x80;
      b.push_back(byte);
    } while (n);
    b.insert(b.end(), s.begin(), s.end());
  }
  std::vector<uint8_t> b;
};

// Returns an empty string when the values fit the schema, otherwise the reason. WriteNrbf relies
// on this having passed: its std::get calls, its int32 lengths and its division by the field count
// have no checks of their own.
std::string CheckValues(const NrbfSchema& schema, const std::vector<NrbfValue>& values) {
  constexpr size_t kMaxLen = static_cast<size_t>(std::numeric_limits<int32_t>::max());
  if (values.size() != schema.members.size())
    return std::to_string(values.size()) + " values for " + std::to_string(schema.members.size()) + " members";
  for (size_t i = 0; i < values.size(); ++i) {
    const NrbfMember& m = schema.members[i];
    const NrbfValue& v = values[i];
    // Compares the variant index with the numeric value of the kind, so the alternatives of
    // NrbfValue must stay in the same order as the enumerators of NrbfKind.
    if (v.index() != static_cast<size_t>(m.kind)) return "member '" + m.name + "' holds a value of another kind";
    size_t len = 0;
    if (auto* s = std::get_if<std::vector<std::string>>(&v)) {
      len = s->size();
      for (auto& str : *s)
        if (str.size() > kMaxLen || !ValidUtf8(str)) return "member '" + m.name + "' holds a string that is not valid UTF-8";
    } else if (auto* st = std::get_if<NrbfStructArray>(&v)) {
      size_t f = m.element.fields.size();
      // Struct values are stored flat, element after element. With 2 fields, 6 ints are 3 elements
      // and 7 ints are refused. Testing f == 0 first keeps the remainder from dividing by zero.
      if (f == 0 || st->values.size() % f != 0)
        return "member '" + m.name + "' holds " + std::to_string(st->values.size()) + " ints, not a whole number of " +
               m.element.name + " elements";
      len = st->values.size() / f;
    } else if (auto* f = std::get_if<std::vector<float>>(&v)) {
      len = f->size();
    } else if (auto* n = std::get_if<std::vector<int32_t>>(&v)) {
      len = n->size();
    } else if (auto* b = std::get_if<std::vector<bool>>(&v)) {
      len = b->size();
    }
    // Lengths are written as signed 32-bit numbers, so a longer array could not be represented.
    if (len > kMaxLen) return "member '" + m.name + "' is too long";
  }
  return {};
}

}  // namespace

// On failure returns an empty vector and fills error if one was given; on success error is left
// untouched.
std::vector<uint8_t> WriteNrbf(const NrbfSchema& schema, const std::vector<NrbfValue>& values, std::string* error) {
  if (std::string why = CheckValues(schema, values); !why.empty()) {
    if (error) *error = "cannot write class " + schema.className + ": " + why;
    return {};
  }
  const auto& members = schema.members;
  Out o;
  o.U8(kHeader);
  o.I32(kRootId);
  o.I32(-1);  // no header records
  o.I32(1);
  o.I32(0);
  o.U8(kBinaryLibrary);
  o.I32(kLibraryId);
  o.Str(schema.libraryName);

  o.U8(kClassWithMembersAndTypes);
  o.I32(kRootId);
  o.Str(schema.className);
  o.I32(static_cast<int32_t>(members.size()));
  for (auto& m : members) o.Str(m.name);
  // The type information comes in separate runs: first one type byte per member, then, in the same
  // member order, the extra data for those types that need it. Interleaving the two would make the
  // stream unreadable for ReadRoot.
  for (auto& m : members) o.U8(CodeFor(m.kind).binaryType);
  for (auto& m : members) {
    TypeCode c = CodeFor(m.kind);
    if (c.primitive != kNoPrimitive) o.U8(c.primitive);
    if (c.binaryType == kClass) {
      o.Str(m.element.name + "[]");
      o.I32(kLibraryId);
    }
  }
  o.I32(kLibraryId);

  // Ids follow the order in which objects are first met: the arrays as the root refers to them,
  // then whatever the arrays hold.
  int32_t nextId = kLibraryId + 1;
  // A slot stays 0 for a Float32 member, which has its value inline and gets no object id.
  std::vector<int32_t> arrayIds(members.size(), 0);
  // The member values follow the class record with no count or separator. Floats are raw; arrays
  // are references to ids handed out here. For members float, float array and string array, the
  // arrays get ids 3 and 4, and the first string or struct element gets 5.
  for (size_t i = 0; i < members.size(); ++i) {
    if (members[i].kind == NrbfKind::Float32) {
      o.F32(std::get<float>(values[i]));
    } else {
      arrayIds[i] = nextId++;
      o.U8(kMemberReference);
      o.I32(arrayIds[i]);
    }
  }

  // Both maps live across all members, so a string or struct class first met in one array can be
  // referred to from a later one.
  std::unordered_map<std::string, int32_t> stringIds;
  std::unordered_map<std::string, int32_t> structMetadata;
  for (size_t i = 0; i < members.size(); ++i) {
    const NrbfMember& m = members[i];
    const NrbfValue& v = values[i];
    // Emits the opening of a primitive array record: type byte, object id, length and element
    // type. The id must be the one the root already referred to.
    auto primitiveHeader = [&](size_t len, uint8_t prim) {
      o.U8(kArraySinglePrimitive);
      o.I32(arrayIds[i]);
      o.I32(static_cast<int32_t>(len));
      o.U8(prim);
    };
    switch (m.kind) {
      case NrbfKind::Float32: break;
      case NrbfKind::Float32Array: {
        auto& a = std::get<std::vector<float>>(v);
        primitiveHeader(a.size(), kSingle);
        for (float f : a) o.F32(f);
        break;
      }
      case NrbfKind::Int32Array: {
        auto& a = std::get<std::vector<int32_t>>(v);
        primitiveHeader(a.size(), kInt32);
        for (int32_t x : a) o.I32(x);
        break;
      }
      case NrbfKind::BoolArray: {
        auto& a = std::get<std::vector<bool>>(v);
        primitiveHeader(a.size(), kBoolean);
        for (bool x : a) o.U8(x ? 1 : 0);
        break;
      }
      case NrbfKind::StringArray: {
        auto& a = std::get<std::vector<std::string>>(v);
        o.U8(kArraySingleString);
        o.I32(arrayIds[i]);
        o.I32(static_cast<int32_t>(a.size()));
        for (auto& s : a) {
          // Equal strings are stored once; layer names repeat a lot.
          if (auto it = stringIds.find(s); it != stringIds.end()) {
            o.U8(kMemberReference);
            o.I32(it->second);
          } else {
            o.U8(kBinaryObjectString);
            // The id is written before the map entry is made, and the increment happens with the
            // insertion, so the stored id is the one in the stream.
            o.I32(nextId);
            o.Str(s);
            stringIds.emplace(s, nextId++);
          }
        }
        break;
      }
      case NrbfKind::StructArray: {
        auto& a = std::get<NrbfStructArray>(v).values;
        const NrbfStructType& t = m.element;
        const size_t f = t.fields.size();
        o.U8(kBinaryArray);
        o.I32(arrayIds[i]);
        o.U8(kArrayTypeSingle);
        o.I32(1);
        // a holds all fields of all elements, so the element count is its size divided by the
        // field count; CheckValues has ruled out a zero count and a remainder.
        o.I32(static_cast<int32_t>(a.size() / f));
        o.U8(kClass);
        o.Str(t.name);
        o.I32(kLibraryId);
        for (size_t e = 0; e < a.size(); e += f) {
          // Only the first element of a struct type carries the full class layout. Later ones are
          // a ClassWithId record naming the object id of that first element, followed directly by
          // the values.
          if (auto it = structMetadata.find(t.name); it != structMetadata.end()) {
            o.U8(kClassWithId);
            o.I32(nextId);
            o.I32(it->second);
          } else {
            o.U8(kClassWithMembersAndTypes);
            o.I32(nextId);
            o.Str(t.name);
            o.I32(static_cast<int32_t>(f));
            for (auto& name : t.fields) o.Str(name);
            for (size_t k = 0; k < f; ++k) o.U8(kPrimitive);
            for (size_t k = 0; k < f; ++k) o.U8(kInt32);
            o.I32(kLibraryId);
            // Recorded before nextId advances, so the entry points at the element that carries the
            // layout.
            structMetadata.emplace(t.name, nextId);
          }
          ++nextId;
          // Both kinds of element record end the same way: f raw int32 values in field order.
          for (size_t k = 0; k < f; ++k) o.I32(a[e + k]);
        }
        break;
      }
    }
  }
  o.U8(kMessageEnd);
  // A member of a local object is not moved implicitly on return; without std::move the whole
  // buffer would be copied.
  return std::move(o.b);
}

// ---------------------------------------------------------------------------------------------
// Reader

namespace {

// Carries the offset of the offending bytes out of any reading depth. It is thrown by Reader::Fail
// and caught in ReadNrbf, so it does not leave this translation unit.
struct ParseError {
  size_t at;
  std::string what;
};

std::string Quote(const std::string& s) {
  // Names from a damaged file can be long or binary; keep messages readable.
  constexpr size_t kShown = 60;
  // The limit counts input bytes, so the output can be longer: a byte 0x0A takes four characters,
  // \x0a.
  std::string out = "'";
  for (size_t i = 0; i < s.size() && i < kShown; ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      static const char* hex = "0123456789abcdef";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  if (s.size() > kShown) out += "...";
  return out + "'";
}

// Names what is being read, built only when an error needs it: most reads succeed.
class Where {
 public:
  // Keeps a pointer to the object and a function that knows its type, so passing a description
  // costs no string. The object must outlive the Where: a temporary is fine as a call argument,
  // because it lasts until the call ends, but a Where must not be stored.
  Where(const std::string& s) : obj_(&s), fn_([](const void* o) { return *static_cast<const std::string*>(o); }) {}
  // Here the pointer to the characters is kept itself, which suits string literals.
  Where(const char* s) : obj_(s), fn_([](const void* o) { return std::string(static_cast<const char*>(o)); }) {}
  template <class F>
    requires std::is_invocable_r_v<std::string, const F&>
  Where(const F& f) : obj_(&f), fn_([](const void* o) { return (*static_cast<const F*>(o))(); }) {}
  std::string operator()() const { return fn_(obj_); }

 private:
  const void* obj_;
  std::string (*fn_)(const void*);
};

// A single-use parser: pos_ moves forward through the bytes and the id tables fill as records
// arrive. Run must be called once, since it moves the values out. The raw reads do no bounds
// checks of their own, so Need or an equivalent length test has to come first.
class Reader {
 public:
  Reader(const NrbfSchema& schema, std::span<const uint8_t> bytes, const NrbfLimits& limits)
      : schema_(schema), bytes_(bytes), limits_(limits) {}

  std::vector<NrbfValue> Run() {
    // The size limit is tested before any byte is looked at.
    if (bytes_.size() > limits_.maxBytes)
      Fail(0, "stream is " + std::to_string(bytes_.size()) + " bytes, more than the limit of " +
                  std::to_string(limits_.maxBytes));
    if (bytes_.empty()) Fail(0, "stream is empty; expected a SerializationHeader record");
    ReadHeader();
    // Dispatches the top-level records. Libraries may appear anywhere between them, the root class
    // exactly once, and arrays only after it, in whatever order. Strings and struct elements never
    // reach this loop because the array readers consume them.
    for (;;) {
      if (Left() == 0) Fail(pos_, "stream ends without a MessageEnd record");
      // Kept from before the type byte is consumed, so an error points at the start of the record.
      const size_t at = pos_;
      const uint8_t rec = bytes_[pos_++];
      switch (rec) {
        case kBinaryLibrary: ReadLibrary(); break;
        case kClassWithMembersAndTypes:
          if (rootSeen_) Fail(at, "unexpected second top-level class record; only the arrays of class " +
                                      schema_.className + " may follow it");
          ReadRoot();
          break;
        case kArraySinglePrimitive:
        case kArraySingleString:
        case kBinaryArray: ReadArray(at, rec); break;
        case kMessageEnd: Finish(at); return std::move(values_);
        default:
          Fail(at, "unexpected " + RecordDesc(rec) + "; expected " +
                       (rootSeen_ ? "an array of class " + schema_.className + " or MessageEnd"
                                  : "the class record of " + schema_.className));
      }
    }
  }

 private:
  // Never returns, which lets callers use a value right after a failed check without an else
  // branch.
  [[noreturn]] static void Fail(size_t at, std::string what) { throw ParseError{at, std::move(what)}; }
  size_t Left() const { return bytes_.size() - pos_; }
  void Need(size_t n, const Where& what) {
    if (Left() < n)
      Fail(pos_, "stream ends inside " + what() + " (needs " + std::to_string(n) + " bytes, " +
                     std::to_string(Left()) + " left)");
  }
  // Precondition: at least 4 bytes are left. Arrays check their whole size once and then call this
  // per element.
  uint32_t RawU32() {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(bytes_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return u;
  }
  uint8_t U8(const Where& what) {
    Need(1, what);
    return bytes_[pos_++];
  }
  int32_t I32(const Where& what) {
    Need(4, what);
    return static_cast<int32_t>(RawU32());
  }
  float F32(const Where& what) {
    Need(4, what);
    return std::bit_cast<float>(RawU32());
  }
  // Reads a prefix of up to five bytes, lowest seven bits first, then that many bytes of UTF-8. AC
  // 02 gives 0x2C + (2 << 7) = 300. Errors in the prefix are reported at its first byte, except
  // when the stream ends inside it.
  std::string Str(const Where& what) {
    const size_t at = pos_;
    uint32_t len = 0;
    for (int i = 0;; ++i) {
      if (Left() == 0) Fail(pos_, "stream ends inside the length of " + what());
      const uint8_t b = bytes_[pos_++];
      if (i == 4) {
        // The fifth byte supplies bits 28 to 30, so only its low three bits may be set. The mask
        // also covers the continuation bit, so a sixth byte is impossible.
        if (b & 0xF8) Fail(at, "length prefix of " + what() + " is malformed (more than 31 bits)");
        len |= static_cast<uint32_t>(b) << 28;
        break;
      }
      len |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
      if (!(b & 0x80)) break;
    }
    // Compared with what is left before the string is built, so a damaged prefix cannot cause a
    // huge allocation.
    if (len > Left())
      Fail(at, what() + " declares " + std::to_string(len) + " bytes, only " + std::to_string(Left()) + " remain");
    std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), len);
    if (!ValidUtf8(s)) Fail(pos_, what() + " is not valid UTF-8");
    pos_ += len;
    return s;
  }

  // Must come first: it sets rootId_, which ReadRoot compares with the id of the class record.
  void ReadHeader() {
    uint8_t r = U8("the header");
    if (r != kHeader) Fail(0, "not a stream of this format: expected a SerializationHeader record (0), found byte " +
                                  std::to_string(r));
    size_t at = pos_;
    rootId_ = I32("the header");
    if (rootId_ <= 0) Fail(at, "header RootId " + std::to_string(rootId_) + " must be positive");
    I32("the header");  // HeaderId: only says whether header records follow, which are refused anyway
    at = pos_;
    if (int32_t major = I32("the header"); major != 1)
      Fail(at, "header MajorVersion is " + std::to_string(major) + ", expected 1");
    at = pos_;
    if (int32_t minor = I32("the header"); minor != 0)
      Fail(at, "header MinorVersion is " + std::to_string(minor) + ", expected 0");
  }

  void ReadLibrary() {
    const size_t at = pos_;
    int32_t id = I32("BinaryLibrary");
    // insert reports whether the id was new, so one lookup both records it and finds a duplicate.
    if (!libraries_.insert(id).second) Fail(at, "library id " + std::to_string(id) + " is defined twice");
    Str("BinaryLibrary name");
  }

  // Consumes a library id and demands that its record came earlier. The library's name is read but
  // not compared with the schema.
  void RequireLibrary(const Where& ctx) {
    const size_t at = pos_;
    int32_t id = I32(ctx);
    if (!libraries_.count(id))
      Fail(at, ctx() + " names library " + std::to_string(id) + ", which no earlier BinaryLibrary record defines");
  }

  // Ids of objects other than the arrays the root refers to (strings, struct elements).
  void DefineInner(size_t at, int32_t id, const Where& ctx) {
    if (id == 0) Fail(at, ctx() + " has object id 0");
    // An id that the root promised to an array must not be taken by a string or element, or the
    // real array would later look like a duplicate.
    if (auto it = pending_.find(id); it != pending_.end())
      Fail(at, ctx() + " has object id " + std::to_string(id) + ", which member '" +
                   schema_.members[it->second].name + "' refers to as its array");
    if (!objectIds_.insert(id).second) Fail(at, ctx() + ": object id " + std::to_string(id) + " is defined twice");
  }

  // Checks the class record field by field against the schema, then takes the inline floats and
  // records the array references. The order of the reads is the order in which WriteNrbf emits the
  // fields.
  void ReadRoot() {
    const auto& members = schema_.members;
    size_t at = pos_;
    const std::string cls = "class " + schema_.className;
    int32_t id = I32("the root class record");
    if (id != rootId_)
      Fail(at, "root class record has object id " + std::to_string(id) + ", but the header names " +
                   std::to_string(rootId_));
    objectIds_.insert(id);
    at = pos_;
    if (std::string name = Str("the root class name"); name != schema_.className)
      Fail(at, "root class is " + Quote(name) + ", expected " + Quote(schema_.className));
    at = pos_;
    // The sign is tested before the cast; a negative count would otherwise turn into a huge
    // size_t.
    if (int32_t count = I32(cls + " member count"); count < 0 || static_cast<size_t>(count) != members.size())
      Fail(at, cls + " has " + std::to_string(count) + " members, expected " + std::to_string(members.size()));
    for (size_t i = 0; i < members.size(); ++i) {
      at = pos_;
      std::string name = Str(cls + " member name " + std::to_string(i + 1));
      if (name != members[i].name)
        Fail(at, cls + ", member " + std::to_string(i + 1) + " is " + Quote(name) + ", expected " +
                     Quote(members[i].name));
    }
    for (auto& m : members) {
      at = pos_;
      uint8_t t = U8(cls + " member types");
      uint8_t want = CodeFor(m.kind).binaryType;
      if (t != want)
        Fail(at, cls + ", member '" + m.name + "' has type " + BinaryTypeDesc(t) + ", expected " + BinaryTypeDesc(want));
    }
    // Second run of type data: only members with a primitive code or a class type have an entry,
    // so the others consume nothing.
    for (auto& m : members) {
      const TypeCode c = CodeFor(m.kind);
      auto ctx = [&] { return cls + ", member '" + m.name + "'"; };
      if (c.primitive != kNoPrimitive) {
        at = pos_;
        uint8_t p = U8(ctx);
        if (p != c.primitive)
          Fail(at, ctx() + " has primitive type " + PrimitiveDesc(p) + ", expected " + PrimitiveDesc(c.primitive));
      }
      if (c.binaryType == kClass) {
        at = pos_;
        const std::string want = m.element.name + "[]";
        if (std::string tn = Str(ctx); tn != want)
          Fail(at, ctx() + " has class type " + Quote(tn) + ", expected " + Quote(want));
        RequireLibrary(ctx);
      }
    }
    RequireLibrary(cls);

    values_.resize(members.size());
    // Marks which members have their value. A default-constructed value looks the same as a real
    // one, so values_ alone could not tell.
    filled_.assign(members.size(), false);
    for (size_t i = 0; i < members.size(); ++i) {
      const NrbfMember& m = members[i];
      auto ctx = [&] { return cls + ", value of member '" + m.name + "'"; };
      if (m.kind == NrbfKind::Float32) {
        values_[i] = F32(ctx);
        filled_[i] = true;
        continue;
      }
      at = pos_;
      uint8_t r = U8(ctx);
      if (r == kObjectNull) Fail(at, ctx() + " is null; expected a reference to its array");
      if (r != kMemberReference) Fail(at, ctx() + " is " + RecordDesc(r) + "; expected a MemberReference");
      at = pos_;
      int32_t ref = I32(ctx);
      if (ref <= 0) Fail(at, ctx() + " refers to object id " + std::to_string(ref) + "; references must be positive");
      // Only the root has been defined at this point, so a hit in objectIds_ can mean nothing
      // else.
      if (objectIds_.count(ref)) Fail(at, ctx() + " refers to object " + std::to_string(ref) + ", the root itself");
      // Maps the id to the member index. Two members may not share one array, since each array
      // record settles exactly one member.
      if (auto [it, isNew] = pending_.emplace(ref, i); !isNew)
        Fail(at, ctx() + " refers to object " + std::to_string(ref) + ", which member '" +
                     members[it->second].name + "' already refers to");
    }
    rootSeen_ = true;
  }

  static std::string ExpectedArrayRecord(NrbfKind k) {
    if (IsPrimitiveArray(k)) return "ArraySinglePrimitive";
    if (k == NrbfKind::StringArray) return "ArraySingleString or BinaryArray";
    return "BinaryArray";
  }

  // Reads an element count and holds it to the configured limit. Callers still compare it with the
  // remaining bytes where the element size allows it.
  int32_t Length(const std::string& ctx) {
    const size_t at = pos_;
    int32_t n = I32(ctx + " length");
    if (n < 0) Fail(at, ctx + " has negative length " + std::to_string(n));
    if (static_cast<size_t>(n) > limits_.maxArrayLength)
      Fail(at, ctx + " has length " + std::to_string(n) + ", more than the limit of " +
                   std::to_string(limits_.maxArrayLength));
    return n;
  }

  // Finds the member through the array's object id, not through its position, so arrays may come
  // in a different order from the members.
  void ReadArray(size_t recAt, uint8_t rec) {
    if (!rootSeen_)
      Fail(recAt, "unexpected " + RecordDesc(rec) + " before the class record of " + schema_.className);
    size_t at = pos_;
    const int32_t id = I32(RecordDesc(rec));
    auto it = pending_.find(id);
    if (it == pending_.end()) {
      if (objectIds_.count(id)) Fail(at, RecordDesc(rec) + ": object id " + std::to_string(id) + " is defined twice");
      Fail(at, RecordDesc(rec) + " has object id " + std::to_string(id) + ", which no member of " +
                   schema_.className + " refers to");
    }
    const size_t mi = it->second;
    // Moving the id from pending_ to objectIds_ is what makes a second array with the same id fail
    // as defined twice.
    pending_.erase(it);
    objectIds_.insert(id);
    const NrbfMember& m = schema_.members[mi];
    const std::string ctx = "array of member '" + m.name + "' (object " + std::to_string(id) + ")";
    // Always throws, so the code after each call can rely on the record matching the member's
    // kind.
    auto wrongRecord = [&] {
      Fail(recAt, ctx + " is " + RecordDesc(rec) + ", expected " + ExpectedArrayRecord(m.kind));
    };

    if (rec == kArraySinglePrimitive) {
      if (!IsPrimitiveArray(m.kind)) wrongRecord();
      const size_t lenAt = pos_;
      const size_t len = static_cast<size_t>(Length(ctx));
      at = pos_;
      const uint8_t want = CodeFor(m.kind).primitive;
      if (uint8_t p = U8(ctx + " primitive type"); p != want)
        Fail(at, ctx + " holds " + PrimitiveDesc(p) + ", expected " + PrimitiveDesc(want));
      const size_t size = want == kBoolean ? 1 : 4;
      // Dividing the remaining bytes avoids an overflow in len * size. With 36 bytes left, 36 / 4
      // = 9, so 10 floats are refused. Passing this test is also what permits the unchecked reads
      // below.
      if (len > Left() / size)
        Fail(lenAt, ctx + " declares " + std::to_string(len) + " elements (" + std::to_string(len * size) +
                        " bytes), only " + std::to_string(Left()) + " bytes remain");
      if (m.kind == NrbfKind::Float32Array) {
        std::vector<float> a(len);
        for (auto& f : a) f = std::bit_cast<float>(RawU32());
        values_[mi] = std::move(a);
      } else if (m.kind == NrbfKind::Int32Array) {
        std::vector<int32_t> a(len);
        for (auto& x : a) x = static_cast<int32_t>(RawU32());
        values_[mi] = std::move(a);
      } else {
        std::vector<bool> a(len);
        for (size_t k = 0; k < len; ++k) {
          uint8_t b = bytes_[pos_];
          // Only 0 and 1 are accepted. pos_ advances after the test, so the error names the byte
          // itself.
          if (b > 1)
            Fail(pos_, ctx + ", element " + std::to_string(k) + " is byte " + std::to_string(b) +
                           ", expected a Boolean (0 or 1)");
          a[k] = b == 1;
          ++pos_;
        }
        values_[mi] = std::move(a);
      }
    } else if (rec == kArraySingleString) {
      if (m.kind != NrbfKind::StringArray) wrongRecord();
      values_[mi] = ReadStrings(static_cast<size_t>(Length(ctx)), ctx);
    } else {
      // A string array may come in this general form as well as in the short one; struct arrays
      // have only this one.
      if (m.kind != NrbfKind::StringArray && m.kind != NrbfKind::StructArray) wrongRecord();
      at = pos_;
      if (uint8_t t = U8(ctx + " array type"); t != kArrayTypeSingle)
        Fail(at, ctx + " has BinaryArrayType " + std::to_string(t) + ", expected Single (0)");
      at = pos_;
      if (int32_t rank = I32(ctx + " rank"); rank != 1)
        Fail(at, ctx + " has rank " + std::to_string(rank) + ", expected 1");
      const size_t lenAt = pos_;
      const size_t len = static_cast<size_t>(Length(ctx));
      at = pos_;
      // This is the type of one element, not of the member, so it differs from the kStringArray
      // code in the root record.
      const uint8_t want = m.kind == NrbfKind::StringArray ? kString : kClass;
      if (uint8_t t = U8(ctx + " element type"); t != want)
        Fail(at, ctx + " has element type " + BinaryTypeDesc(t) + ", expected " + BinaryTypeDesc(want));
      if (m.kind == NrbfKind::StringArray) {
        values_[mi] = ReadStrings(len, ctx);
      } else {
        at = pos_;
        if (std::string tn = Str(ctx + " element class"); tn != m.element.name)
          Fail(at, ctx + " has element class " + Quote(tn) + ", expected " + Quote(m.element.name));
        RequireLibrary(ctx + " element class");
        values_[mi] = ReadStructs(len, lenAt, m.element, ctx);
      }
    }
    filled_[mi] = true;
  }

  // Called for new strings and for references alike. A 1000-byte string referred to 50 times adds
  // 50000 on top of its own 1000.
  void CountStringBytes(size_t n, size_t at, const Where& ctx) {
    // References repeat strings without repeating their bytes; bound what they expand to.
    decodedStringBytes_ += n;
    if (decodedStringBytes_ > limits_.maxBytes)
      Fail(at, ctx() + ": strings expand to more than " + std::to_string(limits_.maxBytes) + " bytes");
  }

  // Fills the array from string records, references and null runs until len elements exist. Nulls
  // become empty strings, so the two cannot be told apart afterwards.
  std::vector<std::string> ReadStrings(size_t len, const std::string& ctx) {
    std::vector<std::string> out;
    // Each non-null element takes at least one byte, so the remaining size caps the reservation.
    // It is no bound on the length itself, because a run of nulls can cover many elements in a few
    // bytes.
    out.reserve(std::min(len, Left()));
    while (out.size() < len) {
      auto where = [&] { return ctx + ", element " + std::to_string(out.size()); };
      const size_t at = pos_;
      const uint8_t r = U8(where);
      switch (r) {
        case kBinaryObjectString: {
          const size_t idAt = pos_;
          const int32_t id = I32(where);
          DefineInner(idAt, id, where);
          std::string s = Str(where);
          CountStringBytes(s.size(), idAt, where);
          // The table keeps the string for later references, including those from other string
          // arrays. DefineInner has made sure the id is new, so emplace does insert.
          out.push_back(strings_.emplace(id, std::move(s)).first->second);
          break;
        }
        case kMemberReference: {
          const size_t refAt = pos_;
          const int32_t ref = I32(where);
          auto it = strings_.find(ref);
          // References may only point backwards, to a string already read.
          if (it == strings_.end())
            Fail(refAt, where() + " refers to object " + std::to_string(ref) + ", which is not a string defined earlier");
          CountStringBytes(it->second.size(), refAt, where);
          out.push_back(it->second);
          break;
        }
        case kObjectNull: out.emplace_back(); break;
        case kObjectNullMultiple256:
        case kObjectNullMultiple: {
          const size_t nAt = pos_;
          // Widened to int64 so that a negative int32 count keeps its sign for the test below.
          const int64_t n = r == kObjectNullMultiple256 ? U8(where) : I32(where);
          if (r == kObjectNullMultiple && n <= 0)
            Fail(nAt, where() + ": ObjectNullMultiple count " + std::to_string(n) + " must be positive");
          // The loop condition keeps out.size() below len, so the subtraction cannot wrap. With 3
          // elements left, a run of 4 is refused.
          if (static_cast<uint64_t>(n) > len - out.size())
            Fail(nAt, where() + ": run of " + std::to_string(n) + " nulls overruns the array (" +
                          std::to_string(len - out.size()) + " elements left)");
          out.resize(out.size() + static_cast<size_t>(n));
          break;
        }
        default:
          Fail(at, where() + " is " + RecordDesc(r) + "; expected BinaryObjectString, MemberReference or nulls");
      }
    }
    return out;
  }

  // Reads len elements into one flat vector with f ints per element, the same layout that
  // WriteNrbf takes.
  NrbfStructArray ReadStructs(size_t len, size_t lenAt, const NrbfStructType& t, const std::string& ctx) {
    const size_t f = t.fields.size();
    // 1 byte of record type, 4 of object id and 4 of layout id come before the values. With 2
    // fields that is 17 bytes, so 100 remaining bytes allow at most 5 elements.
    const size_t minElement = 9 + 4 * f;  // a ClassWithId record and the values
    if (len > Left() / minElement)
      Fail(lenAt, ctx + " declares " + std::to_string(len) + " elements (at least " + std::to_string(len * minElement) +
                      " bytes), only " + std::to_string(Left()) + " bytes remain");
    NrbfStructArray out;
    out.values.reserve(len * f);
    for (size_t e = 0; e < len; ++e) {
      auto where = [&] { return ctx + ", element " + std::to_string(e); };
      const size_t at = pos_;
      const uint8_t r = U8(where);
      if (r == kClassWithMembersAndTypes) {
        ReadStructClass(t, where);
      } else if (r == kClassWithId) {
        size_t idAt = pos_;
        DefineInner(idAt, I32(where), where);
        idAt = pos_;
        const int32_t meta = I32(where);
        auto it = structMetadata_.find(meta);
        // The layout must have the same name and fields as this array's type. Comparing contents
        // instead of pointers lets two members with equal struct types share one class record.
        if (it == structMetadata_.end() || it->second->name != t.name || it->second->fields != t.fields)
          Fail(idAt, where() + " takes its layout from object " + std::to_string(meta) + ", which is not an earlier " +
                         t.name + " class record");
      } else {
        Fail(at, where() + " is " + RecordDesc(r) + "; expected a " + t.name +
                     " element (ClassWithMembersAndTypes or ClassWithId)");
      }
      // One check covers all fields of the element, as RawU32 does none.
      Need(4 * f, where);
      for (size_t k = 0; k < f; ++k) out.values.push_back(static_cast<int32_t>(RawU32()));
    }
    return out;
  }

  // Reads the layout that the first element of a struct type carries, up to but not including its
  // values, which ReadStructs takes in both cases. All fields must be Int32.
  void ReadStructClass(const NrbfStructType& t, const Where& element) {
    const std::string where = element();
    size_t at = pos_;
    const int32_t id = I32(where);
    DefineInner(at, id, where);
    at = pos_;
    if (std::string name = Str(where + " class name"); name != t.name)
      Fail(at, where + " is class " + Quote(name) + ", expected " + Quote(t.name));
    const std::string cls = "class " + t.name;
    at = pos_;
    if (int32_t count = I32(cls + " member count"); count < 0 || static_cast<size_t>(count) != t.fields.size())
      Fail(at, cls + " has " + std::to_string(count) + " members, expected " + std::to_string(t.fields.size()));
    for (size_t k = 0; k < t.fields.size(); ++k) {
      at = pos_;
      if (std::string name = Str(cls + " member name"); name != t.fields[k])
        Fail(at, cls + ", member " + std::to_string(k + 1) + " is " + Quote(name) + ", expected " + Quote(t.fields[k]));
    }
    for (auto& field : t.fields) {
      at = pos_;
      if (uint8_t bt = U8(cls + " member types"); bt != kPrimitive)
        Fail(at, cls + ", member '" + field + "' has type " + BinaryTypeDesc(bt) + ", expected " +
                     BinaryTypeDesc(kPrimitive));
    }
    for (auto& field : t.fields) {
      at = pos_;
      if (uint8_t p = U8(cls + " primitive types"); p != kInt32)
        Fail(at, cls + ", member '" + field + "' has primitive type " + PrimitiveDesc(p) + ", expected " +
                     PrimitiveDesc(kInt32));
    }
    RequireLibrary(cls);
    // Stored once the whole layout has matched. The pointer refers into the schema, which outlives
    // the Reader.
    structMetadata_[id] = &t;
  }

  // Accepts the end only when each member has its value and nothing follows.
  void Finish(size_t at) {
    if (!rootSeen_) Fail(at, "MessageEnd before the class record of " + schema_.className);
    for (size_t i = 0; i < filled_.size(); ++i) {
      if (filled_[i]) continue;
      int32_t id = 0;
      // pending_ is keyed by object id, so finding the id for a member takes a search; this
      // happens only on the way to an error. A member still unfilled here is an array, as floats
      // are filled in ReadRoot.
      for (auto& [k, v] : pending_)
        if (v == i) id = k;
      Fail(at, "stream ends without the array of member '" + schema_.members[i].name + "' (object " +
                   std::to_string(id) + ")");
    }
    if (Left() > 0) Fail(pos_, "unexpected " + std::to_string(Left()) + (Left() == 1 ? " byte" : " bytes") + " after MessageEnd");
  }

  // The schema, bytes and limits are borrowed, not copied. ReadNrbf uses the Reader as a
  // temporary, so its arguments outlive it.
  const NrbfSchema& schema_;
  std::span<const uint8_t> bytes_;
  const NrbfLimits& limits_;
  size_t pos_ = 0;
  int32_t rootId_ = 0;
  bool rootSeen_ = false;
  std::vector<NrbfValue> values_;
  std::vector<bool> filled_;
  std::unordered_set<int32_t> libraries_;
  // Ids of objects already defined: the root, arrays, strings and struct elements. Library ids are
  // kept apart in libraries_.
  std::unordered_set<int32_t> objectIds_;
  std::unordered_map<int32_t, size_t> pending_;  // object id -> member whose array it must be
  std::unordered_map<int32_t, std::string> strings_;
  std::unordered_map<int32_t, const NrbfStructType*> structMetadata_;
  size_t decodedStringBytes_ = 0;
};

}  // namespace

// Turns every exception from the parse into an error text, so callers look at the result and need
// no try block. Format errors start with the byte offset; the other handlers have no position to
// give.
NrbfReadResult ReadNrbf(const NrbfSchema& schema, std::span<const uint8_t> bytes, const NrbfLimits& limits) {
  NrbfReadResult result;
  try {
    result.values = Reader(schema, bytes, limits).Run();
  } catch (const ParseError& e) {
    result.error = "byte " + std::to_string(e.at) + ": " + e.what;
  } catch (const std::bad_alloc&) {
    result.error = "out of memory while reading the stream";
  } catch (const std::exception& e) {
    result.error = std::string("cannot read the stream: ") + e.what();
  } catch (...) {
    result.error = "cannot read the stream";
  }
  // A failed read hands back no values, not even those of members that had already been read.
  if (!result.ok()) result.values.clear();
  return result;
}

}  // namespace sp
