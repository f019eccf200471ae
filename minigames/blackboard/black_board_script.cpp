#include "minigames/blackboard/black_board_script.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/fields.h"
#include "platform/instantiate.h"
#include "platform/physics.h"
#include "platform/scene.h"

using namespace sp;

void BlackBoardScript::Describe(Fields& f) {
  f.Field("lineObject", lineObject);
  f.Field("point", point);
  f.Field("objectToCollideWith", objectToCollideWith);
  f.Field("paintOnto", paintOnto);
  f.Field("minStep", minStep);
  f.Field("fadeLength", fadeLength);
}

void BlackBoardScript::CheckLoaded(std::vector<SceneProblem>& problems) const {
  if (!lineObject || !lineObject->GetComponent<LineRenderer>())
    problems.push_back({"lineObject", "missing or without a LineRenderer; the chalk would leave no stroke"});
  if (!point || !point->GetComponent<Collider2D>())
    problems.push_back({"point", "missing or without a collider; the chalk's tip cannot meet the board"});
  if (!objectToCollideWith) problems.push_back({"objectToCollideWith", "missing; nothing marks the board"});
  if (!paintOnto || !paintOnto->GetComponent<SpriteRenderer>() || !paintOnto->GetComponent<SpritePaint>())
    problems.push_back({"paintOnto", "missing, or without a SpriteRenderer and a SpritePaint; finished chalk would have nowhere to go"});
  if (!(fadeLength > 0)) problems.push_back({"fadeLength", "must be more than 0"});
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
    EndStroke();
    return;
  }
  if (!draw) StartStroke(Tip());
  else AddPoint(Tip());
}

void BlackBoardScript::OnTriggerExit2D(Collider2D* other) {
  // Only leaving the board ends a stroke: the tip crossing a letter's outline does not.
  if (OnBoard(other)) EndStroke();
}

void BlackBoardScript::StartStroke(Vec3 at) {
  EndStroke();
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
  // The first point twice: a touch that does not move yet has a stroke to grow.
  chalkPosition.assign(2, at);
  line->points = chalkPosition;
  currentLine = copy;
  lineRenderer = line;
  look_ = lineObject->GetComponent<LineRenderer>();
  paint_ = paintOnto ? paintOnto->GetComponent<SpritePaint>() : nullptr;
  lastPosition = at;
  strokeLength_ = 0;
  ++strokeCount_;
  pointsDrawn_ += 2;
  StartPiece();
  draw = true;
}

void BlackBoardScript::AddPoint(Vec3 at) {
  LineRenderer* line = lineRenderer.get();
  if (!line) {
    draw = false;
    return;
  }
  const float step = Distance(at, lastPosition);
  if (step < minStep) return;
  chalkPosition.push_back(at);
  // A piece ends exactly where the look turns back, so that its two ends say all of its look and
  // the next piece starts with the look this one ended with. (A finger that jumps far may pass
  // several turns in one step.)
  const Vec3 from = lastPosition;
  const float fromLength = strokeLength_, toLength = strokeLength_ + step;
  const bool canPaint = paint_.get() != nullptr;
  for (int turns = 0; canPaint && toLength > nextTurn_ && turns < 64; ++turns) {
    line->points.push_back(Lerp(from, at, (nextTurn_ - fromLength) / step));
    strokeLength_ = nextTurn_;
    ++pointsDrawn_;
    PaintPiece();
  }
  line->points.push_back(at);
  lastPosition = at;
  strokeLength_ = toLength;
  ++pointsDrawn_;
  // The newest piece's look is brought up to date once a frame, in LateUpdate.
  if (line->points.size() >= kLivePoints) PaintPiece();
}

void BlackBoardScript::LateUpdate() {
  if (lineRenderer) LookOfPiece();
}

void BlackBoardScript::EndStroke() {
  draw = false;
  if (LineRenderer* line = lineRenderer.get()) {
    PaintPiece();
    line->points.clear();
  }
  if (currentLine) Destroy(currentLine.get());
  currentLine = nullptr;
  lineRenderer = nullptr;
}

void BlackBoardScript::PaintPiece() {
  LineRenderer* line = lineRenderer.get();
  SpritePaint* paint = paint_.get();
  if (!line || !paint) return;
  LookOfPiece();
  paint->Paint(*line);
  line->points.erase(line->points.begin(), line->points.end() - 1);
  StartPiece();
}

void BlackBoardScript::StartPiece() {
  pieceStart_ = strokeLength_;
  float turns = fadeLength > 0 ? std::floor(pieceStart_ / fadeLength) : 0;
  // A piece that starts right on a turn belongs after it, whatever the division's rounding says.
  if (fadeLength > 0 && (turns + 1) * fadeLength <= pieceStart_) turns += 1;
  nextTurn_ = fadeLength > 0 ? (turns + 1) * fadeLength : std::numeric_limits<float>::infinity();
  pieceLook_ = LookAt(pieceStart_);
  pieceRising_ = static_cast<long long>(turns) % 2 == 0;
  LookOfPiece();
}

float BlackBoardScript::LookAt(float along) const {
  if (!(fadeLength > 0)) return 0;
  const float turns = along / fadeLength;
  const float whole = std::floor(turns);
  const float part = turns - whole;
  return static_cast<long long>(whole) % 2 == 0 ? part : 1 - part;
}

void BlackBoardScript::LookOfPiece() {
  LineRenderer* line = lineRenderer.get();
  const LineRenderer* look = look_.get();
  if (!line || !look) return;
  // Within a piece the look runs one way, from its start towards the next turn.
  const float from = pieceLook_;
  const float run = fadeLength > 0 ? (strokeLength_ - pieceStart_) / fadeLength : 0;
  const float to = std::clamp(pieceRising_ ? from + run : from - run, 0.0f, 1.0f);
  line->startColor = Lerp(look->startColor, look->endColor, from);
  line->endColor = Lerp(look->startColor, look->endColor, to);
  line->startWidth = Lerp(look->startWidth, look->endWidth, from);
  line->endWidth = Lerp(look->startWidth, look->endWidth, to);
}
