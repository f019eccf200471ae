#include "minigames/car_parking/car_hit_script.h"

#include "minigames/car_parking/car_parking_script.h"
#include "platform/physics.h"
#include "play/names.h"

using namespace sp;

void CarHitScript::OnCollisionEnter2D(Collider2D* other) {
  if (other && other->gameObject()->tag == Tags::kObstacle && CarParkingScript::instance)
    CarParkingScript::instance->HitAnotherCar();
}

void CarHitScript::OnSpot(Collider2D* other) {
  if (other && other->gameObject()->tag == Tags::kParkingSpot && CarParkingScript::instance)
    CarParkingScript::instance->InParkingSpot();
}
