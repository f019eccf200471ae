#include "minigames/blackboard/black_board_script.h"

#include "platform/fields.h"
#include "platform/instantiate.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "play/game_manager.h"

using namespace sp;

void BlackBoardScript::Describe(Fields& f) {
  f.Field("lineObject", lineObject);
  f.Field("point", point);
  f.Field("objectToCollideWith", objectToCollideWith);
  f.Field("minStep", minStep);
}

void BlackBoardScript::CheckLoaded(std::vector<SceneProblem>& problems) const {
  if (!lineObject || !lineObject->GetComponent<LineRenderer>())
    problems.push_back({"lineObject", "missing or without a LineRenderer; the chalk would leave no stroke"});
  if (!point || !point->GetComponent<Collider2D>())
    problems.push_back({"point", "missing or without a collider; the chalk's tip cannot meet the board"});
  if (!objectToCollideWith) problems.push_back({"objectToCollideWith", "missing; nothing marks the board"});
}

void BlackBoardScript::Start() { lastPosition = Tip(); }

Vec3 BlackBoardScript::Tip() const {
  const Vec3 p = point ? point->position() : gameObject()->position();
  return {p.x, p.y, 0};
}

bool BlackBoardScript::OnBoard(const Collider2D* other) const {
  return other && objectToCollideWith && other->gameObject()->tag == objectToCollideWith->tag;
}

void BlackBoardScript::Rub(Collider2D* other) {
  if (!OnBoard(other)) return;
  if (!held_) {
    draw = false;
    return;
  }
  if (!draw) StartStroke(Tip());
  else AddPoint(Tip());
}

void BlackBoardScript::OnTriggerExit2D(Collider2D* other) {
  // Only leaving the board ends a stroke: the tip crossing a letter's outline does not.
  if (OnBoard(other)) draw = false;
}

void BlackBoardScript::StartStroke(Vec3 at) {
  if (!lineObject) return;
  GameObject* copy = Instantiate(lineObject.get());
  copy->SetActive(true);
  copy->SetPosition(at);
  auto* line = copy->GetComponent<LineRenderer>();
  if (!line) {
    Warn(this, "the copy of '" + lineObject->Path() + "' draws no line; the chalk leaves no stroke");
    Destroy(copy);
    return;
  }
  chalkPosition.clear();
  chalkPosition.push_back(at);
  chalkPosition.push_back(at);
  line->points = chalkPosition;
  // Later strokes draw over earlier ones.
  line->sortingOrder = GameManager::sortingOrder++;
  currentLine = copy;
  lineRenderer = line;
  strokes_.emplace_back(copy);
  lastPosition = at;
  draw = true;
}

void BlackBoardScript::AddPoint(Vec3 at) {
  LineRenderer* line = lineRenderer.get();
  if (!line) {
    draw = false;
    return;
  }
  if (Distance(at, lastPosition) < minStep) return;
  chalkPosition.push_back(at);
  line->points.push_back(at);
  lastPosition = at;
}
