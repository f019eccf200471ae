/*
 * Pins the byte format of saved rooms and the rules for accepting, refusing and replacing a room
 * file. One small record, BedroomSmall, is the centre of it: its stored bytes are checked row by
 * row, the writer must reproduce them and the reader must turn them back into the same record. The
 * other tests start from that record or file, change one thing, and look at the result, the error
 * text, the log and what is left on disk. Tests that touch the disk work in a temporary directory
 * of their own, so they can count its files.
 */
#include "play/my_level_data.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>

#include "platform/log.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on platforms that translate line ends. A file that
// cannot be opened gives an empty vector and no error, so callers have to check the size or
// compare the contents.
std::vector<uint8_t> Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The source directory comes in as a macro at build time, so the test finds the file from whatever
// directory it is run in.
const fs::path kGolden = fs::path(SP_SOURCE_DIR) / "tests/data/bedroom_small.dat";

// The record stored in tests/data/bedroom_small.dat.
MyLevelData BedroomSmall() {
  MyLevelData d;
  d.arrayOfPositionsX = {1.5f, -2.25f, 0.5f};
  d.arrayOfPositionsY = {3.0f, -1.0f, 0.0f};
  d.arrayOfPositionsZ = {0.0f, 0.0f, 1.0f};
  d.arrayOfLocalScaleX = {1.0f, 1.0f, 2.0f};
  d.arrayOfBaseSortingOrder = {10, 250, -3};
  // The first and third names are equal on purpose: the file stores the text once, as object 15 at
  // byte 616, and the third entry at byte 641 is just a reference to it. The empty name between
  // them gets an object of its own.
  d.arrayOfSortingLayerName = {"Default_Layer", "", "Default_Layer"};
  d.arrayOfIsAllowToDrag = {true, false, true};
  d.arrayOfActiveStatus = {true, true, false};
  // The per-kind lists have lengths of their own, here 2, 1 and 1, while the arrays above hold one
  // entry for each of the three saved objects.
  d.arrayOfGeneratorObjectUsed = {2, 0};
  d.arrayOfSwitcherObjectsUsed = {false};
  d.arrayOfStateChangerObjectsUsed = {3};
  d.arrayOfStructure = {{0, -1}, {1, 0}, {2, -1}};
  d.CameraX = 7.5f;
  return d;
}

// Bytes of a table row: hex pairs ("0C 02 00 00 00") or a LengthPrefixedString below 128 bytes.
std::vector<uint8_t> H(const std::string& hex) {
  std::vector<uint8_t> out;
  // A step of 3 covers two digits and one separator. The test i + 1 < size still takes a last pair
  // with no space after it: "0B 0C" has size 5, so i = 0 and i = 3 are read and i = 6 ends the
  // loop.
  for (size_t i = 0; i + 1 < hex.size(); i += 3) out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}
std::vector<uint8_t> S(const std::string& s) {
  // The vector is filled with the length and the text is then copied over all but the first byte,
  // which stays as the prefix. "MyLevelData" gives 0B and 11 letters, 12 bytes, which is why the
  // row after offset 93 starts at 105. From 128 bytes on the format needs more than one length
  // byte, which this helper does not produce.
  std::vector<uint8_t> out(1 + s.size(), static_cast<uint8_t>(s.size()));
  std::copy(s.begin(), s.end(), out.begin() + 1);
  return out;
}

TEST(MyLevelDataFile, GoldenFileHasTheFormatsLayoutByteForByte) {
  struct Row {
    size_t offset;
    std::vector<uint8_t> bytes;
    const char* what;
  };
  // Each offset is the one before it plus that row's byte count: the 17 header bytes put the
  // library record at 17, and its 5 bytes put the name at 22. Adding or resizing a row therefore
  // moves the offsets of all rows after it.
  const Row rows[] = {
      {0, H("00 01 00 00 00 FF FF FF FF 01 00 00 00 00 00 00 00"), "SerializationHeader: root 1, header -1, version 1.0"},
      {17, H("0C 02 00 00 00"), "BinaryLibrary, id 2"},
      {22, S("SchoolPlay, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null"), "library name"},
      {88, H("05 01 00 00 00"), "ClassWithMembersAndTypes, object 1"},
      {93, S("MyLevelData"), "class name"},
      {105, H("0D 00 00 00"), "13 members"},
      {109, S("arrayOfPositionsX"), "member 1"},
      {127, S("arrayOfPositionsY"), "member 2"},
      {145, S("arrayOfPositionsZ"), "member 3"},
      {163, S("arrayOfLocalScaleX"), "member 4"},
      {182, S("arrayOfBaseSortingOrder"), "member 5"},
      {206, S("arrayOfSortingLayerName"), "member 6"},
      {230, S("arrayOfIsAllowToDrag"), "member 7"},
      {251, S("arrayOfActiveStatus"), "member 8"},
      {271, S("arrayOfGeneratorObjectUsed"), "member 9"},
      {298, S("arrayOfSwitcherObjectsUsed"), "member 10"},
      {325, S("arrayOfStateChangerObjectsUsed"), "member 11"},
      {356, S("arrayOfStructure"), "member 12"},
      {373, S("CameraX"), "member 13"},
      {381, H("07 07 07 07 07 06 07 07 07 07 07 04 00"),
       "BinaryTypeEnums: PrimitiveArray x5, StringArray, PrimitiveArray x5, Class, Primitive"},
      {394, H("0B 0B 0B 0B 08 01 01 08 01 08"),
       "AdditionalInfos: Single x4, Int32, (none for StringArray), Boolean x2, Int32, Boolean, Int32"},
      {404, S("serializationInfo[]"), "ClassTypeInfo of arrayOfStructure: type name"},
      {424, H("02 00 00 00"), "ClassTypeInfo: library 2"},
      {428, H("0B"), "AdditionalInfo of CameraX: Single"},
      {429, H("02 00 00 00"), "class library 2"},
      {433, H("09 03 00 00 00 09 04 00 00 00 09 05 00 00 00 09 06 00 00 00"), "MemberReferences to objects 3-6"},
      {453, H("09 07 00 00 00 09 08 00 00 00 09 09 00 00 00 09 0A 00 00 00"), "MemberReferences to objects 7-10"},
      {473, H("09 0B 00 00 00 09 0C 00 00 00 09 0D 00 00 00 09 0E 00 00 00"), "MemberReferences to objects 11-14"},
      {493, H("00 00 F0 40"), "CameraX = 7.5"},
      {497, H("0F 03 00 00 00 03 00 00 00 0B"), "ArraySinglePrimitive, object 3, length 3, Single"},
      {507, H("00 00 C0 3F 00 00 10 C0 00 00 00 3F"), "arrayOfPositionsX = 1.5, -2.25, 0.5"},
      {519, H("0F 04 00 00 00 03 00 00 00 0B"), "ArraySinglePrimitive, object 4, length 3, Single"},
      {529, H("00 00 40 40 00 00 80 BF 00 00 00 00"), "arrayOfPositionsY = 3, -1, 0"},
      {541, H("0F 05 00 00 00 03 00 00 00 0B"), "ArraySinglePrimitive, object 5, length 3, Single"},
      {551, H("00 00 00 00 00 00 00 00 00 00 80 3F"), "arrayOfPositionsZ = 0, 0, 1"},
      {563, H("0F 06 00 00 00 03 00 00 00 0B"), "ArraySinglePrimitive, object 6, length 3, Single"},
      {573, H("00 00 80 3F 00 00 80 3F 00 00 00 40"), "arrayOfLocalScaleX = 1, 1, 2"},
      {585, H("0F 07 00 00 00 03 00 00 00 08"), "ArraySinglePrimitive, object 7, length 3, Int32"},
      {595, H("0A 00 00 00 FA 00 00 00 FD FF FF FF"), "arrayOfBaseSortingOrder = 10, 250, -3"},
      {607, H("11 08 00 00 00 03 00 00 00"), "ArraySingleString, object 8, length 3"},
      {616, H("06 0F 00 00 00"), "BinaryObjectString, object 15"},
      {621, S("Default_Layer"), "its value"},
      {635, H("06 10 00 00 00 00"), "BinaryObjectString, object 16, \"\""},
      {641, H("09 0F 00 00 00"), "MemberReference to object 15 (the repeated name)"},
      {646, H("0F 09 00 00 00 03 00 00 00 01 01 00 01"), "arrayOfIsAllowToDrag, object 9 = true, false, true"},
      {659, H("0F 0A 00 00 00 03 00 00 00 01 01 01 00"), "arrayOfActiveStatus, object 10 = true, true, false"},
      {672, H("0F 0B 00 00 00 02 00 00 00 08 02 00 00 00 00 00 00 00"), "arrayOfGeneratorObjectUsed, object 11 = 2, 0"},
      {690, H("0F 0C 00 00 00 01 00 00 00 01 00"), "arrayOfSwitcherObjectsUsed, object 12 = false"},
      {701, H("0F 0D 00 00 00 01 00 00 00 08 03 00 00 00"), "arrayOfStateChangerObjectsUsed, object 13 = 3"},
      {715, H("07 0E 00 00 00 00 01 00 00 00 03 00 00 00 04"), "BinaryArray, object 14, Single, rank 1, length 3, Class"},
      {730, S("serializationInfo"), "element class"},
      {748, H("02 00 00 00"), "element library 2"},
      {752, H("05 11 00 00 00"), "element 0: ClassWithMembersAndTypes, object 17"},
      {757, S("serializationInfo"), "class name"},
      {775, H("02 00 00 00"), "2 members"},
      {779, S("childIndex"), "member 1"},
      {790, S("parentIndex"), "member 2"},
      {802, H("00 00 08 08 02 00 00 00"), "Primitive x2, Int32 x2, library 2"},
      {810, H("00 00 00 00 FF FF FF FF"), "element 0 = (0, -1)"},
      {818, H("01 12 00 00 00 11 00 00 00 01 00 00 00 00 00 00 00"), "element 1: ClassWithId 18 like 17 = (1, 0)"},
      {835, H("01 13 00 00 00 11 00 00 00 02 00 00 00 FF FF FF FF"), "element 2: ClassWithId 19 like 17 = (2, -1)"},
      {852, H("0B"), "MessageEnd"},
  };
  const std::vector<uint8_t> file = Slurp(kGolden);
  size_t next = 0;
  for (auto& r : rows) {
    ASSERT_EQ(r.offset, next) << "rows must tile the file: " << r.what;
    // This check has to stop the test before the iterators below are formed, because a short or
    // unreadable file would put them past its end.
    ASSERT_LE(r.offset + r.bytes.size(), file.size()) << r.what;
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + static_cast<std::ptrdiff_t>(r.offset),
                                   file.begin() + static_cast<std::ptrdiff_t>(r.offset + r.bytes.size())),
              r.bytes)
        << "at byte " << r.offset << ": " << r.what;
    next = r.offset + r.bytes.size();
  }
  // The last row is the single byte at 852, so the file must be exactly 853 bytes, with nothing
  // behind the end marker.
  EXPECT_EQ(next, file.size());

  // The table has tied the stored bytes to their meaning, so the writer and the reader can now be
  // compared with the file separately. A mistake made the same way in both would pass a plain
  // round trip but not this.
  EXPECT_EQ(WriteMyLevelData(BedroomSmall()), file);
  std::string error;
  EXPECT_EQ(ReadMyLevelData(file, &error), BedroomSmall()) << error;
}

class MyLevelDataFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "sp_level_XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable
    // buffer, and tmpl holds the real name only after the call.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    path_ = (dir_ / "4. Bedroom Scene.dat").string();
  }
  // Removing the whole directory also takes any set-aside copies the test produced, whose exact
  // names the tests do not know beforehand.
  void TearDown() override { fs::remove_all(dir_); }
  size_t FileCount() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), {})); }

  fs::path dir_;
  std::string path_;
};

TEST_F(MyLevelDataFiles, SaveThenLoadGivesBackTheRoom) {
  MyLevelData d;
  const size_t n = 70;
  for (size_t i = 0; i < n; ++i) {
    d.arrayOfPositionsX.push_back(static_cast<float>(i) * 0.37f - 12.0f);
    d.arrayOfPositionsY.push_back(-static_cast<float>(i) / 3.0f);
    d.arrayOfPositionsZ.push_back(0.0f);
    d.arrayOfLocalScaleX.push_back(1.0f + static_cast<float>(i % 3) * 0.25f);
    // The cast comes before the subtraction because i is unsigned. The orders run from -99 at i =
    // 0 to 591 at i = 69.
    d.arrayOfBaseSortingOrder.push_back(static_cast<int32_t>(i * 10) - 99);  // from the lowest order a room keeps
    // The four names repeat through the 70 objects, which exercises shared strings at scale. One
    // is empty, and the last has 9 characters but 13 bytes in UTF-8, so a length counted in
    // characters would break the file.
    d.arrayOfSortingLayerName.push_back(i % 4 == 0 ? "" : i % 4 == 1 ? "Default_Layer" : i % 4 == 2 ? "Drag_Layer" : "Étagère ✓");
    d.arrayOfIsAllowToDrag.push_back(i % 2 == 0);
    d.arrayOfActiveStatus.push_back(i % 5 != 0);
  }
  d.arrayOfGeneratorObjectUsed = {0, 4, 12};
  d.arrayOfSwitcherObjectsUsed = {};
  d.arrayOfStateChangerObjectsUsed = {1, 0};
  // The hierarchy has 90 entries for 70 saved objects, as it covers the room's list of all
  // objects. Entry 0 has no parent; entries 1 to 3 get parent 0 and entry 4 gets parent 1. Every
  // parent index is lower than its child's, so no loop can arise.
  for (int32_t i = 0; i < 90; ++i) d.arrayOfStructure.push_back({i, i == 0 ? -1 : (i - 1) / 3});
  d.CameraX = -18.625f;

  std::string error;
  ASSERT_TRUE(SaveMyLevelData(path_, BedroomSmall(), &error)) << error;
  ASSERT_TRUE(SaveMyLevelData(path_, d, &error)) << error;  // overwrites
  EXPECT_EQ(LoadMyLevelData(path_, SizesMadeFor(d), &error), d) << error;
  // One entry in the directory means that neither save left a temporary or backup file beside the
  // room file.
  EXPECT_EQ(FileCount(), 1u);
}

TEST(MyLevelDataFile, DamagedCopiesOfTheGoldenFileAreRefusedOrStillValid) {
  const std::vector<uint8_t> good = Slurp(kGolden);
  ASSERT_FALSE(good.empty());
  // Every proper prefix is tried, the empty one included, and none may be read as a shorter room.
  // The message must start with the byte position where reading stopped.
  for (size_t len = 0; len < good.size(); ++len) {
    std::string error;
    EXPECT_FALSE(ReadMyLevelData({good.begin(), good.begin() + static_cast<std::ptrdiff_t>(len)}, &error)) << len;
    EXPECT_EQ(error.rfind("byte ", 0), 0u) << "cut at " << len << ": " << error;
  }
  // The class record (name, member names and types, references) is the record's identity: any
  // change to it is refused. Elsewhere a flip may yield another valid room, which must then be stable.
  const size_t classStart = 88, classEnd = 493;
  for (size_t at = 0; at < good.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      // A fresh copy is taken for each flip, so exactly one bit differs from the good file: 853
      // bytes times 8 bits make 6824 variants.
      std::vector<uint8_t> bad = good;
      bad[at] ^= static_cast<uint8_t>(1 << bit);
      std::string error;
      std::optional<MyLevelData> d = ReadMyLevelData(bad, &error);
      if (!d) {
        EXPECT_FALSE(error.empty());
        continue;
      }
      EXPECT_TRUE(at < classStart || at >= classEnd) << "flip accepted at byte " << at << " bit " << bit;
      // The records are compared, not the bytes, so the writer is free to lay out an accepted
      // variant in its own way as long as reading it again gives the same room.
      EXPECT_EQ(ReadMyLevelData(WriteMyLevelData(*d), &error), d) << error;
    }
  }
}

TEST_F(MyLevelDataFiles, RecordsTheRoomCouldNotApplyAreNeitherReadNorSaved) {
  struct Case {
    const char* name;
    std::function<void(MyLevelData&)> edit;
    const char* says;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"short object array", [](auto& d) { d.arrayOfPositionsY.pop_back(); }, "arrayOfPositionsY has length 2 but arrayOfPositionsX has length 3"},
      {"long layer array", [](auto& d) { d.arrayOfSortingLayerName.push_back("x"); }, "arrayOfSortingLayerName has length 4"},
      {"flags for fewer objects", [](auto& d) { d.arrayOfActiveStatus = {true}; }, "arrayOfActiveStatus has length 1"},
      {"NaN position", [&](auto& d) { d.arrayOfPositionsX[1] = nan; }, "arrayOfPositionsX[1] is not a finite number"},
      {"infinite scale", [&](auto& d) { d.arrayOfLocalScaleX[2] = -inf; }, "arrayOfLocalScaleX[2] is not a finite number"},
      {"NaN camera", [&](auto& d) { d.CameraX = nan; }, "CameraX is not a finite number"},
      {"entry for another child", [](auto& d) { d.arrayOfStructure[1].childIndex = 2; }, "arrayOfStructure[1].childIndex is 2, expected 1"},
      {"parent past the list", [](auto& d) { d.arrayOfStructure[2].parentIndex = 3; }, "arrayOfStructure[2].parentIndex is 3, outside -1..2"},
      {"parent below -1", [](auto& d) { d.arrayOfStructure[0].parentIndex = -2; }, "arrayOfStructure[0].parentIndex is -2"},
      {"own parent", [](auto& d) { d.arrayOfStructure[2].parentIndex = 2; }, "object 2 is its own ancestor"},
      {"parent loop", [](auto& d) { d.arrayOfStructure = {{0, 2}, {1, 0}, {2, 1}}; }, "is its own ancestor"},
  };
  std::string error;
  ASSERT_TRUE(SaveMyLevelData(path_, BedroomSmall(), &error)) << error;
  // A good file is in place before the refused saves, so the last check of each case can show that
  // a refusal leaves the earlier room untouched.
  const std::vector<uint8_t> saved = Slurp(path_);
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    MyLevelData d = BedroomSmall();
    c.edit(d);
    error.clear();
    // The writer encodes the broken record without judging it, and that is how the reader gets
    // well-formed bytes with unusable contents. In the "parent loop" case object 0 has parent 2, 2
    // has parent 1 and 1 has parent 0.
    EXPECT_FALSE(ReadMyLevelData(WriteMyLevelData(d), &error));
    EXPECT_EQ(error.rfind("record MyLevelData: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    // Clearing the text keeps the reader's message, which contains the same words, from satisfying
    // the checks on the save.
    error.clear();
    EXPECT_FALSE(SaveMyLevelData(path_, d, &error));
    EXPECT_NE(error.find(path_), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(Slurp(path_), saved);
  }
}

TEST_F(MyLevelDataFiles, LoadRefusesAFileMadeForOtherRoomListsAndSetsItAside) {
  struct Case {
    const char* name;
    std::function<void(MyLevelDataSizes&)> edit;
    const char* says;
  };
  const Case cases[] = {
      {"objects", [](auto& s) { s.objects = 4; }, "arrayOfPositionsX has length 3 but the room's list of saved objects has 4"},
      {"generators", [](auto& s) { s.generatorObjects.resize(1); }, "arrayOfGeneratorObjectUsed has length 2 but the room's list of generators has 1"},
      {"switches", [](auto& s) { s.switches = 0; }, "arrayOfSwitcherObjectsUsed has length 1 but the room's list of switches has 0"},
      {"state changers", [](auto& s) { s.stateCounts.resize(2); }, "arrayOfStateChangerObjectsUsed has length 1 but the room's list of multi-state props has 2"},
      {"all objects", [](auto& s) { s.allObjects = 2; }, "arrayOfStructure has length 3 but the room's list of all objects has only 2"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A refused file is moved aside within this directory, so the directory is emptied to start
    // each case without the leftovers of the last.
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    std::string error;
    ASSERT_TRUE(SaveMyLevelData(path_, BedroomSmall(), &error)) << error;
    // The sizes fit the record exactly until the edit changes one of them, so the refusal can have
    // no other cause.
    MyLevelDataSizes sizes = SizesMadeFor(BedroomSmall());
    c.edit(sizes);
    sp::LogCapture log;
    EXPECT_FALSE(LoadMyLevelData(path_, sizes, &error));
    EXPECT_EQ(error.rfind("room file " + path_ + " refused: made for other room lists: " + c.says, 0), 0u) << error;
    EXPECT_TRUE(log.Contains(error)) << "the refusal is logged";
    EXPECT_FALSE(fs::exists(path_));
    const size_t at = error.find("; set aside as ");
    ASSERT_NE(at, std::string::npos) << error;
    // The marker "; set aside as " is 15 characters long, so the rest of the message is the path
    // of the moved file, which must still hold the original bytes.
    EXPECT_EQ(Slurp(error.substr(at + 15)), WriteMyLevelData(BedroomSmall())) << "kept for inspection";
  }
}

// Things a room gains are added at the end of its list of all objects: a file from before holds
// the start of the list and is read as it stands.
TEST_F(MyLevelDataFiles, LoadTakesAFileWrittenBeforeTheRoomListedMoreObjects) {
  std::string error;
  ASSERT_TRUE(SaveMyLevelData(path_, BedroomSmall(), &error)) << error;
  MyLevelDataSizes sizes = SizesMadeFor(BedroomSmall());
  // Only the count of all objects grows, from 3 to 5. The reverse, a room listing 2 objects for a
  // file with 3, is refused in the test above.
  sizes.allObjects = 5;
  sp::LogCapture log;
  std::optional<MyLevelData> d = LoadMyLevelData(path_, sizes, &error);
  ASSERT_TRUE(d) << error;
  EXPECT_EQ(*d, BedroomSmall());
  EXPECT_TRUE(log.Contains("room file " + path_ + " was written when the room listed 3 of its 5 objects"));
  EXPECT_EQ(Slurp(path_), WriteMyLevelData(BedroomSmall())) << "the file stays where it is";
  EXPECT_EQ(FileCount(), 1u);
}

TEST_F(MyLevelDataFiles, LoadRefusesBadFilesAndReportsAMissingOne) {
  std::string error;
  sp::LogCapture log;
  // Default sizes will do here, because a missing file is reported before any list is compared.
  EXPECT_FALSE(LoadMyLevelData(path_, {}, &error));
  EXPECT_EQ(error, "no room file " + path_);
  EXPECT_TRUE(log.lines().empty()) << "a first visit is not an error";
  EXPECT_EQ(FileCount(), 0u);

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string says;
  };
  std::vector<uint8_t> golden = Slurp(kGolden);
  // The cut file loses its last byte, the end marker at 852, and the message names that position.
  // The oversized one is a single byte above the limit, so it tests the exact boundary.
  const Case cases[] = {
      {"empty", {}, "byte 0: stream is empty"},
      {"truncated", {golden.begin(), golden.end() - 1}, "byte 852: stream ends without a MessageEnd record"},
      {"foreign", {0x89, 'P', 'N', 'G', '\r', '\n'}, "byte 0: not a stream of this format"},
      {"oversized", std::vector<uint8_t>(kMaxRoomFileBytes + 1, 0), "it is 4194305 bytes, more than the limit of 4194304"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The stream is a temporary that is flushed and closed at the end of this statement, before
    // the file is loaded. Each case writes the file anew because the refusal before it moved the
    // previous one away.
    std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()),
                                                 static_cast<std::streamsize>(c.bytes.size()));
    error.clear();
    EXPECT_FALSE(LoadMyLevelData(path_, SizesMadeFor(BedroomSmall()), &error));
    EXPECT_EQ(error.rfind("room file " + path_ + " refused: " + c.says, 0), 0u) << error;
    EXPECT_NE(error.find("; set aside as " + path_ + ".rejected-"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(path_));
  }
}

}  // namespace
