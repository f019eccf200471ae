/*
 * Mirrors the engine's colliders and rigid bodies in a Box2D world and carries the results back.
 * An enabled component gets a proxy in the current world, or waits in a list until SetCurrent
 * adopts it. Before a step or a query, a sync copies changed transforms and settings into Box2D
 * and rebuilds fixtures whose shape, relative pose or body changed. A step then simulates, writes
 * poses back to the objects, and compares the touching pairs with those of the step before to
 * choose callbacks. Overlap queries answer in joining order, rays by distance first.
 */
#include "platform/physics.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <numeric>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "platform/fields.h"
#include "platform/log.h"
#include "platform/polygon.h"

namespace sp {

namespace {

// An unbounded ray stops here. Rooms span a few dozen units, and hit distances stay exact to well
// under a millimetre at this length.
constexpr float kRayReach = 1.0e6f;
// Box2D merges points closer than half a slop and asserts on the remains; staying clear of its
// limits keeps bad outlines from ever reaching those asserts.
constexpr float kWeld = 2.0f * b2_linearSlop;
// Hull points are already at least kWeld apart when this is tested, so it catches long slivers
// rather than small compact shapes.
constexpr float kMinPieceArea = 1.0e-6f;
constexpr float kMinRadius = 1.0e-5f;
constexpr float kPoseTolerance = 1.0e-5f;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr float kDefaultFriction = 0.4f;
constexpr const char* kBadBodyPose =
    "has a position or rotation that is not a finite number; it is left out of the world";

// Shared by all worlds and read at the start of each step, so a change takes effect with the next
// one.
Vec2 g_gravity{0, -9.81f};
// Not owned. The destructor of the world it points to clears it.
PhysicsWorld* g_current = nullptr;
uint64_t g_nextSerial = 1;
// Joining order, which sorts query answers. A collider that is disabled and enabled again draws a
// new number and moves to the end, unlike its serial, which it keeps for life.
uint64_t g_nextOrder = 1;

struct WaitingCollider {
  Collider2D* collider;
  uint64_t order;
};
// Heap-held and never freed: components destroyed during static destruction at exit still find them.
std::vector<WaitingCollider>& WaitingColliders() {
  static auto* v = new std::vector<WaitingCollider>;
  return *v;
}
std::vector<Rigidbody2D*>& WaitingBodies() {
  static auto* v = new std::vector<Rigidbody2D*>;
  return *v;
}

b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }
bool Finite(float f) { return std::isfinite(f); }
bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

bool InMask(int layer, int mask) {
  // The range test must come before the shift, since shifting by a negative or too large count is
  // undefined. Mask 5, binary 101, accepts layers 0 and 2.
  return layer >= 0 && layer < kLayerCount && ((static_cast<uint32_t>(mask) >> layer) & 1u) != 0;
}

// Bitwise, so a NaN field compares equal to itself and does not force a rebuild on every sync.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
// Zero and minus zero count as different here, which costs a needless rebuild at worst.
bool SameBits(Vec2 a, Vec2 b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y); }
bool SameBits(const std::vector<Vec2>& a, const std::vector<Vec2>& b) {
  // Comparing raw memory relies on Vec2 being just its two floats, without padding. The empty case
  // is settled first, as data() may then be null.
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec2)) == 0);
}

std::string Num(float f) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
  return buf;
}

// Position, turn (radians) and scale: how a shape's local points land in some frame.
struct Pose {
  Vec2 pos;
  float angle = 0;
  Vec2 scale{1, 1};
};

bool Finite(const Pose& p) { return Finite(p.pos) && Finite(p.angle) && Finite(p.scale); }

// Scale comes first, then the turn, then the shift. With scale (2, 1), a quarter turn and position
// (5, 0), local (1, 0) becomes (2, 0), then (0, 2), and lands at (5, 2).
Vec2 Apply(const Pose& p, Vec2 local) {
  const float c = std::cos(p.angle), s = std::sin(p.angle);
  const Vec2 v{local.x * p.scale.x, local.y * p.scale.y};
  return {p.pos.x + c * v.x - s * v.y, p.pos.y + s * v.x + c * v.y};
}

Pose WorldPose(const GameObject* o) {
  return {o->position().xy(), o->rotation() * kDeg2Rad, o->lossyScale().xy()};
}

// The pose of `child` seen from a body standing at `body` (whose scale the body does not carry).
Pose Relative(const Pose& body, const Pose& child) {
  const float c = std::cos(body.angle), s = std::sin(body.angle);
  const Vec2 d = child.pos - body.pos;
  // Turning the offset by minus the body's angle undoes the body's turn. For a body at (1, 0)
  // turned 90 degrees and a child at (1, 2), the offset (0, 2) becomes (2, 0) in the body's frame.
  return {{c * d.x + s * d.y, -s * d.x + c * d.y}, child.angle - body.angle, child.scale};
}

// The allowance grows with the values: about 0.00001 around zero and 0.002 around 100, to absorb
// float rounding. A NaN is never near anything, itself included.
bool Near(float a, float b) { return std::fabs(a - b) <= kPoseTolerance * (1.0f + std::fabs(a) + std::fabs(b)); }
bool Near(const Pose& a, const Pose& b) {
  return Near(a.pos.x, b.pos.x) && Near(a.pos.y, b.pos.y) && Near(a.angle, b.angle) && Near(a.scale.x, b.scale.x) &&
         Near(a.scale.y, b.scale.y);
}

using polygon::Piece;
using polygon::SignedArea;

// The convex hull of points already in their body's frame, welded well clear of Box2D's own limits;
// empty when what is left has no area to speak of.
std::vector<b2Vec2> SafeHull(const std::vector<Vec2>& in) {
  std::vector<Vec2> pts;
  for (const Vec2& v : in) {
    // One bad point discards the whole hull; a NaN would also break the ordering that the sort
    // below depends on.
    if (!Finite(v)) return {};
    bool unique = true;
    for (const Vec2& w : pts)
      if ((v - w).Length() < kWeld) { unique = false; break; }
    if (unique) pts.push_back(v);
  }
  if (pts.size() < 3) return {};
  // Builds the hull as a monotone chain: with points sorted by x and then y, one pass to the right
  // makes the lower side and one pass back makes the upper side, giving counter-clockwise order.
  std::sort(pts.begin(), pts.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  // The first pass pushes n points and the second n - 1, so twice the count leaves room for both
  // even if nothing is popped.
  std::vector<Vec2> hull(2 * pts.size());
  size_t k = 0;
  auto turnsLeft = [](Vec2 o, Vec2 a, Vec2 b) {
    const Vec2 e1 = a - o, e2 = b - o;
    // Dividing the cross product by both lengths would give the sine of the angle, so this limit
    // drops nearly straight corners whatever the size of the shape.
    return Cross(e1, e2) > 1.0e-5f * e1.Length() * e2.Length();
  };
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && !turnsLeft(hull[k - 2], hull[k - 1], pts[i])) --k;
    hull[k++] = pts[i];
  }
  // The limit t keeps the second pass from popping points of the finished lower side.
  for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && !turnsLeft(hull[k - 2], hull[k - 1], pts[i - 1])) --k;
    hull[k++] = pts[i - 1];
  }
  // The second pass ends on the starting point again, so the last entry is dropped. A unit square
  // leaves k at 5 and keeps 4 corners.
  hull.resize(k - 1);
  // Too many corners give an empty result, not a trimmed shape; the caller treats both this and
  // too few as unusable.
  if (hull.size() < 3 || hull.size() > static_cast<size_t>(b2_maxPolygonVertices)) return {};
  if (SignedArea(hull) < kMinPieceArea) return {};
  std::vector<b2Vec2> out;
  for (const Vec2& v : hull) out.push_back(ToB2(v));
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

struct BodyProxy {
  PhysicsWorldImpl* world = nullptr;
  Rigidbody2D* rb = nullptr;
  b2Body* body = nullptr;
  size_t index = 0;
  // The object's transform version last taken over. A different one means that something other
  // than the write-back moved the object.
  uint32_t seenVersion = 0;
  // While false, the Box2D body exists but stays disabled, so that the proxy can recover once the
  // pose is finite again.
  bool poseOk = true;
  // Not owned. Each collider listed here has its rb pointing back to this proxy, and both ends
  // must change together.
  std::vector<ColliderProxy*> attached;
  // Starts true so that the first sync replaces the mass Box2D worked out from density.
  bool massDirty = true;
  // The mass field as it was read, even when a fallback was used in its place, so that a bad value
  // is not handled again on each sync.
  float appliedMass = -1;
  // The pose the object and the body last agreed on; the write-back skips bodies that kept it.
  b2Vec2 agreedPos{0, 0};
  float agreedAngle = 0;
  // Set by MovePosition and used up by the next step, whether or not the body could move.
  bool hasTarget = false;
  Vec2 target;
  // Marks a kinematic body whose own velocity was swapped for the one that carries it to its
  // target during a step.
  bool restoreVelocity = false;
  b2Vec2 savedVelocity{0, 0};
  std::string problem;
  std::string massProblem;
};

// Its address must stay fixed while it lives: fixtures hold it as user data and the game object
// holds it as an observer. That is why the world keeps it behind a unique_ptr.
struct ColliderProxy final : TransformObserver {
  void OnTransformChanged() override;
  PhysicsWorldImpl* world = nullptr;
  Collider2D* col = nullptr;
  uint64_t order = 0;
  // Its place in both the colliders list and the hot list, which must stay equal.
  size_t index = 0;
  b2Body* ownBody = nullptr;  // a static body of its own when no rigid body carries it
  BodyProxy* rb = nullptr;
  std::vector<b2Fixture*> fixtures;
  // The fixtures no longer match the fields or the pose and must be made again.
  bool dirtyShape = true;
  // The carrying rigid body may have changed and must be looked up again; the shape is rebuilt
  // only if it really did.
  bool dirtyAttach = true;
  // The fields as last built, to notice edits made by code.
  bool builtTrigger = false;
  Vec2 builtOffset;
  Vec2 builtSize;
  float builtRadius = 0;
  std::vector<Vec2> builtPoints;
  bool piecesValid = false;
  std::vector<Vec2> piecesFrom;  // the outline `pieces` were cut from
  std::vector<Piece> pieces;
  std::string piecesProblem;
  // The shape's pose in its body's frame at the last build. Scale is part of it, because it is
  // baked into the fixture points.
  Pose builtPose;
  std::string problem;
  // Query scratch: a stamp per query to take each collider once, and its slot in the answer.
  uint32_t stamp = 0;
  size_t slot = 0;
  // Its place in the world's list of colliders to look at, while it is on that list.
  bool queued = false;
  size_t queueSlot = 0;
};

struct PairKey {
  uint64_t a, b;
  auto operator<=>(const PairKey&) const = default;
};
// Held as Refs because a pair outlives the step that found it, and either collider may be
// destroyed before its exit is due.
struct Pair {
  Ref<Collider2D> a, b;
};
enum class CallbackKind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionExit };

// Owns the Box2D world and the proxies but not the components, which point back through proxy_.
// That pointer must be cleared whenever a proxy goes away.
struct PhysicsWorldImpl {
  PhysicsWorldImpl() : world(ToB2(g_gravity)) {}

  b2World world;
  std::vector<std::unique_ptr<ColliderProxy>> colliders;
  // What a sync reads for every collider, kept together and in step with `colliders`.
  struct Hot {
    GameObject* obj;
    ColliderProxy* proxy;
    uint32_t seenVersion;  // object versions start at 1, so the first sync always looks
  };
  std::vector<Hot> hot;
  // The colliders that moved or were nudged since they were last synced; holes are nulls. A query
  // syncs only these, so a still room costs nothing before the query itself.
  std::vector<ColliderProxy*> queue;
  std::vector<std::unique_ptr<BodyProxy>> bodies;
  // The pairs found by the last step. CollectEvents compares the new ones with them to tell enter,
  // stay and exit apart.
  std::map<PairKey, Pair> triggers;
  std::map<PairKey, Pair> collisions;
  // Raised for each query pass. A proxy carrying the current value has already been taken, so no
  // set of seen colliders has to be built.
  uint32_t stamp = 0;
  bool stepping = false;

  static ColliderProxy* ProxyOf(const b2Fixture* f) {
    // AddFixture, the one place that creates fixtures, always sets this pointer.
    return reinterpret_cast<ColliderProxy*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
  }
  static PhysicsWorldImpl* Of(PhysicsWorld* w) { return w ? w->impl_.get() : nullptr; }

  // ------------------------------------------------------------------- membership
  static void Enlist(Collider2D* c) {
    const uint64_t order = g_nextOrder++;
    if (auto* w = Of(g_current)) w->AddCollider(c, order);
    else WaitingColliders().push_back({c, order});
  }
  static void Delist(Collider2D* c) {
    // The proxy's own world is used, as it need not be the current one. Both places are tried and
    // finding nothing is fine, so disabling and then destroying a component may call this twice.
    if (c->proxy_) c->proxy_->world->RemoveCollider(c->proxy_);
    std::erase_if(WaitingColliders(), [c](const WaitingCollider& w) { return w.collider == c; });
  }
  static void Enlist(Rigidbody2D* rb) {
    if (auto* w = Of(g_current)) w->AddBody(rb);
    else WaitingBodies().push_back(rb);
  }
  static void Delist(Rigidbody2D* rb) {
    if (rb->proxy_) rb->proxy_->world->RemoveBody(rb->proxy_);
    std::erase(WaitingBodies(), rb);
  }

  void Adopt() {
    auto bodiesWaiting = std::move(WaitingBodies());
    // A moved-from vector has no promised contents, so it is cleared explicitly before anything
    // new can wait in it.
    WaitingBodies().clear();
    for (auto* rb : bodiesWaiting) AddBody(rb);
    auto collidersWaiting = std::move(WaitingColliders());
    WaitingColliders().clear();
    // The number drawn on enabling is kept, so waiting for a world does not change a collider's
    // place in query answers.
    for (auto& w : collidersWaiting) AddCollider(w.collider, w.order);
  }

  // Hands the components back to the waiting lists before the world dies. They join a world again
  // only at the next SetCurrent, and bodies take their velocities along.
  void Release() {
    for (auto& b : bodies) {
      b->rb->velocity_ = FromB2(b->body->GetLinearVelocity());
      b->rb->angularVelocity_ = b->body->GetAngularVelocity() / kDeg2Rad;
      b->rb->proxy_ = nullptr;
      WaitingBodies().push_back(b->rb);
    }
    for (auto& c : colliders) {
      c->col->gameObject()->RemoveTransformObserver(c.get());
      c->col->proxy_ = nullptr;
      WaitingColliders().push_back({c->col, c->order});
    }
    // Removals swap entries around, and others may already be waiting, so joining order has to be
    // restored by sorting.
    std::sort(WaitingColliders().begin(), WaitingColliders().end(),
              [](const WaitingCollider& a, const WaitingCollider& b) { return a.order < b.order; });
    colliders.clear();
    hot.clear();
    queue.clear();
    bodies.clear();
  }

  void AddCollider(Collider2D* c, uint64_t order) {
    auto p = std::make_unique<ColliderProxy>();
    p->world = this;
    p->col = c;
    p->order = order;
    p->index = colliders.size();
    c->proxy_ = p.get();
    // Pushed at the same index as the proxy below. Version 0 makes the first sync see the object
    // as moved, and that sync creates the fixtures.
    hot.push_back({c->gameObject(), p.get(), 0});
    c->gameObject()->AddTransformObserver(p.get());
    Queue(*p);
    colliders.push_back(std::move(p));
  }

  void Queue(ColliderProxy& p) {
    if (p.queued) return;
    p.queued = true;
    p.queueSlot = queue.size();
    queue.push_back(&p);
  }
  void Unqueue(ColliderProxy& p) {
    if (!p.queued) return;
    p.queued = false;
    // A hole is left instead of erasing, so the queueSlot of the other entries stays right;
    // SyncAll removes the holes.
    queue[p.queueSlot] = nullptr;
  }

  void RemoveCollider(ColliderProxy* p) {
    p->col->gameObject()->RemoveTransformObserver(p);
    Unqueue(*p);
    // Fixtures must go while the body that carries them still exists, so this precedes destroying
    // the collider's own body.
    Detach(*p);
    if (p->ownBody) world.DestroyBody(p->ownBody);
    p->col->proxy_ = nullptr;
    const size_t i = p->index;
    // The last entry fills the gap, in both lists alike: removing index 1 of 4 moves index 3
    // there. Its stored index is then corrected, and pop_back frees p, which must not be used
    // afterwards.
    std::swap(colliders[i], colliders.back());
    std::swap(hot[i], hot.back());
    colliders[i]->index = i;
    colliders.pop_back();
    hot.pop_back();
  }

  void AddBody(Rigidbody2D* rb) {
    auto b = std::make_unique<BodyProxy>();
    b->world = this;
    b->rb = rb;
    b->index = bodies.size();
    GameObject* o = rb->gameObject();
    const Pose pose = WorldPose(o);
    b->poseOk = Finite(pose);
    b2BodyDef def;
    def.type = ToB2Type(rb->bodyType);
    // With a bad pose the body is created at the origin but disabled, so no NaN enters Box2D.
    if (b->poseOk) {
      def.position = ToB2(pose.pos);
      def.angle = pose.angle;
    }
    // Velocities saved when the body last left a world, or set while it had none, are resumed
    // here. Angular velocity is in degrees outside and radians inside Box2D.
    if (Finite(rb->velocity_)) def.linearVelocity = ToB2(rb->velocity_);
    if (Finite(rb->angularVelocity_)) def.angularVelocity = rb->angularVelocity_ * kDeg2Rad;
    def.fixedRotation = rb->freezeRotation;
    def.enabled = rb->simulated && b->poseOk;
    b->body = world.CreateBody(&def);
    // The pose was just copied, so the next sync need not place the body again.
    b->seenVersion = o->transformVersion();
    b->agreedPos = b->body->GetPosition();
    b->agreedAngle = b->body->GetAngle();
    if (!b->poseOk) Report(*b, b->problem, kBadBodyPose);
    rb->proxy_ = b.get();
    bodies.push_back(std::move(b));
    // Colliders below may now belong to this body rather than to their own or an outer one.
    for (auto* c : o->GetComponentsInChildren<Collider2D>(true))
      if (c->proxy_ && c->proxy_->world == this) {
        c->proxy_->dirtyAttach = true;
        Nudge(*c->proxy_);
      }
  }

  void RemoveBody(BodyProxy* b) {
    Rigidbody2D* rb = b->rb;
    // Read before the body is destroyed, so that disabling and enabling again keeps the motion.
    rb->velocity_ = FromB2(b->body->GetLinearVelocity());
    rb->angularVelocity_ = b->body->GetAngularVelocity() / kDeg2Rad;
    // The fixtures go with the body; their colliders find a new home at the next sync.
    for (ColliderProxy* p : b->attached) {
      // DestroyBody frees these fixtures, so the pointers are dropped rather than destroyed one by
      // one.
      p->fixtures.clear();
      p->rb = nullptr;
      p->dirtyAttach = true;
      p->dirtyShape = true;
      Nudge(*p);
    }
    // The contact list vanishes with the body, so what rests on it has to be woken first.
    WakeTouching(b->body);
    world.DestroyBody(b->body);
    rb->proxy_ = nullptr;
    const size_t i = b->index;
    std::swap(bodies[i], bodies.back());
    bodies[i]->index = i;
    bodies.pop_back();
  }

  static b2BodyType ToB2Type(RigidbodyType2D t) {
    switch (t) {
      case RigidbodyType2D::Kinematic: return b2_kinematicBody;
      case RigidbodyType2D::Static: return b2_staticBody;
      case RigidbodyType2D::Dynamic: break;
    }
    // Reached for Dynamic and for a value outside the enum.
    return b2_dynamicBody;
  }

  static void Report(ColliderProxy& p, const std::string& problem) {
    // Only a change of text is logged, not the same trouble on each sync. An empty text clears the
    // slot, so trouble that returns is logged again.
    if (problem == p.problem) return;
    p.problem = problem;
    if (!problem.empty())
      Log("physics: " + std::string(p.col->TypeName()) + " on '" + p.col->gameObject()->Path() + "' " + problem);
  }
  // Each kind of trouble has its own slot, so that one going away does not bring another back.
  static void Report(BodyProxy& b, std::string& slot, const std::string& problem) {
    if (problem == slot) return;
    slot = problem;
    if (!problem.empty()) Log("physics: Rigidbody2D on '" + b.rb->gameObject()->Path() + "' " + problem);
  }

  // ------------------------------------------------------------------- sync
  BodyProxy* FindBody(const GameObject* o) const {
    // Searches the object itself and then its parents, so the nearest body wins. Bodies without a
    // proxy in this world, such as disabled ones, are passed over.
    for (const GameObject* g = o; g; g = g->parent())
      for (const auto& comp : g->components())
        if (auto* rb = dynamic_cast<Rigidbody2D*>(comp.get()))
          if (rb->proxy_ && rb->proxy_->world == this) return rb->proxy_;
    return nullptr;
  }

  void Nudge(ColliderProxy& p) { Queue(p); }

  // Queries sync what moved only; a step also compares every collider's shape fields with what was
  // built, which costs a read of each collider and would make every query as dear as the room.
  void SyncAll(bool compareFields) {
    for (auto& b : bodies) SyncBody(*b);
    if (compareFields)
      for (Hot& h : hot)
        if (FieldsChanged(*h.proxy)) Queue(*h.proxy);
    // In the order the colliders joined, as a sweep over all of them would meet them.
    std::erase(queue, nullptr);
    std::sort(queue.begin(), queue.end(), [](const ColliderProxy* a, const ColliderProxy* b) { return a->index < b->index; });
    // Sorting moved the entries, and Unqueue finds its entry by this slot.
    for (size_t i = 0; i < queue.size(); ++i) queue[i]->queueSlot = i;
    for (size_t i = 0; i < queue.size(); ++i) {
      ColliderProxy* p = queue[i];
      if (!p) continue;
      // The flag and the slot are cleared before the sync, so that a change noted from here on can
      // queue the collider anew.
      p->queued = false;
      queue[i] = nullptr;
      SyncCollider(*p);
    }
    queue.clear();
    // Mass comes last and once per body, because each fixture built or destroyed above marks it
    // dirty again.
    for (auto& b : bodies)
      if (b->massDirty) UpdateMass(*b);
  }

  // Brings a single collider up to date without a sweep over the world. It may stay on the queue;
  // the next SyncAll then finds nothing changed and passes over it.
  void SyncOne(ColliderProxy& p) {
    if (BodyProxy* b = FindBody(p.col->gameObject())) SyncBody(*b);
    SyncCollider(p);
    if (p.rb && p.rb->massDirty) UpdateMass(*p.rb);
  }

  void SyncBody(BodyProxy& b) {
    Rigidbody2D* rb = b.rb;
    b2Body* body = b.body;
    const b2BodyType type = ToB2Type(rb->bodyType);
    // Set only on a real change: Box2D drops the body's contacts on a new type and recomputes the
    // mass from density, so our mass must be applied again.
    if (body->GetType() != type) {
      body->SetType(type);
      b.massDirty = true;
    }
    // Changing this also makes Box2D recompute the mass data.
    if (body->IsFixedRotation() != rb->freezeRotation) {
      body->SetFixedRotation(rb->freezeRotation);
      b.massDirty = true;
    }
    std::string problem;
    // Replaces a non-finite setting and notes it. One message is kept per sync, so the last bad
    // setting wins, and a bad pose overrides them all.
    auto setting = [&](float v, float fallback, const char* name) {
      if (Finite(v)) return v;
      problem = std::string("has a ") + name + " that is not a finite number; using " + Num(fallback);
      return fallback;
    };
    body->SetGravityScale(setting(rb->gravityScale, 1, "gravityScale"));
    // Negative damping would speed bodies up; it is raised to 0 without a message.
    body->SetLinearDamping(std::max(0.0f, setting(rb->drag, 0, "drag")));
    body->SetAngularDamping(std::max(0.0f, setting(rb->angularDrag, 0.05f, "angularDrag")));
    if (!SameBits(rb->mass, b.appliedMass)) b.massDirty = true;

    GameObject* o = rb->gameObject();
    const uint32_t v = o->transformVersion();
    if (v != b.seenVersion) {
      b.seenVersion = v;
      const Pose pose = WorldPose(o);
      b.poseOk = Finite(pose);
      if (b.poseOk) {
        // Neighbours are woken while the contacts of the old place still exist. The body itself is
        // woken too, or it could stay asleep where nothing supports it.
        WakeTouching(body);
        body->SetTransform(ToB2(pose.pos), pose.angle);
        body->SetAwake(true);
        // Read back so that the write-back does not take this placement for movement by the
        // simulation.
        b.agreedPos = body->GetPosition();
        b.agreedAngle = body->GetAngle();
      }
    }
    if (!b.poseOk) problem = kBadBodyPose;
    const bool enabled = rb->simulated && b.poseOk;
    // Guarded because switching this removes or recreates the body's entries in the broad phase.
    if (body->IsEnabled() != enabled) body->SetEnabled(enabled);
    Report(b, b.problem, problem);
  }

  void UpdateMass(BodyProxy& b) {
    b.massDirty = false;
    b.appliedMass = b.rb->mass;
    b2Body* body = b.body;
    // The other types do not use mass. Turning dynamic later marks it dirty again, so nothing is
    // lost by leaving here.
    if (body->GetType() != b2_dynamicBody) return;
    float m = b.rb->mass;
    std::string problem;
    // Written as a negated comparison so that NaN fails too. Zero or negative mass becomes 0.0001,
    // while NaN and infinity become 1.
    if (!(m >= 1.0e-4f) || !Finite(m)) {
      const float fallback = Finite(m) ? 1.0e-4f : 1.0f;
      problem = "has mass " + Num(m) + "; using " + Num(fallback);
      m = fallback;
    }
    Report(b, b.massProblem, problem);
    // Box2D derives mass from density; keep its centre and its spread of inertia, rescaled.
    body->ResetMassData();
    b2MassData md;
    body->GetMassData(&md);
    // A 2 by 1 box at density 1 has mass 2, so a mass field of 5 gives k = 2.5 and scales the
    // inertia by it. Without any mass to scale from, k stays 1 and no division by zero occurs.
    const float k = md.mass > 0 ? m / md.mass : 1.0f;
    md.mass = m;
    md.I *= k;
    // Box2D moves the inertia to the centre of mass and asserts it stays positive; rounding on a
    // far, tiny shape can break that, and such a body simply does not turn.
    if (!(md.I - md.mass * b2Dot(md.center, md.center) > 0.0f)) md.I = 0;
    body->SetMassData(&md);
  }

  // Finds direct edits to fields, which send no notice. A query that follows such an edit sees the
  // old shape until the next step, unless the collider is refreshed or synced for another reason.
  bool FieldsChanged(const ColliderProxy& p) const {
    const Collider2D* c = p.col;
    if (c->isTrigger != p.builtTrigger || !SameBits(c->offset, p.builtOffset)) return true;
    switch (c->kind_) {
      case Collider2D::Kind::Box: return !SameBits(static_cast<const BoxCollider2D*>(c)->size, p.builtSize);
      case Collider2D::Kind::Circle: return !SameBits(static_cast<const CircleCollider2D*>(c)->radius, p.builtRadius);
      case Collider2D::Kind::Polygon:
        return !SameBits(static_cast<const PolygonCollider2D*>(c)->points, p.builtPoints);
      case Collider2D::Kind::Edge: return !SameBits(static_cast<const EdgeCollider2D*>(c)->points, p.builtPoints);
    }
    return false;
  }

  // Brings one collider in line with its object in a fixed order: find the body, work out the pose
  // within it, drop outdated fixtures, place the collider's own body, then build. Each part relies
  // on the ones before it.
  void SyncCollider(ColliderProxy& p) {
    GameObject* o = p.col->gameObject();
    Hot& h = hot[p.index];
    const uint32_t v = o->transformVersion();
    const bool moved = v != h.seenVersion;
    if (!moved && !p.dirtyShape && !p.dirtyAttach && !FieldsChanged(p)) return;
    h.seenVersion = v;
    // A moved object may also have a new parent, so its body is looked up again.
    if (moved || p.dirtyAttach) {
      BodyProxy* want = FindBody(o);
      if (want != p.rb) {
        // Must run before rb changes, since DestroyFixtures uses rb to find the body that holds
        // the old fixtures.
        Detach(p);
        p.rb = want;
        if (want) want->attached.push_back(&p);
        p.dirtyShape = true;
      }
      p.dirtyAttach = false;
    }
    if (FieldsChanged(p)) p.dirtyShape = true;

    const Pose objPose = WorldPose(o);
    // On its own static body, or on a rigid body of the same object, the shape stands at the
    // frame's origin and only the scale matters.
    Pose fixturePose{{0, 0}, 0, objPose.scale};
    bool finite = Finite(objPose);
    if (p.rb && p.rb->rb->gameObject() != o) {
      const Pose bodyPose = WorldPose(p.rb->rb->gameObject());
      finite = finite && Finite(bodyPose);
      fixturePose = Relative(bodyPose, objPose);
    }
    if (!finite) {
      DestroyFixtures(p);
      // Ensures a rebuild once the numbers are finite again, even if the pose then equals the last
      // one built.
      p.dirtyShape = true;
      Report(p, "has a position, rotation or scale that is not a finite number; it is left out of the world");
      return;
    }
    // A child carried along by its rigid body keeps the same relative pose, so ordinary movement
    // does not rebuild its fixtures; a new scale or a shift against the body does.
    if (!Near(fixturePose, p.builtPose)) p.dirtyShape = true;
    if (p.dirtyShape) DestroyFixtures(p);
    if (!p.rb) {
      if (!p.ownBody) {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = ToB2(objPose.pos);
        def.angle = objPose.angle;
        p.ownBody = world.CreateBody(&def);
      } else if (moved) {
        // The static body is moved with its fixtures in place, which is cheaper than a rebuild.
        WakeTouching(p.ownBody);
        p.ownBody->SetTransform(ToB2(objPose.pos), objPose.angle);
      }
    }
    if (p.dirtyShape) Build(p, fixturePose);
  }

  // Box2D leaves a sleeping body asleep when what it rests on moves or vanishes; it would hang in
  // the air.
  static void WakeTouching(b2Body* body) {
    for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) e->other->SetAwake(true);
  }

  void DestroyFixtures(ColliderProxy& p) {
    if (p.fixtures.empty()) return;
    // A collider's fixtures sit on the rigid body if it has one, else on its own body. This holds
    // only while rb is changed after they are gone.
    b2Body* body = p.rb ? p.rb->body : p.ownBody;
    // Destroying a fixture removes its contacts, so the neighbours must be woken before that.
    WakeTouching(body);
    for (b2Fixture* f : p.fixtures) body->DestroyFixture(f);
    p.fixtures.clear();
    if (p.rb) p.rb->massDirty = true;
  }

  void Detach(ColliderProxy& p) {
    DestroyFixtures(p);
    if (p.rb) {
      std::erase(p.rb->attached, &p);
      p.rb = nullptr;
    }
  }

  void AddFixture(ColliderProxy& p, b2Body* body, const b2Shape& shape) {
    b2FixtureDef fd;
    fd.shape = &shape;
    // The same density for each fixture spreads mass by area; UpdateMass then scales the total to
    // the body's mass field.
    fd.density = 1;
    fd.friction = kDefaultFriction;
    fd.isSensor = p.col->isTrigger;
    // Lets ProxyOf lead from a Box2D result back to the collider.
    fd.userData.pointer = reinterpret_cast<uintptr_t>(&p);
    p.fixtures.push_back(body->CreateFixture(&fd));
  }

  // Returns false and adds nothing when the points make no usable hull; the caller decides what to
  // report.
  bool AddConvex(ColliderProxy& p, b2Body* body, const std::vector<Vec2>& pts) {
    const std::vector<b2Vec2> hull = SafeHull(pts);
    if (hull.empty()) return false;
    b2PolygonShape shape;
    shape.Set(hull.data(), static_cast<int32>(hull.size()));
    AddFixture(p, body, shape);
    return true;
  }

  void Build(ColliderProxy& p, const Pose& pose) {
    Collider2D* c = p.col;
    // A rigid body carries the collider now. Its own static body has no fixtures left by this
    // point and would only linger in the world.
    if (p.rb && p.ownBody) {
      world.DestroyBody(p.ownBody);
      p.ownBody = nullptr;
    }
    b2Body* body = p.rb ? p.rb->body : p.ownBody;
    // Cleared and recorded before the shape is checked, so a collider with bad values is tried
    // again only after something changes.
    p.dirtyShape = false;
    p.builtTrigger = c->isTrigger;
    p.builtOffset = c->offset;
    p.builtPose = pose;
    std::string problem;
    const Vec2 off = c->offset;
    if (!Finite(off)) {
      Report(p, "has an offset that is not a finite number; it is left out of the world");
      // Without this the shape fields would differ from the built ones at each check, and the
      // collider would be rebuilt on each step.
      RememberShapeFields(p);
      return;
    }
    switch (c->kind_) {
      case Collider2D::Kind::Box: {
        const Vec2 size = static_cast<BoxCollider2D*>(c)->size;
        p.builtSize = size;
        const Vec2 h = size * 0.5f;
        // The corner order does not matter, since the hull sorts the points; a mirrored scale or a
        // negative size therefore still gives a valid box.
        std::vector<Vec2> corners = {Apply(pose, off + Vec2{-h.x, -h.y}), Apply(pose, off + Vec2{h.x, -h.y}),
                                     Apply(pose, off + Vec2{h.x, h.y}), Apply(pose, off + Vec2{-h.x, h.y})};
        // With Box2D's usual slop kWeld is 0.01, so a box of 1 by 0.005 welds to two points and is
        // left out.
        if (!Finite(size) || !AddConvex(p, body, corners))
          problem = "has a box of no usable size (" + Num(size.x) + " x " + Num(size.y) + " at scale " +
                    Num(pose.scale.x) + " x " + Num(pose.scale.y) + "); it is left out of the world";
        break;
      }
      case Collider2D::Kind::Circle: {
        const float radius = static_cast<CircleCollider2D*>(c)->radius;
        p.builtRadius = radius;
        // A circle stays round under uneven scale by taking the larger axis: radius 0.5 at scale
        // (2, -3) gives 1.5. A negative radius stays negative and is rejected below.
        const float r = radius * std::max(std::fabs(pose.scale.x), std::fabs(pose.scale.y));
        if (!Finite(r) || r < kMinRadius) {
          problem = "has a circle of no usable radius (" + Num(radius) + " at scale " + Num(pose.scale.x) + " x " +
                    Num(pose.scale.y) + "); it is left out of the world";
          break;
        }
        b2CircleShape shape;
        shape.m_p = ToB2(Apply(pose, off));
        shape.m_radius = r;
        AddFixture(p, body, shape);
        break;
      }
      case Collider2D::Kind::Polygon: {
        const auto& points = static_cast<PolygonCollider2D*>(c)->points;
        // Pieces are cut from the raw outline, before offset and pose, so moving or scaling the
        // object reuses them and only an edited outline is cut again.
        if (!p.piecesValid || !SameBits(points, p.piecesFrom)) {
          p.pieces = polygon::Decompose(points, static_cast<size_t>(b2_maxPolygonVertices), p.piecesProblem);
          p.piecesFrom = points;
          p.piecesValid = true;
        }
        p.builtPoints = points;
        size_t made = 0;
        for (const Piece& piece : p.pieces) {
          std::vector<Vec2> pts;
          for (Vec2 v : piece) pts.push_back(Apply(pose, v + off));
          // Pieces too small at this scale are skipped one by one. The collider counts as left out
          // only when none remain.
          made += AddConvex(p, body, pts) ? 1 : 0;
        }
        if (made == 0)
          problem = (p.piecesProblem.empty() ? "has an outline with no usable area at this scale" : p.piecesProblem) +
                    std::string("; it is left out of the world");
        else
          problem = p.piecesProblem;
        break;
      }
      case Collider2D::Kind::Edge: {
        const auto& points = static_cast<EdgeCollider2D*>(c)->points;
        p.builtPoints = points;
        // Joins neighbouring points only, so n points make at most n - 1 segments and the outline
        // is not closed.
        std::vector<Vec2> mapped;
        for (Vec2 v : points) mapped.push_back(Apply(pose, v + off));
        size_t made = 0;
        bool finitePts = true;
        for (size_t i = 0; i + 1 < mapped.size(); ++i) {
          // A bad point loses the segments on both of its sides, while the rest of the line is
          // still built.
          if (!Finite(mapped[i]) || !Finite(mapped[i + 1])) { finitePts = false; continue; }
          if ((mapped[i + 1] - mapped[i]).Length() < kWeld) continue;
          b2EdgeShape shape;
          // Two-sided segments collide from either direction, so the order of the points does not
          // matter.
          shape.SetTwoSided(ToB2(mapped[i]), ToB2(mapped[i + 1]));
          AddFixture(p, body, shape);
          ++made;
        }
        if (!finitePts) problem = "has a point that is not a finite number; those segments are left out";
        // Replaces the message above, as a collider with nothing left is the larger trouble.
        if (made == 0)
          problem = "has no segment of usable length (" + std::to_string(points.size()) +
                    " points); it is left out of the world";
        break;
      }
    }
    // Called with an empty text too, which clears an earlier problem that no longer holds.
    Report(p, problem);
    if (p.rb) p.rb->massDirty = true;
  }

  static void RememberShapeFields(ColliderProxy& p) {
    const Collider2D* c = p.col;
    switch (c->kind_) {
      case Collider2D::Kind::Box: p.builtSize = static_cast<const BoxCollider2D*>(c)->size; break;
      case Collider2D::Kind::Circle: p.builtRadius = static_cast<const CircleCollider2D*>(c)->radius; break;
      case Collider2D::Kind::Polygon: p.builtPoints = static_cast<const PolygonCollider2D*>(c)->points; break;
      case Collider2D::Kind::Edge: p.builtPoints = static_cast<const EdgeCollider2D*>(c)->points; break;
    }
  }

  // ------------------------------------------------------------------- queries
  template <class Fn>
  void Query(const b2AABB& box, Fn&& fn) const {
    // Adapts a callable to Box2D's callback class. The callable returns true to go on and false to
    // stop. Box2D compares enlarged bounding boxes, so it yields candidates that callers must test
    // exactly; disabled bodies do not appear.
    struct QueryCb : b2QueryCallback {
      std::remove_reference_t<Fn>* fn;
      bool ReportFixture(b2Fixture* f) override { return (*fn)(f); }
    } cb;
    cb.fn = &fn;
    world.QueryAABB(&cb, box);
  }

  // Exact test on the shapes' cores: Box2D's polygon skin would otherwise reach 0.01 further.
  static float SkinlessRadius(const b2Shape* s) { return s->GetType() == b2Shape::e_circle ? s->m_radius : 0.0f; }
  static bool Overlaps(const b2Shape* a, const b2Transform& xa, const b2Shape* b, const b2Transform& xb) {
    b2DistanceInput in;
    in.proxyA.Set(a, 0);
    in.proxyB.Set(b, 0);
    in.transformA = xa;
    in.transformB = xb;
    in.useRadii = false;
    b2SimplexCache cache;
    // Marks the cache as empty; b2Distance reads it as a starting guess.
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    // With radii left out, the distance runs between circle centres and bare polygon outlines.
    // Circles of 0.5 and 0.7 with centres 1.2 apart just touch, and the small allowance makes that
    // count.
    return out.distance <= SkinlessRadius(a) + SkinlessRadius(b) + 1.0e-6f;
  }

  static void SortByOrder(std::vector<ColliderProxy*>& v) {
    // Box2D reports in the order of its tree, which shifts as things move; sorting keeps answers
    // repeatable.
    std::sort(v.begin(), v.end(), [](const ColliderProxy* a, const ColliderProxy* b) { return a->order < b->order; });
  }

  std::vector<ColliderProxy*> CircleHits(Vec2 center, float radius, int mask) {
    std::vector<ColliderProxy*> hits;
    const uint32_t s = ++stamp;
    b2CircleShape circle;
    circle.m_p = ToB2(center);
    circle.m_radius = radius;
    // The circle is already in world coordinates, so it needs no placement of its own.
    b2Transform identity;
    identity.SetIdentity();
    b2AABB box;
    box.lowerBound = ToB2(center - Vec2{radius, radius});
    box.upperBound = ToB2(center + Vec2{radius, radius});
    Query(box, [&](b2Fixture* f) {
      ColliderProxy* p = ProxyOf(f);
      // A collider may own many fixtures. It is stamped only on a hit, so missing one piece leaves
      // the others to be tested.
      if (p->stamp == s || !InMask(p->col->gameObject()->layer, mask)) return true;
      if (!Overlaps(&circle, identity, f->GetShape(), f->GetBody()->GetTransform())) return true;
      p->stamp = s;
      hits.push_back(p);
      return true;
    });
    SortByOrder(hits);
    return hits;
  }

  std::vector<ColliderProxy*> PointHits(Vec2 point, int mask) {
    std::vector<ColliderProxy*> hits;
    const uint32_t s = ++stamp;
    b2AABB box;
    // A tiny box around the point is enough to collect candidates; the exact answer comes from
    // TestPoint, which is never true for edge shapes.
    box.lowerBound = ToB2(point - Vec2{1.0e-4f, 1.0e-4f});
    box.upperBound = ToB2(point + Vec2{1.0e-4f, 1.0e-4f});
    Query(box, [&](b2Fixture* f) {
      ColliderProxy* p = ProxyOf(f);
      if (p->stamp == s || !InMask(p->col->gameObject()->layer, mask)) return true;
      if (!f->TestPoint(ToB2(point))) return true;
      p->stamp = s;
      hits.push_back(p);
      return true;
    });
    SortByOrder(hits);
    return hits;
  }

  struct RayHit {
    ColliderProxy* proxy;
    float distance;
    Vec2 point, normal;
  };

  std::vector<RayHit> RayHits(Vec2 origin, Vec2 dir, float length, int mask) {
    std::vector<RayHit> hits;
    // Box2D does not report a ray leaving a shape it starts in; the game's straight-down search
    // needs the shape under the release point itself, so it comes first, at the origin.
    for (ColliderProxy* p : PointHits(origin, mask)) hits.push_back({p, 0.0f, origin, dir * -1.0f});
    // PointHits used a stamp of its own, so a new one is taken after it and the colliders found
    // there are marked again.
    const uint32_t s = ++stamp;
    for (auto& h : hits) h.proxy->stamp = s;
    // Box2D asserts on a ray without length, so a zero length returns just the colliders at the
    // origin.
    if (length > 0) {
      struct RayCb : b2RayCastCallback {
        std::vector<RayHit>* hits;
        uint32_t s;
        int mask;
        float length;
        float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
          ColliderProxy* p = ProxyOf(f);
          // Returning -1 tells Box2D to ignore this fixture and leave the ray unchanged.
          if (!InMask(p->col->gameObject()->layer, mask)) return -1;
          const float d = fraction * length;
          // One hit is kept per collider, the nearest. Its pieces may be reported in any order, so
          // a later, closer one overwrites the stored entry through slot.
          if (p->stamp != s) {
            p->stamp = s;
            p->slot = hits->size();
            hits->push_back({p, d, FromB2(point), FromB2(normal)});
          } else if (p->slot < hits->size() && (*hits)[p->slot].proxy == p && d < (*hits)[p->slot].distance) {
            (*hits)[p->slot] = {p, d, FromB2(point), FromB2(normal)};
          }
          return 1;  // keep the whole ray: every collider along it is wanted
        }
      } cb;
      // Inside hits keep their distance 0, which no later report can beat.
      for (size_t i = 0; i < hits.size(); ++i) hits[i].proxy->slot = i;
      cb.hits = &hits;
      cb.s = s;
      cb.mask = mask;
      cb.length = length;
      world.RayCast(&cb, ToB2(origin), ToB2(origin + dir * length));
    }
    // Equal distances fall back on joining order, which also settles the order of the colliders
    // around the origin.
    std::sort(hits.begin(), hits.end(), [](const RayHit& a, const RayHit& b) {
      return a.distance < b.distance || (a.distance == b.distance && a.proxy->order < b.proxy->order);
    });
    return hits;
  }

  // ------------------------------------------------------------------- stepping
  void Step(float dt) {
    if (stepping) {
      Log("physics: Step called from inside a physics callback; ignored");
      return;
    }
    if (!Finite(dt) || dt < 0) {
      Log("physics: Step(" + Num(dt) + ") needs a finite, non-negative time; ignored");
      return;
    }
    if (dt == 0) return;
    stepping = true;
    world.SetGravity(ToB2(g_gravity));
    // Field edits are looked for here and not in queries, so that the simulation always runs on
    // current shapes.
    SyncAll(true);
    for (auto& b : bodies) {
      if (!b->hasTarget) continue;
      // Cleared even if the body is disabled, so an old target cannot pull it away when it is
      // enabled later.
      b->hasTarget = false;
      b2Body* body = b->body;
      if (!body->IsEnabled()) continue;
      // Box2D caps a step's travel; a longer move (a fast finger) is a jump instead of a sweep.
      const float travel = (b->target - FromB2(body->GetPosition())).Length();
      // A short kinematic move becomes a velocity, so the body pushes what it meets: 0.1 units in
      // a step of 0.02 seconds needs 5 units per second. Other bodies and long moves are placed
      // directly at the target.
      if (body->GetType() == b2_kinematicBody && travel < 0.9f * b2_maxTranslation) {
        b->savedVelocity = body->GetLinearVelocity();
        body->SetLinearVelocity(ToB2((b->target - FromB2(body->GetPosition())) * (1.0f / dt)));
        b->restoreVelocity = true;
      } else {
        body->SetTransform(ToB2(b->target), body->GetAngle());
        body->SetAwake(true);
      }
    }
    world.Step(dt, kVelocityIterations, kPositionIterations);
    for (auto& b : bodies) {
      if (!b->restoreVelocity) continue;
      b->restoreVelocity = false;
      // The velocity needed to reach the target belonged to that step alone; left in place, the
      // body would drift on past it.
      b->body->SetLinearVelocity(b->savedVelocity);
    }
    // Objects get their new poses before callbacks run, so that game code sees where things are
    // now.
    WriteBack();
    // Gathered as a whole first, since callbacks may change the very bodies and contacts this
    // walks through.
    std::vector<std::pair<CallbackKind, Pair>> events = CollectEvents();
    stepping = false;
    for (auto& [kind, pair] : events) {
      Deliver(kind, pair.a, pair.b);
      Deliver(kind, pair.b, pair.a);
    }
  }

  void WriteBack() {
    for (auto& b : bodies) {
      b2Body* body = b->body;
      // Box2D does not move static, disabled or sleeping bodies, so they are passed over.
      if (body->GetType() == b2_staticBody || !body->IsEnabled() || !body->IsAwake()) continue;
      const b2Vec2 pos = body->GetPosition();
      const float angle = body->GetAngle();
      if (pos == b->agreedPos && angle == b->agreedAngle) continue;
      GameObject* o = b->rb->gameObject();
      // The simulation is flat, so the object's depth is kept.
      o->SetPosition(Vec3{pos.x, pos.y, o->position().z});
      if (angle != b->agreedAngle) o->SetRotation(angle / kDeg2Rad);
      b->agreedPos = pos;
      b->agreedAngle = angle;
      // Takes over the version this write produced. Otherwise the next sync would read it as an
      // outside move, place the body again and wake it.
      b->seenVersion = o->transformVersion();
    }
  }

  static PairKey KeyOf(const ColliderProxy* p, const ColliderProxy* q) {
    const uint64_t a = p->col->serial_, b = q->col->serial_;
    // The smaller serial goes first, so serials 7 and 3 give {3, 7} from either side and a pair
    // has one key.
    return a < b ? PairKey{a, b} : PairKey{b, a};
  }
  static Pair PairOf(ColliderProxy* p, ColliderProxy* q) {
    return p->col->serial_ < q->col->serial_ ? Pair{p->col, q->col} : Pair{q->col, p->col};
  }

  // Box2D makes no contact between two bodies that are not dynamic, yet a trigger on a kinematic
  // or static body must still see what enters it; so trigger overlaps are found here for every
  // collider carried by a rigid body.
  std::map<PairKey, Pair> FindTriggerPairs() const {
    std::map<PairKey, Pair> found;
    // Two colliders that both lack a rigid body are never paired here, as the search starts from
    // bodies.
    for (const auto& b : bodies) {
      if (!b->body->IsEnabled()) continue;
      for (ColliderProxy* p : b->attached) {
        for (b2Fixture* f : p->fixtures) {
          Query(f->GetAABB(0), [&](b2Fixture* g) {
            // Colliders carried by the same body do not trigger each other.
            if (g->GetBody() == f->GetBody()) return true;
            if (!f->IsSensor() && !g->IsSensor()) return true;
            if (!Overlaps(f->GetShape(), f->GetBody()->GetTransform(), g->GetShape(), g->GetBody()->GetTransform()))
              return true;
            ColliderProxy* q = ProxyOf(g);
            // The pair may turn up once per piece, and again from the other side when both have
            // bodies; emplace keeps the first.
            found.emplace(KeyOf(p, q), PairOf(p, q));
            return true;
          });
        }
      }
    }
    return found;
  }

  std::map<PairKey, Pair> FindCollisionPairs() {
    std::map<PairKey, Pair> found;
    for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
      // Box2D lists a contact as soon as the bounding boxes meet, so actual touching has to be
      // asked for.
      if (!c->IsTouching()) continue;
      b2Fixture* fa = c->GetFixtureA();
      b2Fixture* fb = c->GetFixtureB();
      if (fa->IsSensor() || fb->IsSensor()) continue;
      ColliderProxy* p = ProxyOf(fa);
      ColliderProxy* q = ProxyOf(fb);
      found.emplace(KeyOf(p, q), PairOf(p, q));
    }
    return found;
  }

  std::vector<std::pair<CallbackKind, Pair>> CollectEvents() {
    std::map<PairKey, Pair> nowTriggers = FindTriggerPairs();
    std::map<PairKey, Pair> nowCollisions = FindCollisionPairs();
    std::vector<std::pair<CallbackKind, Pair>> events;
    // Exits are listed before enters and stays, so a game object hears of what it left before what
    // it reached.
    for (auto& [k, pr] : triggers)
      if (!nowTriggers.count(k)) events.push_back({CallbackKind::TriggerExit, pr});
    for (auto& [k, pr] : collisions)
      if (!nowCollisions.count(k)) events.push_back({CallbackKind::CollisionExit, pr});
    for (auto& [k, pr] : nowTriggers)
      events.push_back({triggers.count(k) ? CallbackKind::TriggerStay : CallbackKind::TriggerEnter, pr});
    for (auto& [k, pr] : nowCollisions)
      if (!collisions.count(k)) events.push_back({CallbackKind::CollisionEnter, pr});
    // The new pairs become the state for the next step before any callback has run.
    triggers = std::move(nowTriggers);
    collisions = std::move(nowCollisions);
    return events;
  }

  // Everything is re-checked through Refs before each call: any callback may destroy, disable or
  // move anything, this collider and its partner included.
  static void Deliver(CallbackKind kind, const Ref<Collider2D>& selfRef, const Ref<Collider2D>& otherRef) {
    const bool exit = kind == CallbackKind::TriggerExit || kind == CallbackKind::CollisionExit;
    auto stillWanted = [&] {
      Collider2D* s = selfRef.get();
      Collider2D* o = otherRef.get();
      if (!s || !o) return false;
      // An exit is still sent when a collider was disabled, which may be the very reason for it,
      // but not when either one is destroyed.
      return exit || (s->isActiveAndEnabled() && o->isActiveAndEnabled());
    };
    if (!stillWanted()) return;
    Collider2D* self = selfRef.get();
    // Copied as Refs up front, because a callback may add or remove components and so disturb the
    // list being walked.
    std::vector<Ref<Component>> targets;
    GameObject* obj = self->gameObject();
    for (const auto& c : obj->components()) targets.emplace_back(c.get());
    // Scripts beside the rigid body hear of contacts on its child colliders too; objects between
    // the two are not told.
    if (Rigidbody2D* rb = self->attachedRigidbody(); rb && rb->gameObject() != obj)
      for (const auto& c : rb->gameObject()->components()) targets.emplace_back(c.get());
    for (const auto& t : targets) {
      if (!stillWanted()) return;
      Component* c = t.get();
      if (!c || !c->isActiveAndEnabled()) continue;
      // Fetched anew for each target, after the check above has shown that it still exists.
      Collider2D* other = otherRef.get();
      switch (kind) {
        case CallbackKind::TriggerEnter: c->OnTriggerEnter2D(other); break;
        case CallbackKind::TriggerStay: c->OnTriggerStay2D(other); break;
        case CallbackKind::TriggerExit: c->OnTriggerExit2D(other); break;
        case CallbackKind::CollisionEnter: c->OnCollisionEnter2D(other); break;
        case CallbackKind::CollisionExit: c->OnCollisionExit2D(other); break;
      }
    }
  }
};

// Only queues the proxy, so many moves between two syncs cost a single update.
void ColliderProxy::OnTransformChanged() { world->Queue(*this); }

// ---------------------------------------------------------------------------------------------
// Collider2D

Collider2D::Collider2D(Kind k) : kind_(k), serial_(g_nextSerial++) {}
// Covers a collider destroyed without being disabled first; otherwise this finds nothing to
// remove.
Collider2D::~Collider2D() { PhysicsWorldImpl::Delist(this); }

void Collider2D::OnEnable() { PhysicsWorldImpl::Enlist(this); }
void Collider2D::OnDisable() { PhysicsWorldImpl::Delist(this); }

void Collider2D::Describe(Fields& f) {
  f.Field("isTrigger", isTrigger);
  f.Field("offset", offset);
}

void Collider2D::Refresh() {
  if (!proxy_) return;
  // Forces a rebuild even if no field differs. Without a proxy there is nothing to do, as joining
  // a world builds the shape from the current fields.
  proxy_->dirtyShape = true;
  proxy_->world->SyncOne(*proxy_);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  // The same walk as FindBody, but judged by the component being active, so it also answers while
  // no world exists.
  for (const GameObject* g = gameObject(); g; g = g->parent())
    for (const auto& comp : g->components())
      if (auto* rb = dynamic_cast<Rigidbody2D*>(comp.get()))
        if (rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

// Worked out from the fields and the object's transform, not from fixtures, so it needs no world
// or sync and still covers parts that a build leaves out. Disabled, empty or non-finite colliders
// give a box of no size at the object's position.
Bounds Collider2D::bounds() const {
  const GameObject* o = gameObject();
  const Bounds empty{o->position(), Vec3{}};
  if (!isActiveAndEnabled()) return empty;
  const Pose pose = WorldPose(o);
  std::vector<Vec2> pts;
  float pad = 0;
  switch (kind_) {
    case Kind::Box: {
      const Vec2 h = static_cast<const BoxCollider2D*>(this)->size * 0.5f;
      for (Vec2 c : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}})
        pts.push_back(Apply(pose, c + offset));
      break;
    }
    case Kind::Circle:
      pts.push_back(Apply(pose, offset));
      // Follows the same larger-axis rule as the fixture, so the box fits the circle that is
      // simulated.
      pad = static_cast<const CircleCollider2D*>(this)->radius *
            std::max(std::fabs(pose.scale.x), std::fabs(pose.scale.y));
      break;
    case Kind::Polygon:
      for (Vec2 v : static_cast<const PolygonCollider2D*>(this)->points) pts.push_back(Apply(pose, v + offset));
      break;
    case Kind::Edge:
      for (Vec2 v : static_cast<const EdgeCollider2D*>(this)->points) pts.push_back(Apply(pose, v + offset));
      break;
  }
  if (pts.empty() || !Finite(pad)) return empty;
  Vec2 lo = pts[0], hi = pts[0];
  for (Vec2 v : pts) {
    if (!Finite(v)) return empty;
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
  }
  pad = std::fabs(pad);
  lo = lo - Vec2{pad, pad};
  hi = hi + Vec2{pad, pad};
  // Centre and half extents: a circle of radius 0.5 at (2, 1) gives centre (2, 1) and extents
  // (0.5, 0.5).
  return {Vec3{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, o->position().z},
          Vec3{(hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, 0}};
}

bool Collider2D::OverlapPoint(Vec2 point) const {
  if (!proxy_ || !Finite(point)) return false;
  // Syncs just this collider, and unlike the world queries it also notices edited fields.
  proxy_->world->SyncOne(*proxy_);
  // A disabled body keeps its fixtures, so its state has to be checked for each one.
  for (b2Fixture* f : proxy_->fixtures)
    if (f->GetBody()->IsEnabled() && f->TestPoint(ToB2(point))) return true;
  return false;
}

void BoxCollider2D::Describe(Fields& f) {
  Collider2D::Describe(f);
  f.Field("size", size);
}
void CircleCollider2D::Describe(Fields& f) {
  Collider2D::Describe(f);
  f.Field("radius", radius);
}
void PolygonCollider2D::Describe(Fields& f) {
  Collider2D::Describe(f);
  f.Field("points", points);
}
void EdgeCollider2D::Describe(Fields& f) {
  Collider2D::Describe(f);
  f.Field("points", points);
}

// ---------------------------------------------------------------------------------------------
// Rigidbody2D

Rigidbody2D::~Rigidbody2D() { PhysicsWorldImpl::Delist(this); }
void Rigidbody2D::OnEnable() { PhysicsWorldImpl::Enlist(this); }
void Rigidbody2D::OnDisable() { PhysicsWorldImpl::Delist(this); }

void Rigidbody2D::Describe(Fields& f) {
  f.Enum("bodyType", bodyType, {"Dynamic", "Kinematic", "Static"});
  f.Field("gravityScale", gravityScale);
  f.Field("mass", mass);
  f.Field("drag", drag);
  f.Field("angularDrag", angularDrag);
  f.Field("freezeRotation", freezeRotation);
  f.Field("simulated", simulated);
}

// The live body is the truth while there is one; the stored value serves between worlds and is
// refreshed when the body leaves.
Vec2 Rigidbody2D::velocity() const { return proxy_ ? FromB2(proxy_->body->GetLinearVelocity()) : velocity_; }

void Rigidbody2D::SetVelocity(Vec2 v) {
  if (!Finite(v)) {
    Log("physics: Rigidbody2D on '" + gameObject()->Path() + "': velocity is not a finite number; ignored");
    return;
  }
  // Stored as well as applied, so a velocity set before the body joins a world is used when it
  // does.
  velocity_ = v;
  if (proxy_) proxy_->body->SetLinearVelocity(ToB2(v));
}

float Rigidbody2D::angularVelocity() const {
  return proxy_ ? proxy_->body->GetAngularVelocity() / kDeg2Rad : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float w) {
  if (!Finite(w)) {
    Log("physics: Rigidbody2D on '" + gameObject()->Path() + "': angular velocity is not a finite number; ignored");
    return;
  }
  angularVelocity_ = w;
  if (proxy_) proxy_->body->SetAngularVelocity(w * kDeg2Rad);
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
  if (!Finite(force)) {
    Log("physics: Rigidbody2D on '" + gameObject()->Path() + "': force is not a finite number; ignored");
    return;
  }
  if (!proxy_) return;
  // An impulse changes velocity at once, while a force acts over the next step. On mass 2, an
  // impulse of 10 adds 5 units per second; a force of 10 over 0.02 seconds adds 0.1. Both wake the
  // body, and neither is kept when it has no proxy.
  if (mode == ForceMode2D::Impulse) proxy_->body->ApplyLinearImpulseToCenter(ToB2(force), true);
  else proxy_->body->ApplyForceToCenter(ToB2(force), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (!Finite(torque)) {
    Log("physics: Rigidbody2D on '" + gameObject()->Path() + "': torque is not a finite number; ignored");
    return;
  }
  if (!proxy_) return;
  // As with forces, the impulse acts at once and the torque over the next step.
  if (mode == ForceMode2D::Impulse) proxy_->body->ApplyAngularImpulse(torque, true);
  else proxy_->body->ApplyTorque(torque, true);
}

void Rigidbody2D::MovePosition(Vec2 p) {
  if (!Finite(p)) {
    Log("physics: Rigidbody2D on '" + gameObject()->Path() + "': MovePosition target is not a finite number; ignored");
    return;
  }
  if (!proxy_) return;
  // Only records the wish. The next step carries it out, and a later call before that replaces the
  // target.
  proxy_->hasTarget = true;
  proxy_->target = p;
}

Vec2 Rigidbody2D::position() const {
  return proxy_ ? FromB2(proxy_->body->GetPosition()) : gameObject()->position().xy();
}

// ---------------------------------------------------------------------------------------------
// PhysicsWorld

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<PhysicsWorldImpl>()) {}

PhysicsWorld::~PhysicsWorld() {
  if (g_current == this) g_current = nullptr;
  // Must run while impl_ still exists, because it reads velocities from the Box2D bodies.
  impl_->Release();
}

PhysicsWorld* PhysicsWorld::Current() { return g_current; }

void PhysicsWorld::SetCurrent(PhysicsWorld* world) {
  g_current = world;
  // Only waiting components join. Those already in another world stay there until it is destroyed
  // or they are enabled anew.
  if (world) world->impl_->Adopt();
}

void PhysicsWorld::Step(float dt) { impl_->Step(dt); }
void PhysicsWorld::SyncTransforms() { impl_->SyncAll(false); }

// ---------------------------------------------------------------------------------------------
// Physics2D

namespace {

PhysicsWorldImpl* QueryWorld(const char* what) {
  PhysicsWorldImpl* w = PhysicsWorldImpl::Of(g_current);
  if (!w) {
    // One message for the whole run, whichever query comes first, so that a game without a world
    // does not flood the log.
    static bool told = false;
    if (!told) Log(std::string("Physics2D.") + what + ": no physics world is current; nothing is found");
    told = true;
    return nullptr;
  }
  // Takes in moves made since the last step, so a query right after moving an object sees it in
  // its new place.
  w->SyncAll(false);
  return w;
}

std::vector<Collider2D*> Colliders(const std::vector<ColliderProxy*>& v) {
  std::vector<Collider2D*> out;
  out.reserve(v.size());
  for (auto* p : v) out.push_back(p->col);
  return out;
}

}  // namespace

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 center, float radius, int layerMask) {
  // A radius of 0 is allowed and finds the colliders that touch the centre.
  if (!Finite(center) || !Finite(radius) || radius < 0) {
    Log("Physics2D.OverlapCircleAll: centre (" + Num(center.x) + ", " + Num(center.y) + ") radius " + Num(radius) +
        " is not a usable circle; nothing is found");
    return {};
  }
  PhysicsWorldImpl* w = QueryWorld("OverlapCircleAll");
  return w ? Colliders(w->CircleHits(center, radius, layerMask)) : std::vector<Collider2D*>{};
}

Collider2D* Physics2D::OverlapCircle(Vec2 center, float radius, int layerMask) {
  auto all = OverlapCircleAll(center, radius, layerMask);
  // The collider that joined first, not the one nearest the centre.
  return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 point, int layerMask) {
  if (!Finite(point)) {
    Log("Physics2D.OverlapPointAll: the point is not a finite number; nothing is found");
    return {};
  }
  PhysicsWorldImpl* w = QueryWorld("OverlapPointAll");
  return w ? Colliders(w->PointHits(point, layerMask)) : std::vector<Collider2D*>{};
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, int layerMask) {
  auto all = OverlapPointAll(point, layerMask);
  return all.empty() ? nullptr : all.front();
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance, int layerMask) {
  const float len = direction.Length();
  // The negated comparison rejects a NaN length as well as a zero one. An infinite distance is
  // allowed and is cut to kRayReach below.
  if (!Finite(origin) || !Finite(direction) || !(len > 1.0e-12f) || std::isnan(distance) || distance < 0) {
    Log("Physics2D.RaycastAll: origin (" + Num(origin.x) + ", " + Num(origin.y) + ") direction (" + Num(direction.x) +
        ", " + Num(direction.y) + ") distance " + Num(distance) + " is not a usable ray; nothing is found");
    return {};
  }
  PhysicsWorldImpl* w = QueryWorld("RaycastAll");
  if (!w) return {};
  // Made unit length so that distances come out in world units, however long the given direction
  // was.
  const Vec2 dir = direction * (1.0f / len);
  const float reach = std::min(distance, kRayReach);
  std::vector<RaycastHit2D> out;
  for (const auto& h : w->RayHits(origin, dir, reach, layerMask)) {
    RaycastHit2D r;
    r.collider = h.proxy->col;
    r.point = h.point;
    r.normal = h.normal;
    r.distance = h.distance;
    // The share of the requested distance: a hit at 2.5 on a ray of 10 gives 0.25. For an infinite
    // or zero distance no share can be formed, so it is 0.
    r.fraction = std::isinf(distance) || distance == 0 ? 0.0f : h.distance / distance;
    out.push_back(r);
  }
  return out;
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) {
  auto all = RaycastAll(origin, direction, distance, layerMask);
  // The hits are sorted, so the first is the nearest; a default hit stands for none.
  return all.empty() ? RaycastHit2D{} : all.front();
}

Vec2 Physics2D::gravity() { return g_gravity; }

void Physics2D::SetGravity(Vec2 g) {
  if (!Finite(g)) {
    Log("Physics2D.SetGravity: gravity is not a finite number; ignored");
    return;
  }
  g_gravity = g;
}

void Physics2D::SyncTransforms() {
  if (auto* w = PhysicsWorldImpl::Of(g_current)) w->SyncAll(false);
}

namespace {
template <class T>
void Register() {
  // Registers a factory under the type's name, so that a component can be made from that name
  // alone.
  ComponentRegistry::Register(T::StaticTypeName(),
                              []() -> std::unique_ptr<Component> { return std::make_unique<T>(); });
}
}  // namespace

void RegisterPhysicsComponents() {
  Register<BoxCollider2D>();
  Register<CircleCollider2D>();
  Register<PolygonCollider2D>();
  Register<EdgeCollider2D>();
  Register<Rigidbody2D>();
}

}  // namespace sp
