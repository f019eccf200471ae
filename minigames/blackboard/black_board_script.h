#pragma once
// The chalk's own drawing: while the child holds the chalk and its tip rubs the board, a chalk
// stroke follows the tip. Every time the tip comes onto the board a new stroke starts, drawn over
// the earlier ones; strokes stay until the scene is left.
//
// Only the newest few points of a stroke are a line of their own; the rest has been painted onto
// the board's picture (a SpritePaint), so a board covered in chalk draws as fast as a clean one.
// Chalk along a stroke goes from the stroke template's start look (colour and width) to its end
// look and back every fadeLength, as a hand presses harder and lighter; a piece painted keeps the
// look it had.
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
  // The board's picture (a SpriteRenderer with a SpritePaint) that finished chalk becomes part of.
  sp::Ref<sp::GameObject> paintOnto;
  // Steps shorter than this (world units) add no point: a trembling finger does not pile points up.
  float minStep = 0.02f;
  // World units of stroke from the template's start look to its end look.
  float fadeLength = 2.5f;
  // The most points the newest piece of a stroke holds before it is painted onto the board.
  static constexpr size_t kLivePoints = 24;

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
    EndStroke();
  }
  bool held() const { return held_; }

  // A new stroke at the tip; the stroke continues while AddPoint is fed.
  void StartStroke(sp::Vec3 at);
  // Adds the tip's position to the stroke when it moved far enough.
  void AddPoint(sp::Vec3 at);
  // Strokes begun since the scene opened, and the points they hold in all (the finger's, and one
  // where the look of a stroke turns).
  int strokeCount() const { return strokeCount_; }
  size_t pointsDrawn() const { return pointsDrawn_; }

  void Start() override;
  void LateUpdate() override;
  void OnTriggerEnter2D(sp::Collider2D* other) override { Rub(other); }
  void OnTriggerStay2D(sp::Collider2D* other) override { Rub(other); }
  void OnTriggerExit2D(sp::Collider2D* other) override;
  void Describe(sp::Fields& f) override;
  void CheckLoaded(std::vector<SceneProblem>& problems) const override;

 private:
  bool OnBoard(const sp::Collider2D* other) const;
  void Rub(sp::Collider2D* other);
  sp::Vec3 Tip() const;
  void EndStroke();
  // Paints the newest piece onto the board and starts the next one where it ended.
  void PaintPiece();
  void StartPiece();
  // Sets the newest piece's look from where it starts and ends along the stroke.
  void LookOfPiece();
  // 0 at the template's start look, 1 at its end look.
  float LookAt(float along) const;

  bool held_ = false;
  sp::Ref<sp::LineRenderer> look_;  // the template's line
  sp::Ref<sp::SpritePaint> paint_;  // the board's, found when a stroke starts
  int strokeCount_ = 0;
  size_t pointsDrawn_ = 0;
  float strokeLength_ = 0, pieceStart_ = 0, nextTurn_ = 0, pieceLook_ = 0;
  bool pieceRising_ = true;
};
