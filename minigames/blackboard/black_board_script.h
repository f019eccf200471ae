#pragma once
// The chalk's own drawing: while the child holds the chalk and its tip rubs the board, a chalk
// stroke follows the tip. Every time the tip comes onto the board a new stroke starts, drawn over
// the earlier ones; strokes stay until the scene is left.
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/render.h"

class BlackBoardScript : public sp::Component {
 public:
  SP_COMPONENT(BlackBoardScript)

  // A stroke to copy: an (inactive) object with a line renderer that sets the chalk's look.
  sp::Ref<sp::GameObject> lineObject;
  // The chalk's tip, whose trigger meets the board.
  sp::Ref<sp::GameObject> point;
  // Its tag marks the board's surface.
  sp::Ref<sp::GameObject> objectToCollideWith;
  // Steps shorter than this (world units) add no point: a trembling finger does not pile points up.
  float minStep = 0.02f;

  sp::Ref<sp::GameObject> currentLine;
  sp::Ref<sp::LineRenderer> lineRenderer;
  std::vector<sp::Vec3> chalkPosition;
  sp::Vec3 lastPosition;
  bool draw = false;

  // The controller says when the chalk is in the child's hand; a chalk sliding back to its tray
  // draws nothing.
  void DrawWithChalk() { held_ = true; }
  void DonotDrawWithChalk() {
    held_ = false;
    draw = false;
  }
  bool held() const { return held_; }

  // A new stroke at the tip; the stroke continues while AddPoint is fed.
  void StartStroke(sp::Vec3 at);
  // Adds the tip's position to the stroke when it moved far enough.
  void AddPoint(sp::Vec3 at);
  // Every stroke drawn so far, oldest first.
  const std::vector<sp::Ref<sp::GameObject>>& strokes() const { return strokes_; }

  void Start() override;
  void OnTriggerEnter2D(sp::Collider2D* other) override { Rub(other); }
  void OnTriggerStay2D(sp::Collider2D* other) override { Rub(other); }
  void OnTriggerExit2D(sp::Collider2D* other) override;
  void Describe(sp::Fields& f) override;
  void CheckLoaded(std::vector<SceneProblem>& problems) const override;

 private:
  bool OnBoard(const sp::Collider2D* other) const;
  void Rub(sp::Collider2D* other);
  sp::Vec3 Tip() const;

  bool held_ = false;
  std::vector<sp::Ref<sp::GameObject>> strokes_;
};
