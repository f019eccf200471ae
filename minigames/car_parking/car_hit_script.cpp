/*
 * Filters the car's physics contacts by tag and passes them on to the current CarParkingScript, if
 * there is one.
 */
#include "minigames/car_parking/car_hit_script.h"

#include "minigames/car_parking/car_parking_script.h"
#include "platform/fields.h"
#include "platform/physics.h"
#include "play/names.h"

using namespace sp;

void CarHitScript::OnCollisionEnter2D(Collider2D* other) {
  CarParkingScript* game = CarParkingScript::instance.get();
  if (!other || other->gameObject()->tag != Tags::kObstacle || !game) return;
  // Read before the hit: a knock that takes the last life ends the driving, and would get no
  // burst.
  const bool counts = game->driving();
  game->HitAnotherCar();
  if (counts && knockPS) knockPS->Play();
}

void CarHitScript::OnSpot(Collider2D* other) {
  if (other && other->gameObject()->tag == Tags::kParkingSpot && CarParkingScript::instance)
    CarParkingScript::instance->InParkingSpot();
}

void CarHitScript::Describe(Fields& f) { f.Field("knockPS", knockPS); }
