/*
 * Exercises the 2D physics layer through overlap and ray queries, trigger and collision callbacks,
 * moving bodies, bad input and the life of the world. Queries are static calls that go to the
 * current PhysicsWorld, so the fixture installs its own world and removes it afterwards. Add
 * creates an object with a collider, Listen attaches a Recorder, and Step advances the world once
 * and returns the callbacks of that step as text. Comparing those lists checks the order of events
 * as well as their presence, so the order in which a test adds and enables things is part of what
 * it asserts.
 */
#include "platform/physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/layers.h"
#include "platform/log.h"
#include "platform/scene.h"

using sp::Vec2;

namespace {

constexpr float kStep = 0.02f;

// Writes every physics callback it receives into a shared journal as "<self> <event> <other>".
class Recorder : public sp::Component {
 public:
  SP_COMPONENT(Recorder)
  std::vector<std::string>* journal = nullptr;
  void OnTriggerEnter2D(sp::Collider2D* c) override { Note("enter", c); }
  void OnTriggerStay2D(sp::Collider2D* c) override { Note("stay", c); }
  void OnTriggerExit2D(sp::Collider2D* c) override { Note("exit", c); }
  void OnCollisionEnter2D(sp::Collider2D* c) override { Note("hit", c); }
  void OnCollisionExit2D(sp::Collider2D* c) override { Note("part", c); }

 private:
  void Note(const char* what, sp::Collider2D* c) {
    // ASSERT only leaves Note, so a null collider is reported and skips the journal line without
    // ending the test.
    ASSERT_NE(c, nullptr);
    journal->push_back(name() + " " + what + " " + c->name());
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  // Must happen before a test adds or queries anything, as the static queries have no other way to
  // reach this world.
  PhysicsTest() { sp::PhysicsWorld::SetCurrent(&world); }
  // Runs before the members are destroyed, so the current-world pointer never names a dead world.
  ~PhysicsTest() override { sp::PhysicsWorld::SetCurrent(nullptr); }

  // The position is a world position even with a parent, and it is set before the collider exists.
  // Shape fields are set by the tests afterwards, so many of them also depend on later edits being
  // picked up.
  template <class C = sp::BoxCollider2D>
  C* Add(const std::string& name, Vec2 pos, int layer = 0, sp::GameObject* parent = nullptr) {
    sp::GameObject* o = scene.CreateObject(name, parent);
    o->layer = layer;
    o->SetPosition(pos);
    return o->AddComponent<C>();
  }

  // Must follow whatever should hear a callback first on the same object; the removal test adds
  // its Remover before calling this.
  Recorder* Listen(sp::GameObject* o) {
    auto* r = o->AddComponent<Recorder>();
    r->journal = &journal;
    return r;
  }

  // Journal lines of this step only.
  std::vector<std::string> Step() {
    journal.clear();
    world.Step(kStep);
    return journal;
  }

  // Keeps the order of the result, so comparisons also check how a query sorts its answers.
  static std::vector<std::string> Names(const std::vector<sp::Collider2D*>& cs) {
    std::vector<std::string> out;
    for (auto* c : cs) out.push_back(c->name());
    return out;
  }
  static std::vector<std::string> Names(const std::vector<sp::RaycastHit2D>& hs) {
    std::vector<std::string> out;
    for (auto& h : hs) out.push_back(h.collider->name());
    return out;
  }

  sp::PhysicsWorld world;
  sp::Scene scene;  // declared after the world, so it is torn down first
  std::vector<std::string> journal;
};

using Strings = std::vector<std::string>;

// ---------------------------------------------------------------------------------------------

TEST(Layers, NamesAndNumbersOfTheProjectLayers) {
  const std::pair<const char*, int> table[] = {{"Default", 0},   {"TransparentFX", 1},      {"Ignore Raycast", 2},
                                               {"Water", 4},     {"UI", 5},                 {"InteractableObject", 8},
                                               {"Ground", 9},    {"Character", 10}};
  for (auto [name, index] : table) {
    EXPECT_EQ(sp::LayerNameToIndex(name), index) << name;
    EXPECT_EQ(sp::LayerIndexToName(index), name) << index;
  }
  // Unnamed slots and indexes outside 0 to 31 alike give an empty name, not an error.
  for (int unnamed : {3, 6, 7, 11, 31, 32, -1}) EXPECT_EQ(sp::LayerIndexToName(unnamed), "") << unnamed;
  EXPECT_EQ(sp::LayerNameToIndex("Nope"), -1);
  EXPECT_EQ(sp::LayerNameToIndex(""), -1);

  EXPECT_EQ(sp::LayerMask({"InteractableObject"}), 1 << 8);
  // Shifts bind tighter than |, so this is 1 + 512 + 1024 = 1537.
  EXPECT_EQ(sp::LayerMask({"Default", "Ground", "Character"}), 1 | 1 << 9 | 1 << 10);
  sp::LogCapture log;
  // An unknown name adds no bit and is logged; the known names still count.
  EXPECT_EQ(sp::LayerMask({"Ground", "Lava"}), 1 << 9);
  EXPECT_TRUE(log.Contains("Lava"));
}

// ---------------------------------------------------------------------------------------------
// Overlap queries

TEST_F(PhysicsTest, OverlapCircleFiltersByLayerAndSkipsDisabledAndInactive) {
  const int interactable = sp::LayerNameToIndex("InteractableObject");
  const int ground = sp::LayerNameToIndex("Ground");
  Add("box", {0, 0});
  Add<sp::CircleCollider2D>("ball", {0.8f, 0}, interactable);
  // Triggers are found by overlap queries just like solid colliders.
  Add("trigger", {-0.8f, 0}, ground)->isTrigger = true;
  Add("far", {5, 0});
  Add("disabled", {0, 0.3f})->SetEnabled(false);
  Add("inactive", {0, -0.3f})->gameObject()->SetActive(false);
  // The child is enabled and active in itself; only its parent's state must keep it out of the
  // results. The parent is switched off after the collider was added, so the collider has to leave
  // the world again.
  sp::GameObject* parent = scene.CreateObject("parent");
  Add("underInactive", {0.1f, 0}, 0, parent);
  parent->SetActive(false);

  const struct {
    int mask;
    Strings want;
  } cases[] = {
      {sp::kAllLayers, {"box", "ball", "trigger"}},
      {sp::LayerMask({"InteractableObject"}), {"ball"}},
      {sp::LayerMask({"Default", "Ground"}), {"box", "trigger"}},
      {sp::LayerMask({"Water"}), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Names(sp::Physics2D::OverlapCircleAll({0, 0}, 1, c.mask)), c.want) << c.mask;

  EXPECT_EQ(sp::Physics2D::OverlapCircle({0, 0}, 1, sp::LayerMask({"Ground"}))->name(), "trigger");
  EXPECT_EQ(sp::Physics2D::OverlapCircle({0, 0}, 1, sp::LayerMask({"Water"})), nullptr);

  // Layers are read at query time.
  sp::Physics2D::OverlapCircle({5, 0}, 0.1f)->gameObject()->layer = interactable;
  // "far" was given its new layer just above, with no step or refresh in between.
  EXPECT_EQ(Names(sp::Physics2D::OverlapCircleAll({0, 0}, 10, sp::LayerMask({"InteractableObject"}))),
            (Strings{"ball", "far"}));
}

TEST_F(PhysicsTest, OverlapOrderIsTheOrderCollidersWereEnabled) {
  auto* a = Add("a", {0, 0});
  Add("b", {0.2f, 0});
  auto* c = Add("c", {-0.2f, 0});
  EXPECT_EQ(Names(sp::Physics2D::OverlapCircleAll({0, 0}, 1)), (Strings{"a", "b", "c"}));

  // Switching a collider off and on moves it to the back. From a, b, c this makes b, c, a; doing
  // the same to c through its object then gives b, a, c.
  a->SetEnabled(false);
  a->SetEnabled(true);
  c->gameObject()->SetActive(false);
  c->gameObject()->SetActive(true);
  EXPECT_EQ(Names(sp::Physics2D::OverlapCircleAll({0, 0}, 1)), (Strings{"b", "a", "c"}));
  EXPECT_EQ(Names(sp::Physics2D::OverlapPointAll({0, 0})), (Strings{"b", "a", "c"}));
}

TEST_F(PhysicsTest, OverlapCircleTestsTheShapeNotItsBoundingBox) {
  // The circles around (0.9, 0.9) are chosen so that even the smaller one, reaching down to x =
  // 0.35, overlaps the box's bounds without touching its corner. Likewise the edge lies exactly
  // 0.5 below (0, -2.5), between the two radii tried.
  Add("box", {0, 0});  // corner at (0.5, 0.5)
  auto* edge = Add<sp::EdgeCollider2D>("edge", {0, -3});
  edge->points = {{-1, 0}, {1, 0}};
  // The box corner is sqrt(0.32) ~ 0.566 from (0.9, 0.9).
  EXPECT_TRUE(sp::Physics2D::OverlapCircleAll({0.9f, 0.9f}, 0.55f).empty());
  EXPECT_EQ(Names(sp::Physics2D::OverlapCircleAll({0.9f, 0.9f}, 0.58f)), (Strings{"box"}));
  EXPECT_TRUE(sp::Physics2D::OverlapCircleAll({0, -2.5f}, 0.49f).empty());
  EXPECT_EQ(Names(sp::Physics2D::OverlapCircleAll({0, -2.5f}, 0.51f)), (Strings{"edge"}));
  // Edges have no inside.
  EXPECT_TRUE(sp::Physics2D::OverlapPointAll({0, -3}).empty());
}

TEST_F(PhysicsTest, QueriesSeeObjectsMovedByCodeAndEditedShapes) {
  auto* box = Add("box", {0, 0});
  sp::GameObject* holder = scene.CreateObject("holder");
  auto* child = Add<sp::CircleCollider2D>("child", {0, 0}, 0, holder);
  // Replaces the world position given to Add, so the child sits at (0, 2) as long as the holder is
  // at the origin.
  child->gameObject()->SetLocalPosition({0, 2});
  ASSERT_EQ(Names(sp::Physics2D::OverlapPointAll({0, 2})), (Strings{"child"}));

  box->gameObject()->SetPosition({10, 0});
  // Only the parent is told to move; the child's collider must end up at (-10, 2).
  holder->SetPosition({-10, 0});  // the child follows its parent
  EXPECT_TRUE(sp::Physics2D::OverlapCircleAll({0, 1}, 1.5f).empty());
  EXPECT_EQ(Names(sp::Physics2D::OverlapPointAll({10.4f, 0.4f})), (Strings{"box"}));
  EXPECT_EQ(Names(sp::Physics2D::OverlapPointAll({-10, 2})), (Strings{"child"}));
  EXPECT_EQ(sp::Physics2D::Raycast({10, 5}, {0, -1}).collider, box);

  // Shape edits: at once with Refresh, at the next step, or when the object moves.
  box->size = {4, 1};
  box->Refresh();
  // The new box spans x from 8 to 12; with the old width of 1 it ended at 10.5.
  EXPECT_EQ(Names(sp::Physics2D::OverlapPointAll({11.9f, 0})), (Strings{"box"}));
  child->radius = 2;
  world.Step(kStep);
  // Radius 2 around (-10, 2) reaches up to y = 4, where the default circle did not.
  EXPECT_EQ(Names(sp::Physics2D::OverlapPointAll({-10, 3.9f})), (Strings{"child"}));
  child->radius = 0.5f;
  holder->SetPosition({-20, 0});
  // After the move the top is at 2.5. Finding anything at 3.9 would mean that the move carried the
  // old radius along.
  EXPECT_TRUE(sp::Physics2D::OverlapPointAll({-20, 3.9f}).empty());
  box->offset = {0, 5};
  EXPECT_TRUE(box->OverlapPoint({11.9f, 5})) << "a collider's own test looks at its fields";
  EXPECT_FALSE(box->OverlapPoint({11.9f, 0}));
  // The world's query also sees the new offset here, although neither Refresh nor Step was called
  // since the edit, only the two OverlapPoint calls above.
  EXPECT_EQ(Names(sp::Physics2D::OverlapPointAll({11.9f, 5})), (Strings{"box"}));
}

TEST_F(PhysicsTest, BoxesFollowScaleAndRotation) {
  // Each row places one point just inside and one just outside the expected outline. In the third
  // row the box becomes 4 x 1 and its offset (2, 0), which a quarter turn makes (0, 2), so it
  // covers y from 0 to 4. In the last row a scale of -2 turns the offset into -1 and the box
  // covers x from -2 to 0.
  const struct {
    Vec2 size, offset;
    sp::Vec3 scale;
    float degrees;
    Vec2 inside, outside;
  } cases[] = {
      {{1, 1}, {0, 0}, {3, 1}, 0, {1.45f, 0}, {1.55f, 0}},
      {{2, 1}, {0, 0}, {1, 1}, 90, {0, 0.95f}, {0.55f, 0}},
      {{2, 1}, {1, 0}, {2, 1}, 90, {0, 3.9f}, {0, -0.1f}},   // the offset is scaled and turned too
      {{2, 2}, {0, 0}, {1, 1}, 45, {1.35f, 0}, {0.8f, 0.8f}},  // a diamond: tip at sqrt(2)
      {{1, 1}, {0.5f, 0}, {-2, 1}, 0, {-1.9f, 0}, {0.1f, 0}},  // mirrored
  };
  for (const auto& c : cases) {
    auto* box = Add("box", {0, 0});
    box->size = c.size;
    box->offset = c.offset;
    box->gameObject()->SetLocalScale(c.scale);
    box->gameObject()->SetRotation(c.degrees);
    EXPECT_EQ(sp::Physics2D::OverlapPoint(c.inside), box) << c.degrees << " " << c.inside.x << "," << c.inside.y;
    EXPECT_EQ(sp::Physics2D::OverlapPoint(c.outside), nullptr) << c.degrees << " " << c.outside.x << "," << c.outside.y;
    EXPECT_TRUE(box->bounds().Contains(c.inside));
    // Removed before the next row, because the outside point must find no collider at all.
    sp::Destroy(box->gameObject());
  }

  // Scale and rotation inherited from a parent.
  sp::GameObject* parent = scene.CreateObject("parent");
  parent->SetLocalScale({2, 2, 1});
  parent->SetRotation(90);
  auto* box = Add("child", {0, 0}, 0, parent);
  box->size = {2, 1};  // 4 x 2 in the world, then turned upright
  EXPECT_EQ(sp::Physics2D::OverlapPoint({0, 1.9f}), box);
  EXPECT_EQ(sp::Physics2D::OverlapPoint({1.1f, 0}), nullptr);
  const sp::Bounds b = box->bounds();
  // The quarter turn swaps the half extents, so the 4 x 2 box is 1 wide and 2 high from its
  // centre.
  EXPECT_NEAR(b.extents.x, 1, 1e-4);
  EXPECT_NEAR(b.extents.y, 2, 1e-4);

  box->SetEnabled(false);
  // A disabled collider reports empty bounds, not its last ones.
  EXPECT_EQ(box->bounds().extents, sp::Vec3{});
}

TEST_F(PhysicsTest, ConcavePolygonsKeepTheirNotches) {
  // A U opening upwards: the notch is x in (1,2), y in (1,3).
  const std::vector<Vec2> u = {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
  // A twelve-cornered convex outline: more corners than one engine polygon holds.
  std::vector<Vec2> round;
  // 0.5236 radians is 30 degrees, so the corners lie on a circle of radius 2. (1.2, 1.2) is 1.70
  // from the centre and inside; (1.5, 1.5) is 2.12 away and outside.
  for (int i = 0; i < 12; ++i) round.push_back({2 * std::cos(i * 0.5236f), 2 * std::sin(i * 0.5236f)});
  // The same U is given in both winding directions, since an outline must mean the same area
  // whichever way its corners run.
  const struct {
    const char* what;
    std::vector<Vec2> points;
    std::vector<Vec2> inside, outside;
  } cases[] = {
      {"U", u, {{0.5f, 2.5f}, {2.5f, 2.5f}, {1.5f, 0.5f}, {0.05f, 0.05f}}, {{1.5f, 2}, {1.5f, 2.9f}, {3.1f, 1}}},
      {"U clockwise", {u.rbegin(), u.rend()}, {{0.5f, 2.5f}, {1.5f, 0.5f}}, {{1.5f, 2}}},
      {"twelve", round, {{0, 0}, {1.9f, 0}, {0, -1.9f}, {1.2f, 1.2f}}, {{2.1f, 0}, {1.5f, 1.5f}}},
  };
  for (const auto& c : cases) {
    auto* poly = Add<sp::PolygonCollider2D>(c.what, {0, 0});
    poly->points = c.points;
    for (Vec2 p : c.inside) EXPECT_EQ(sp::Physics2D::OverlapPoint(p), poly) << c.what << " " << p.x << "," << p.y;
    for (Vec2 p : c.outside) EXPECT_EQ(sp::Physics2D::OverlapPoint(p), nullptr) << c.what << " " << p.x << "," << p.y;
    sp::Destroy(poly->gameObject());
  }

  auto* poly = Add<sp::PolygonCollider2D>("U", {0, 0});
  poly->points = u;
  // Straight down into the notch, the first hit is its floor, not the arms' tops.
  sp::RaycastHit2D hit = sp::Physics2D::Raycast({1.5f, 5}, {0, -1});
  ASSERT_TRUE(hit);
  // From y = 5 the notch floor at y = 1 is 4 away; the ray over the left arm meets its top at y =
  // 3 after 2.
  EXPECT_NEAR(hit.distance, 4, 1e-4);
  EXPECT_NEAR(hit.normal.y, 1, 1e-4);
  EXPECT_NEAR(sp::Physics2D::Raycast({0.5f, 5}, {0, -1}).distance, 2, 1e-4);
  // At (1.5, 2) both arms are 0.5 away and the floor 1, so radius 0.45 fits into the notch and
  // 0.55 touches. A convex hull would fail the first check.
  EXPECT_TRUE(sp::Physics2D::OverlapCircleAll({1.5f, 2}, 0.45f).empty());
  EXPECT_EQ(sp::Physics2D::OverlapCircle({1.5f, 2}, 0.55f), poly);
}

// ---------------------------------------------------------------------------------------------
// Ray casts

TEST_F(PhysicsTest, RaycastAllReturnsEveryHitInDistanceOrder) {
  Add("start", {0, 10});  // contains the origin
  Add("shelf", {0, 6});
  Add<sp::CircleCollider2D>("ball", {0.3f, 3});
  // Added after the ball but nearer to the origin, so the result cannot be in the order of
  // creation.
  Add("area", {0, 4.5f})->isTrigger = true;
  Add("interactable", {0, 2}, sp::LayerNameToIndex("InteractableObject"));
  auto* floor = Add<sp::EdgeCollider2D>("floor", {0, 0});
  floor->points = {{-5, 0}, {5, 0}};
  Add("basement", {0, -5000});
  Add("aside", {3, 0});

  // The direction has length 2, yet the distances below are in world units; only its heading
  // counts.
  std::vector<sp::RaycastHit2D> hits = sp::Physics2D::RaycastAll({0, 10}, {0, -2});
  ASSERT_EQ(Names(hits), (Strings{"start", "shelf", "area", "ball", "interactable", "floor", "basement"}));
  // Each distance is 10 minus the height of the surface met. The ray passes the ball 0.3 beside
  // its centre, so it meets it sqrt(0.25 - 0.09) = 0.4 above the centre, at y = 3.4, after 6.6.
  const float want[] = {0, 3.5f, 5, 10 - (3 + std::sqrt(0.25f - 0.09f)), 7.5f, 10, 5009.5f};
  for (size_t i = 0; i < hits.size(); ++i) {
    EXPECT_NEAR(hits[i].distance, want[i], 1e-3) << hits[i].collider->name();
    EXPECT_NEAR(hits[i].point.y, 10 - want[i], 1e-3) << hits[i].collider->name();
    // Without a maximum length the fraction stays 0 for each hit, so only distance is of use
    // there.
    EXPECT_EQ(hits[i].fraction, 0) << "an unbounded ray has no length to be a fraction of";
  }
  EXPECT_EQ(hits[0].point, (Vec2{0, 10}));
  // The ray starts inside "start", so there is no surface to take a normal from; the hit has
  // distance 0 and a normal opposite to the ray.
  EXPECT_NEAR(hits[0].normal.y, 1, 1e-6) << "an inside hit faces back along the ray";
  EXPECT_NEAR(hits[1].normal.y, 1, 1e-4);

  // The mask removes "interactable", which at 7.5 is within reach, while the length of 8 removes
  // the floor at 10 and the basement.
  hits = sp::Physics2D::RaycastAll({0, 10}, {0, -1}, 8, ~sp::LayerMask({"InteractableObject"}));
  ASSERT_EQ(Names(hits), (Strings{"start", "shelf", "area", "ball"}));
  EXPECT_FLOAT_EQ(hits[1].fraction, 3.5f / 8);

  EXPECT_EQ(sp::Physics2D::Raycast({0, 10}, {0, -1}).collider->name(), "start");
  // The top of "start" is at 10.5, half a unit below the origin and just beyond the length of 0.4.
  EXPECT_EQ(sp::Physics2D::Raycast({0, 11}, {0, -1}, 0.4f).collider, nullptr);
  // Casting upwards from below everything reverses the order, and an infinite length is accepted
  // as input.
  EXPECT_EQ(Names(sp::Physics2D::RaycastAll({0, -6000}, {0, 1}, INFINITY, sp::LayerMask({"Default"}))),
            (Strings{"basement", "floor", "ball", "area", "shelf", "start"}));
}

// ---------------------------------------------------------------------------------------------
// Triggers, collisions and bodies

TEST_F(PhysicsTest, KinematicBodyEntersStaysAndLeavesAStaticTrigger) {
  // The zone covers x from -1 to 1. The hand's left edge is always at the mover's x and its right
  // edge one unit further, so the mover's position alone decides whether they touch.
  auto* zone = Add("zone", {0, 0});
  zone->size = {2, 2};
  zone->isTrigger = true;
  Listen(zone->gameObject());
  sp::GameObject* mover = scene.CreateObject("mover");
  mover->SetPosition({5, 0});
  auto* body = mover->AddComponent<sp::Rigidbody2D>();
  body->bodyType = sp::RigidbodyType2D::Kinematic;
  Listen(mover);
  auto* hand = Add("hand", {0, 0}, 0, mover);  // a child: callbacks reach its object and the body's
  hand->gameObject()->SetLocalPosition({0.5f, 0});
  Listen(hand->gameObject());
  // The hand overlaps this collider as well while the mover is at 0.2. Neither is a trigger and
  // neither side is dynamic, and the journal expects no line for that pair.
  auto* plain = Add("plain", {0.2f, 0});  // no body on either side of zone/plain: never reported
  Listen(plain->gameObject());

  EXPECT_EQ(Step(), Strings{});
  mover->SetPosition({1.2f, 0});  // the hand spans x 1.2..2.2, just clear of the zone's edge at 1
  EXPECT_EQ(Step(), Strings{});
  mover->SetPosition({0.2f, 0});
  // The zone is told first, then the hand's object, then the object carrying the body. The mover
  // has no collider of its own and hears of it only through the body.
  EXPECT_EQ(Step(), (Strings{"zone enter hand", "hand enter zone", "mover enter zone"}));
  EXPECT_EQ(Step(), (Strings{"zone stay hand", "hand stay zone", "mover stay zone"}));
  std::vector<Strings> steps;
  // At 1.5 the hand is clear of the zone, which gives the exits. The jump to 9 must still arrive
  // in a single step and cause no further callbacks.
  for (float x : {1.5f, 9.0f}) {  // a sweep, then a jump longer than one step may travel
    body->MovePosition({x, 0});
    steps.push_back(Step());
    EXPECT_NEAR(mover->position().x, x, 1e-4) << "MovePosition arrives in one step";
    // Whatever speed the move needed must not remain afterwards, or the body would drift on.
    EXPECT_EQ(body->velocity(), (Vec2{0, 0}));
  }
  EXPECT_EQ(steps, (std::vector<Strings>{{"zone exit hand", "hand exit zone", "mover exit zone"}, {}}));

  // Taken out while inside: the partner hears the exit at the next step.
  mover->SetPosition({0, 0});
  // Enters the zone again; these callbacks are not checked, they only set up the overlap that the
  // next lines break.
  Step();
  hand->SetEnabled(false);  // its object stays active, so the object still hears the exit
  // Disabling fires nothing by itself. The exits come from Step, in the same order as the enters.
  EXPECT_EQ(Step(), (Strings{"zone exit hand", "hand exit zone", "mover exit zone"}));
  hand->SetEnabled(true);
  EXPECT_EQ(Step(), (Strings{"zone enter hand", "hand enter zone", "mover enter zone"}));
  body->SetEnabled(false);  // the hand becomes a plain static collider: no body on either side
  // Without its body the mover is no longer part of the pair, so its own exit line is missing
  // here.
  EXPECT_EQ(Step(), (Strings{"zone exit hand", "hand exit zone"}));
}

TEST_F(PhysicsTest, DynamicBodyFallsOntoAnEdgeAndItsObjectFollows) {
  auto* floor = Add<sp::EdgeCollider2D>("floor", {0, 0});
  // The middle point lies under the crate, which covers x from -0.2 to 0.8. It therefore rests on
  // both segments, and still only one hit per side may be reported.
  floor->points = {{-5, 0}, {0, 0}, {5, 0}};
  Listen(floor->gameObject());
  auto* crate = Add("crate", {0.3f, 3});
  auto* body = crate->gameObject()->AddComponent<sp::Rigidbody2D>();
  // Keeps the crate upright, so its resting height is exactly half its size above the floor.
  body->freezeRotation = true;
  Listen(crate->gameObject());

  Step();
  EXPECT_LT(crate->gameObject()->position().y, 3);
  EXPECT_LT(body->velocity().y, 0);
  std::vector<std::string> all;
  // Three seconds of steps, collected in one list: a crate that bounced off or lost contact for a
  // moment would add further lines.
  for (int i = 0; i < 150; ++i)
    for (auto& line : Step()) all.push_back(line);
  EXPECT_EQ(all, (Strings{"floor hit crate", "crate hit floor"}));
  EXPECT_NEAR(crate->gameObject()->position().y, 0.5f, 0.03f);
  EXPECT_NEAR(crate->gameObject()->position().x, 0.3f, 1e-3);
  // The body and its object must agree after a step, since other code reads either one.
  EXPECT_NEAR(body->position().y, crate->gameObject()->position().y, 1e-6);
  EXPECT_EQ(sp::Physics2D::OverlapPoint({0.3f, 0.5f}), crate);

  // Asleep on the floor by now; moving the floor away by code must wake it.
  floor->gameObject()->SetPosition({0, -1});
  // The floor is gone from under the crate, so the contact ends in this step, before the crate has
  // fallen to the new height.
  EXPECT_EQ(Step(), (Strings{"floor part crate", "crate part floor"}));
  // 0.8 seconds, enough to drop one unit and settle at half a unit above the floor's new height of
  // -1.
  for (int i = 0; i < 40; ++i) Step();
  EXPECT_NEAR(crate->gameObject()->position().y, -0.5f, 0.03f);

  // Lifted by code and thrown sideways: it flies on from the new place.
  crate->gameObject()->SetPosition({-2, 2});
  body->SetVelocity({1, 0});
  // Moving the object by code breaks the contact, and the next step reports it like any other
  // parting.
  EXPECT_EQ(Step(), (Strings{"floor part crate", "crate part floor"}));
  // One step at speed 1 moves it about 0.02 to the right, starting from the place set by code and
  // not from the old one.
  EXPECT_GT(crate->gameObject()->position().x, -2);
  EXPECT_LT(crate->gameObject()->position().y, 2);

  // Without gravity an impulse sets it moving at impulse / mass.
  body->gravityScale = 0;
  body->mass = 2;
  crate->gameObject()->SetPosition({0, 10});
  body->SetVelocity({0, 0});
  Step();
  body->AddForce({4, 0}, sp::ForceMode2D::Impulse);
  // An impulse acts at once, before the next step: 4 / 2 = 2.
  EXPECT_NEAR(body->velocity().x, 2, 1e-4);
  Step();
  EXPECT_NEAR(crate->gameObject()->position().y, 10, 1e-4);
}

// A trigger that removes things from inside its own callback.
class Remover : public sp::Component {
 public:
  SP_COMPONENT(Remover)
  enum class What { Self, Other, DeactivateOther } what = What::Self;
  // Shows that the callback ran exactly once, even when it removed one of the two objects.
  int calls = 0;
  // Destroys or deactivates while the world is still handing out callbacks for this very pair, so
  // the dispatch may not assume that either side survives a call.
  void OnTriggerEnter2D(sp::Collider2D* other) override {
    ++calls;
    switch (what) {
      case What::Self: sp::Destroy(gameObject()); break;
      case What::Other: sp::Destroy(other->gameObject()); break;
      case What::DeactivateOther: other->gameObject()->SetActive(false); break;
    }
  }
};

TEST_F(PhysicsTest, CallbacksMayDestroyOrDeactivateEitherSide) {
  // Runs the same scene once for each kind of removal. Zone and ball overlap from the start, so
  // the first step delivers the enter.
  for (auto what : {Remover::What::Self, Remover::What::Other, Remover::What::DeactivateOther}) {
    auto* zone = Add("zone", {0, 0});
    zone->isTrigger = true;
    auto* remover = zone->gameObject()->AddComponent<Remover>();
    remover->what = what;
    Listen(zone->gameObject());  // after the remover, on the same object
    auto* ball = Add<sp::CircleCollider2D>("ball", {0, 0});
    ball->gameObject()->AddComponent<sp::Rigidbody2D>()->bodyType = sp::RigidbodyType2D::Kinematic;
    Listen(ball->gameObject());
    // These references test false once their object has been destroyed, which lets the cleanup
    // below remove only what is left.
    sp::Ref<sp::GameObject> zoneObj = zone->gameObject(), ballObj = ball->gameObject();

    const Strings lines = Step();
    // Read before CollectGarbage runs, because in the Self case the remover's own object has
    // already been destroyed.
    EXPECT_EQ(remover->calls, 1);
    // The listener after the remover hears the enter only while both sides are still there.
    EXPECT_EQ(lines, Strings{}) << static_cast<int>(what);
    // An exit reaches a survivor only while its partner still exists, and never an inactive object.
    const Strings exits = what == Remover::What::DeactivateOther ? Strings{"zone exit ball"} : Strings{};
    // Only deactivation leaves the partner in existence, so only then does the zone hear an exit.
    // The ball hears none, being inactive.
    EXPECT_EQ(Step(), exits) << static_cast<int>(what);
    // In each of the three cases exactly one of the two colliders is left for queries.
    EXPECT_EQ(sp::Physics2D::OverlapCircleAll({0, 0}, 1).size(), 1u);
    if (zoneObj) sp::Destroy(zoneObj.get());
    if (ballObj) sp::Destroy(ballObj.get());
    // Finishes the removal, and the step after it lets the world settle, so the next round starts
    // with an empty scene.
    scene.CollectGarbage();
    Step();
  }
}

// ---------------------------------------------------------------------------------------------
// Bad input

TEST_F(PhysicsTest, UnusableShapesAreLoggedAndLeftOut) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Must exist before the first bad shape is made, so that no message is missed whenever it is
  // written.
  sp::LogCapture log;
  Add("flatBox", {0, 0})->size = {1, 0};
  Add("nanBox", {0, 0})->size = {nan, 1};
  Add<sp::CircleCollider2D>("noRadius", {0, 0})->radius = 0;
  Add<sp::PolygonCollider2D>("twoPoints", {0, 0})->points = {{0, 0}, {1, 1}};
  // Four corners are enough in number, but they lie on one line and enclose nothing.
  Add<sp::PolygonCollider2D>("straight", {0, 0})->points = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
  Add<sp::PolygonCollider2D>("nanPoint", {0, 0})->points = {{0, 0}, {1, nan}, {1, 1}};
  Add<sp::EdgeCollider2D>("onePoint", {0, 0})->points = {{0, 0}};
  Add("nanPlace", {nan, 0});
  Add("squashed", {0, 0})->gameObject()->SetLocalScale({1, 0, 1});
  auto* fast = Add("fast", {0, 0});
  fast->gameObject()->AddComponent<sp::Rigidbody2D>();
  // A dynamic body with an unusable rotation, so the bad value arrives through the body and not
  // only through the shape.
  fast->gameObject()->SetRotation(nan);

  const char* names[] = {"flatBox",  "nanBox",   "noRadius", "twoPoints", "straight",
                         "nanPoint", "onePoint", "nanPlace", "squashed",  "fast"};
  world.Step(kStep);
  std::vector<int> counts;
  // Messages name the object by its quoted path, and searching with the quotes and slash keeps one
  // name from matching inside another.
  for (const char* name : names) counts.push_back(log.Count("'/" + std::string(name) + "'"));
  // The bad shapes stay bad for three more steps, and the counts compared below must not grow.
  for (int i = 0; i < 3; ++i) world.Step(kStep);
  EXPECT_TRUE(sp::Physics2D::OverlapCircleAll({0, 0}, 5).empty());
  for (size_t i = 0; i < counts.size(); ++i) {
    EXPECT_GE(counts[i], 1) << names[i];
    EXPECT_EQ(log.Count("'/" + std::string(names[i]) + "'"), counts[i]) << names[i] << ": told once, not every step";
  }

  // Fixing the fields brings them back.
  auto* flat = scene.FindByName("flatBox")->GetComponent<sp::BoxCollider2D>();
  // Corrects a field in one case and a position in the other; both colliders must come back by
  // themselves at the next step, while the remaining shapes stay out.
  flat->size = {1, 1};
  scene.FindByName("nanPlace")->SetPosition({0, 0});
  world.Step(kStep);
  EXPECT_EQ(Names(sp::Physics2D::OverlapCircleAll({0, 0}, 5)), (Strings{"flatBox", "nanPlace"}));

  // A self-crossing outline still covers its loops.
  auto* bow = Add<sp::PolygonCollider2D>("bow", {10, 0});
  bow->points = {{0, 0}, {4, 4}, {4, 0}, {0, 1}};  // two unequal loops crossing at (0.8, 0.8)
  // In the outline's own coordinates this is (3.5, 1.5), inside the larger loop with corners (0.8,
  // 0.8), (4, 4) and (4, 0).
  EXPECT_EQ(sp::Physics2D::OverlapPoint({13.5f, 1.5f}), bow);
}

TEST_F(PhysicsTest, RandomOutlinesNeverBreakTheWorld) {
  // A setting shared by the whole process, so it is switched back on at the end. The checks before
  // that use EXPECT, which does not leave the test early.
  sp::SetLogEcho(false);
  sp::LogCapture log;
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> coord(-1, 1);
  // Includes 0, 1 and 2 corners on purpose, so outlines that cannot form an area come up as well.
  std::uniform_int_distribution<int> count(0, 14);
  auto* poly = Add<sp::PolygonCollider2D>("poly", {0, 0});
  auto* body = Add<sp::CircleCollider2D>("ball", {0, 0.5f});
  body->gameObject()->AddComponent<sp::Rigidbody2D>();
  int found = 0;
  for (int i = 0; i < 400; ++i) {
    poly->points.resize(static_cast<size_t>(count(rng)));
    for (Vec2& p : poly->points) p = {coord(rng), coord(rng)};
    if (i % 7 == 0 && poly->points.size() > 2) poly->points[2] = poly->points[1];  // a repeated corner
    // Puts the falling ball back each round, so it keeps meeting the new outline.
    body->gameObject()->SetPosition({0, 0.5f});
    world.Step(kStep);
    for (auto* c : sp::Physics2D::OverlapCircleAll({0, 0}, 2)) found += c == poly;
    // The hits are ignored; the cast only has to get through whatever shape the outline became.
    sp::Physics2D::RaycastAll({0, 3}, {0, -1});
  }
  // About 3 in 15 outlines, some 80 of 400, have fewer than three corners and cannot be found.
  // That leaves around 320, so the bound allows for few other losses.
  EXPECT_GT(found, 300) << "most random outlines enclose something";
  EXPECT_TRUE(log.Contains("crosses itself")) << "the fallback for outlines without a clean ear ran";
  sp::SetLogEcho(true);
}

TEST_F(PhysicsTest, UnusableQueriesAndStepsAreLoggedAndAnswerNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Add("box", {0, 0});
  sp::LogCapture log;
  EXPECT_TRUE(sp::Physics2D::OverlapCircleAll({nan, 0}, 1).empty());
  EXPECT_TRUE(sp::Physics2D::OverlapCircleAll({0, 0}, -1).empty());
  EXPECT_TRUE(sp::Physics2D::OverlapPointAll({0, nan}).empty());
  EXPECT_TRUE(sp::Physics2D::RaycastAll({0, 5}, {0, 0}).empty());
  EXPECT_TRUE(sp::Physics2D::RaycastAll({0, 5}, {0, -1}, nan).empty());
  EXPECT_TRUE(sp::Physics2D::RaycastAll({0, 5}, {nan, -1}).empty());
  world.Step(nan);
  world.Step(-1);
  // Six queries and two steps were refused, with exactly one line each.
  EXPECT_EQ(log.lines().size(), 8u);
  EXPECT_EQ(sp::Physics2D::OverlapCircleAll({0, 0}, 0).size(), 1u) << "a zero radius is a point test";
}

// ---------------------------------------------------------------------------------------------
// Worlds

TEST(PhysicsWorldLife, CollidersEnabledWithoutAWorldJoinTheNextOne) {
  sp::PhysicsWorld::SetCurrent(nullptr);
  // Declared before the worlds, so the scene outlives both of them, the reverse of the fixture's
  // order. The collider must cope with its world vanishing first.
  sp::Scene scene;
  sp::GameObject* early = scene.CreateObject("early");
  early->AddComponent<sp::CircleCollider2D>();
  // Without gravity the body stays at the origin through the step, so the later query at (0, 0)
  // can still find it.
  early->AddComponent<sp::Rigidbody2D>()->gravityScale = 0;
  {
    sp::PhysicsWorld world;
    sp::PhysicsWorld::SetCurrent(&world);
    EXPECT_EQ(sp::Physics2D::OverlapPoint({0, 0})->name(), "early");
    world.Step(kStep);
  }
  // The world ended while it was still current; its destruction has to clear the pointer, as
  // nothing here does.
  EXPECT_EQ(sp::PhysicsWorld::Current(), nullptr);
  EXPECT_TRUE(sp::Physics2D::OverlapPointAll({0, 0}).empty());
  sp::PhysicsWorld next;
  sp::PhysicsWorld::SetCurrent(&next);
  // The same collider, unchanged since the first world, joins the second without being enabled
  // again.
  EXPECT_EQ(sp::Physics2D::OverlapPoint({0, 0})->name(), "early");
  // Cleared by hand so that later tests start without a current world.
  sp::PhysicsWorld::SetCurrent(nullptr);
}

}  // namespace
