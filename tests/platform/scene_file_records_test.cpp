// Lists paired by index written as one list of records: what belongs together stays together in
// the file, while the component keeps its lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/scene_digest.h"
#include "platform/scene_file.h"
#include "tests/platform/scene_load_failure.h"

namespace sp {
namespace {

// Holds three lists paired by index: goods[i], prices[i] and names[i] describe one offer. The code
// that uses the component sees only the lists, whichever form the file used.
class Stall : public Component {
 public:
  SP_COMPONENT(Stall)
  std::vector<Ref<GameObject>> goods;
  std::vector<int> prices;
  std::vector<std::string> names;
  bool open = false;
  void Describe(Fields& f) override {
    f.Field("open", open);
    // Each entry gives the key inside a record, the name of the list when written on its own, and
    // the list itself. Record i fills slot i of all three, so they cannot end up with different
    // lengths.
    f.Records("offers", {{"item", "goods", goods}, {"price", "prices", prices}, {"name", "names", names}});
  }
};

RegisterComponent<Stall> regStall("Stall");

// stallFields lands after a comma, so it must hold at least one field and no leading comma. Stall
// stands before Shelf, which makes paths into Shelf forward references.
std::string WithStall(const std::string& stallFields) {
  return R"({"scene": "Market", "templates": {"Corner": {"components": [{"type": "Stall", "open": true,
      "offers": [{"item": "./Apple", "price": 1, "name": "apple"}]}], "children": [{"name": "Apple"}]}},
    "objects": [{"name": "Stall", "components": [{"type": "Stall", )" +
         stallFields + R"(}]}, {"name": "Shelf", "children": [{"name": "Pear"}, {"name": "Plum"}]}]})";
}

// The log echo is global, so TearDown turns it back on for whatever test runs next.
class SceneFileRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterPlatformComponents();
    SetLogEcho(false);
  }
  void TearDown() override { SetLogEcho(true); }
};

// Loads the same offers in both forms and compares the scenes, then follows records through a
// template and its "set".
TEST_F(SceneFileRecordsTest, RecordsFillTheParallelListsAsTheListsThemselvesWould) {
  // The second record writes its keys in another order, since keys are matched by name. The order
  // of the records does count: plum comes first, so prices become 3, 2.
  const std::string records = WithStall(R"("offers": [{"item": "/Shelf/Plum", "price": 3, "name": "plum"},
                                                      {"name": "pear", "price": 2, "item": "/Shelf/Pear"}])");
  const std::string lists = WithStall(R"("goods": ["/Shelf/Plum", "/Shelf/Pear"], "prices": [3, 2],
                                         "names": ["plum", "pear"])");
  Scene a, b;
  SceneLoadResult ra = LoadSceneJson(a, records, "m.json");
  ASSERT_TRUE(ra.ok) << ra.errors[0];
  auto* s = a.FindPath("/Stall")->GetComponent<Stall>();
  // Stops the test before the indexing below could read past a list that came out short.
  ASSERT_EQ(s->goods.size(), 2u);
  EXPECT_EQ(s->goods[0].get(), a.FindPath("/Shelf/Plum"));  // a forward reference
  EXPECT_EQ(s->goods[1].get(), a.FindPath("/Shelf/Pear"));
  EXPECT_EQ(s->prices, (std::vector<int>{3, 2}));
  EXPECT_EQ(s->names, (std::vector<std::string>{"plum", "pear"}));
  SceneLoadResult rb = LoadSceneJson(b, lists, "m.json");
  ASSERT_TRUE(rb.ok) << rb.errors[0];
  // Comparing whole descriptions also catches differences in fields not checked one by one, such
  // as open.
  EXPECT_EQ(DescribeSceneCanonical(a), DescribeSceneCanonical(b));

  // A template's records, and an instance that replaces them through "set".
  Scene c;
  // A keeps the template's single record, while B's "set" gives two. They replace the old list
  // instead of joining it, so B ends with two offers, not three.
  SceneLoadResult rc = LoadSceneJson(c, R"({"scene": "Market", "templates": {"Corner": {"components": [
      {"type": "Stall", "offers": [{"item": "./Apple", "price": 1, "name": "apple"}]}],
      "children": [{"name": "Apple"}, {"name": "Fig"}]}}, "objects": [{"template": "Corner", "name": "A"},
      {"template": "Corner", "name": "B", "set": {".": {"components": {"Stall": {"offers": [
        {"item": "./Fig", "price": 5, "name": "fig"}, {"item": null, "price": 0, "name": "none"}]}}}}}]})",
                                     "m.json");
  ASSERT_TRUE(rc.ok) << rc.errors[0];
  auto* sa = c.FindPath("/A")->GetComponent<Stall>();
  auto* sb = c.FindPath("/B")->GetComponent<Stall>();
  ASSERT_EQ(sa->goods.size(), 1u);
  // "./Apple" is resolved from each copy's own root, so A gets /A/Apple.
  EXPECT_EQ(sa->goods[0].get(), c.FindPath("/A/Apple"));
  ASSERT_EQ(sb->goods.size(), 2u);
  EXPECT_EQ(sb->goods[0].get(), c.FindPath("/B/Fig"));
  // A null item still takes its slot. Dropping it would leave one good beside the prices 5 and 0
  // and break the pairing.
  EXPECT_EQ(sb->goods[1].get(), nullptr);
  EXPECT_EQ(sb->prices, (std::vector<int>{5, 0}));
}

TEST_F(SceneFileRecordsTest, BrokenRecordsNameTheRecordAndKey) {
  struct Case {
    const char* what;
    std::string fields;
    std::string expect;
  };
  // All three keys are required in every record, even when the value is null. An error names the
  // record and key as written, so a bad path is reported at offers[0].item, not goods[0]. An empty
  // "offers" still counts as given and clashes with "prices". A group is refused inside a record
  // because several objects cannot share one price and one name.
  const std::vector<Case> cases = {
      {"a missing key", R"("offers": [{"item": null, "price": 1, "name": "a"}, {"item": null, "name": "b"}])",
       "m.json: /Stall: Stall.offers[1]: missing \"price\" (a record holds item, price, name)"},
      {"an unknown key", R"("offers": [{"item": null, "price": 1, "name": "a", "cost": 2}])",
       "m.json: /Stall: Stall.offers[0].cost: unknown key (a record holds item, price, name)"},
      {"a wrong value", R"("offers": [{"item": null, "price": "cheap", "name": "a"}])",
       "m.json: /Stall: Stall.offers[0].price: expected a whole number, got \"cheap\""},
      {"a broken reference", R"("offers": [{"item": "/Shelf/Kiwi", "price": 1, "name": "a"}])",
       "m.json: /Stall: Stall.offers[0].item: no object 'Kiwi' under /Shelf"},
      {"a record that is not an object", R"("offers": [[1, 2, 3]])",
       "m.json: /Stall: Stall.offers[0]: expected a record {item, price, name}, got [1,2,3]"},
      {"not a list", R"("offers": {"item": null})", "m.json: /Stall: Stall.offers: expected a list of records"},
      {"both forms", R"("offers": [], "prices": [1])",
       "m.json: /Stall: Stall.prices: given both as the records \"offers\" and as a list of its own"},
      {"a group inside a record", R"("offers": [{"item": "group:fruit", "price": 1, "name": "a"}])",
       "m.json: /Stall: Stall.offers[0].item: 'group:fruit' stands for several objects"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The text is loaded as "m.json", the name with which each expected message begins.
    ExpectLoadFailure(WithStall(c.fields), "m.json", c.expect);
  }
}

}  // namespace
}  // namespace sp
