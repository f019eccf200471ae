#pragma once
// 2D physics: colliders, rigid bodies, the queries over them and the world that steps them.
// Box2D does the work in physics.cpp; none of its types appear here, so game code cannot reach it.
//
// Shapes are given in their object's local space; they are scaled by the object's lossyScale and
// turned by its world rotation. A collider belongs to the nearest Rigidbody2D on its object or an
// ancestor; without one it is a static collider that follows its object when code moves it.
// Enabling a collider or rigid body (with its object active) puts it in the world; disabling it or
// deactivating the object takes it out at once. Edits to the shape fields (size, radius, points,
// offset, isTrigger) are picked up at the next step, whenever the object moves, by the collider's
// own OverlapPoint, or at once with Refresh(); queries in between may still see the old shape.
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/layers.h"
#include "platform/math.h"
#include "platform/object.h"

namespace sp {

class Rigidbody2D;
class PhysicsWorld;
struct PhysicsWorldImpl;
struct ColliderProxy;
struct BodyProxy;

class Collider2D : public Component {
 public:
  ~Collider2D() override;

  bool isTrigger = false;
  Vec2 offset;

  // World-space box around the shape; zero-size at the object's position while the collider is not
  // active and enabled, so a switched-off thing can never be found by a box test.
  Bounds bounds() const;
  bool OverlapPoint(Vec2 point) const;
  // The nearest live Rigidbody2D on this object or an ancestor, or null.
  Rigidbody2D* attachedRigidbody() const;
  void Refresh();

  void Describe(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  enum class Kind : uint8_t { Box, Circle, Polygon, Edge };
  explicit Collider2D(Kind k);

 private:
  friend struct PhysicsWorldImpl;
  Kind kind_;
  uint64_t serial_;  // identifies the collider in contact pairs for its whole life
  ColliderProxy* proxy_ = nullptr;
};

class BoxCollider2D : public Collider2D {
 public:
  SP_COMPONENT(BoxCollider2D)
  BoxCollider2D() : Collider2D(Kind::Box) {}
  Vec2 size{1, 1};
  void Describe(Fields& f) override;
};

class CircleCollider2D : public Collider2D {
 public:
  SP_COMPONENT(CircleCollider2D)
  CircleCollider2D() : Collider2D(Kind::Circle) {}
  // Scaled by the larger of the object's |scale.x| and |scale.y|.
  float radius = 0.5f;
  void Describe(Fields& f) override;
};

// A closed outline, convex or not; it is split into convex pieces for the engine.
class PolygonCollider2D : public Collider2D {
 public:
  SP_COMPONENT(PolygonCollider2D)
  PolygonCollider2D() : Collider2D(Kind::Polygon) {}
  std::vector<Vec2> points;
  void Describe(Fields& f) override;
};

// An open chain of segments, solid from both sides.
class EdgeCollider2D : public Collider2D {
 public:
  SP_COMPONENT(EdgeCollider2D)
  EdgeCollider2D() : Collider2D(Kind::Edge) {}
  std::vector<Vec2> points;
  void Describe(Fields& f) override;
};

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

class Rigidbody2D : public Component {
 public:
  SP_COMPONENT(Rigidbody2D)
  ~Rigidbody2D() override;

  RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
  float gravityScale = 1;
  float mass = 1;
  float drag = 0;
  float angularDrag = 0.05f;
  bool freezeRotation = false;
  // A body that is not simulated is out of the world: no motion, no contacts, not found by queries.
  bool simulated = true;

  Vec2 velocity() const;
  void SetVelocity(Vec2 v);
  float angularVelocity() const;  // degrees per second
  void SetAngularVelocity(float degreesPerSecond);
  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
  // Reaches the point during the next step: a kinematic body sweeps there when it is near (up to
  // 1.8 units a step), otherwise, and for other body types, it is placed there.
  void MovePosition(Vec2 p);
  Vec2 position() const;

  void Describe(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct PhysicsWorldImpl;
  BodyProxy* proxy_ = nullptr;
  // Kept while the body is out of a world so that it resumes with them.
  Vec2 velocity_;
  float angularVelocity_ = 0;
};

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vec2 point;
  Vec2 normal;
  float distance = 0;
  // distance / the requested distance; 0 for unbounded rays and for rays starting inside.
  float fraction = 0;
  explicit operator bool() const { return collider != nullptr; }
};

// Queries over the current world. Each first syncs the transforms moved by code, so it sees this
// frame's positions. Triggers are found too; colliders that are disabled, on inactive objects or
// on a rigid body that is not simulated never are.
//
// Order: overlap results come in the order the colliders were (last) enabled, earliest first; ray
// hits by distance, ties in that same order. The same scene therefore always answers the same way.
class Physics2D {
 public:
  static std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius, int layerMask = kAllLayers);
  static Collider2D* OverlapCircle(Vec2 center, float radius, int layerMask = kAllLayers);
  static std::vector<Collider2D*> OverlapPointAll(Vec2 point, int layerMask = kAllLayers);
  static Collider2D* OverlapPoint(Vec2 point, int layerMask = kAllLayers);
  // One hit per collider, its nearest. A collider containing the origin is reported at distance 0
  // with the normal facing back along the ray. An infinite distance casts without limit.
  static std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance = INFINITY,
                                              int layerMask = kAllLayers);
  static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = INFINITY,
                              int layerMask = kAllLayers);
  // Shared by every world, present and future.
  static Vec2 gravity();
  static void SetGravity(Vec2 g);
  static void SyncTransforms();
};

// One simulation. Colliders and bodies join the world that is current when they are enabled; those
// enabled while none is current join the next one made current. Callbacks (trigger enter/stay/exit,
// collision enter/exit) are sent after each step, to every active component on each collider's
// object and on its rigid body's object. A trigger pair needs a trigger and a rigid body of any
// type on either side; a collision pair two solid colliders and a dynamic body. Exits for a collider
// taken out of the world come at the next step; they are not sent to a side whose partner has been
// destroyed by then.
class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  static PhysicsWorld* Current();
  static void SetCurrent(PhysicsWorld* world);

  // Syncs, simulates dt seconds, writes moved bodies back to their objects, then sends callbacks.
  void Step(float dt);
  // Brings bodies in line with objects moved by code; every query does this first. Unchanged
  // objects cost one version check each.
  void SyncTransforms();

 private:
  friend struct PhysicsWorldImpl;
  std::unique_ptr<PhysicsWorldImpl> impl_;
};

// Lets scene files name the physics components.
void RegisterPhysicsComponents();

}  // namespace sp
