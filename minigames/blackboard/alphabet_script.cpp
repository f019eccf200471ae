/*
 * Carries one letter from pick to win through touch handlers and tweens. Update turns the pointer
 * into begin, move and end calls: a pick sets selectedBigAlphabet and raises the chalk, a press on
 * the chalk sets selectedItem, and moves darken the letter until LetterFinished takes over. From
 * there tween callbacks lead to Celebrate without further input. The flag stop shuts out new
 * presses while the chalk rises or is held, and gameComplete ends pointer reading. Strokes are
 * left to the chalk's BlackBoardScript, which is told when holding starts and ends.
 */
#include "minigames/blackboard/alphabet_script.h"

#include "ads_analytics/analytics_reporter.h"
#include "minigames/blackboard/black_board_script.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/tween.h"
#include "play/game_manager.h"
#include "play/names.h"
#include "play/sound_manager.h"
#include "shell/loading_scene.h"

using namespace sp;

namespace {
SpriteRenderer* SpriteOf(const Ref<GameObject>& o) { return o ? o->GetComponent<SpriteRenderer>() : nullptr; }

void SetAnimator(const Ref<GameObject>& o, bool on) {
  if (auto* an = o ? o->GetComponent<Animator>() : nullptr) an->SetEnabled(on);
}

// Compares the colliders' upright boxes in x and y only, so the tip counts anywhere in a letter's
// box, even beside its lines. Edges that just touch also meet: with y overlapping, x from 0 to 2
// meets x from 2 to 3. A missing or disabled collider meets nothing.
bool BoundsMeet(const GameObject* x, const GameObject* y) {
  const Collider2D* cx = x ? x->GetComponent<Collider2D>() : nullptr;
  const Collider2D* cy = y ? y->GetComponent<Collider2D>() : nullptr;
  if (!cx || !cy || !cx->isActiveAndEnabled() || !cy->isActiveAndEnabled()) return false;
  const Bounds p = cx->bounds(), q = cy->bounds();
  return p.min().x <= q.max().x && q.min().x <= p.max().x && p.min().y <= q.max().y && q.min().y <= p.max().y;
}

void Click() {
  if (SoundManager* sm = SoundManager::instance.get()) sm->PlayEffect(sm->buttonClick);
}

}  // namespace

void AlphabetScript::Describe(Fields& f) {
  f.Field("text", text);
  // Three parallel lists described as one record a letter, so the same index must mean the same
  // letter in each of them.
  f.Records("letters", {{"small", "smallAlphabets", smallAlphabets},
                        {"big", "bigAlphabets", bigAlphabets},
                        {"sound", "alphabetSounds", alphabetSounds}});
  f.Field("chalk", chalk);
  f.Field("selectButton", selectButton);
  f.Field("indicator", indicator);
  f.Field("completePS", completePS);
  f.Field("cheerText", cheerText);
  f.Field("cheerTextToShow", cheerTextToShow);
  f.Field("winPopUp", winPopUp);
  f.Field("backButton", backButton);
  f.Field("endSound", endSound);
  f.Field("endPS", endPS);
}

void AlphabetScript::CheckLoaded(std::vector<SceneProblem>& problems) const {
  // No lives and no lose pop-up here: only the frame's win pop-up and back button are needed.
  std::vector<SceneProblem> frame;
  MinigameFrame::CheckLoaded(frame);
  for (auto& p : frame)
    if (p.field == "winPopUp" || p.field == "backButton") problems.push_back(p);
  if (smallAlphabets.size() != bigAlphabets.size() || smallAlphabets.size() != alphabetSounds.size())
    problems.push_back({"letters", "the letter buttons, big letters and sounds do not pair up"});
  for (size_t i = 0; i < smallAlphabets.size(); ++i) {
    const std::string at = "letters[" + std::to_string(i) + "]";
    if (!smallAlphabets[i] || !smallAlphabets[i]->GetComponent<Collider2D>())
      problems.push_back({at + ".small", "missing or without a collider to press"});
    // The index checks keep lists of uneven length, already reported above, from being read past
    // their end.
    if (i < bigAlphabets.size() && (!bigAlphabets[i] || !SpriteOf(bigAlphabets[i]) ||
                                    !bigAlphabets[i]->GetComponent<Collider2D>()))
      problems.push_back({at + ".big", "missing, or without a sprite and a collider to trace"});
    if (i < alphabetSounds.size() && !alphabetSounds[i]) problems.push_back({at + ".sound", "missing"});
  }
  if (!chalk || !chalk->GetComponent<Collider2D>() || chalk->childCount() == 0 ||
      !chalk->GetChild(0)->GetComponent<Collider2D>())
    problems.push_back({"chalk", "missing, or without a collider and a tip (its first child, with a collider)"});
  else if (chalk->name != kChalkName)
    problems.push_back({"chalk", "is named '" + chalk->name + "'; only an object named \"chalk\" traces"});
}

void AlphabetScript::Start() {
  // The school's own music goes on while the child writes on the board.
  FrameStart(/*muteRoomMusic=*/false);
  previousIndex = 0;
  selectedBigAlphabet = nullptr;
  gameComplete = false;
  // OnTouchBegin ignores presses while this is set; InstructionsDone clears it.
  stop = true;
  selectAlphabet = true;
  // Every letter starts exactly as faint as a finished one is reset to, so each takes the same
  // rubbing (a scene's colour bytes cannot say one half exactly).
  for (auto& big : bigAlphabets) {
    if (!big) continue;
    big->SetActive(false);
    if (SpriteRenderer* r = big->GetComponent<SpriteRenderer>()) r->color.a = kFaintAlpha;
  }
  if (indicator) indicator->SetActive(false);
  FadeOutText();
}

void AlphabetScript::Update() {
  HandleBackKey();
  // The back key above still works after the win; only the pointer is cut off.
  if (gameComplete) return;
  const Pointer p = ReadPointer(&location);
  if (p == Pointer::Down) OnTouchBegin();
  else if (p == Pointer::Up) OnTouchEnded();
  else if (p == Pointer::Held) OnTouchMoved();
}

BlackBoardScript* AlphabetScript::Strokes() const { return chalk ? chalk->GetComponent<BlackBoardScript>() : nullptr; }

float AlphabetScript::LetterAlpha() const {
  const SpriteRenderer* r = SpriteOf(selectedBigAlphabet);
  return r ? r->color.a : 0;
}

void AlphabetScript::OnTouchBegin() {
  if (stop) return;
  // Once a letter is up, another may still be picked while the chalk lies on the tray.
  if (!smallAlphabets.empty() && (selectAlphabet || selectedBigAlphabet)) {
    for (size_t i = 0; i < smallAlphabets.size(); ++i) {
      if (!Hits(smallAlphabets[i].get(), location)) continue;
      ChooseLetter(i);
      break;
    }
  }
  // Tested in the same touch: a letter chosen right where the chalk lies hands the chalk over too.
  if (chalk && Hits(chalk.get(), location)) PickUpChalk();
}

// The first pick also brings the chalk up. Later picks, recognised by selectedBigAlphabet being
// set, only swap the big letter and its sound, because the chalk has been raised already.
void AlphabetScript::ChooseLetter(size_t i) {
  const bool chalkUp = selectedBigAlphabet != nullptr;
  // previousIndex is 0 even before the first pick, so it counts only when a letter is up;
  // otherwise a first tap on letter 0 would be ignored.
  if (chalkUp && static_cast<size_t>(previousIndex) == i) return;
  Click();
  if (auto* an = smallAlphabets[i]->GetComponent<Animator>()) {
    an->SetEnabled(true);
    an->Play("ButtonAnimation");
  }
  if (previousIndex >= 0 && static_cast<size_t>(previousIndex) < bigAlphabets.size())
    if (GameObject* before = bigAlphabets[static_cast<size_t>(previousIndex)].get()) {
      before->SetActive(false);
      // A letter left half traced starts faint again when it comes back.
      if (SpriteRenderer* r = before->GetComponent<SpriteRenderer>()) r->color.a = kFaintAlpha;
    }
  if (i < bigAlphabets.size() && bigAlphabets[i]) bigAlphabets[i]->SetActive(true);
  previousIndex = static_cast<int>(i);
  selectedBigAlphabet = i < bigAlphabets.size() ? bigAlphabets[i] : Ref<GameObject>();
  playClip = i < alphabetSounds.size() ? alphabetSounds[i] : nullptr;
  selectAlphabet = false;
  if (chalkUp) return;
  // Further presses wait until the rise ends, when RaiseChalk's callback clears this.
  stop = true;
  RaiseChalk();
}

// Keeps the chalk's x and changes its height to kChalkRestY. Without a chalk there is no tween to
// wait for, so stop is cleared at once.
void AlphabetScript::RaiseChalk() {
  if (!chalk) {
    stop = false;
    return;
  }
  if (selectButton) selectButton->SetActive(false);
  Ref<AlphabetScript> self = this;
  const Vec3 p = chalk->position();
  Tweens::Move(chalk.get(), {p.x, kChalkRestY, 0}, GameManager::gameSpeed).OnComplete([self] {
    // The tween may end after this component is gone or the game is won, and must not open the
    // board to touches then.
    if (!self || self->gameComplete) return;
    SetAnimator(self->chalk, true);
    self->stop = false;
  });
}

void AlphabetScript::PickUpChalk() {
  // Stays set for as long as the chalk is held, so a new press cannot swap the letter in the
  // middle of a stroke.
  stop = true;
  selectedItem = chalk;
  Click();
  // The animator rests while the finger leads the chalk, and OnTouchEnded switches it on again.
  SetAnimator(chalk, false);
  chalk->SetRotation(0);
  SetSortingLayer(chalk.get(), GameLayers::kDrag, true);
  if (indicator) indicator->SetActive(true);
  // The spot OnTouchEnded and LetterFinished send the chalk back to, so it is stored before the
  // first move.
  previousPosition = chalk->position();
  lastPosition = previousPosition;
  a = 0;
  if (BlackBoardScript* s = Strokes()) s->DrawWithChalk();
}

// A release without the chalk in hand does nothing. Lifting the finger after the first letter pick
// therefore leaves stop set while the chalk is still rising.
void AlphabetScript::OnTouchEnded() {
  if (!selectedItem) return;
  GameObject* c = selectedItem.get();
  // Drawing ends before the chalk jumps back, so the jump leaves no stroke across the board.
  if (BlackBoardScript* s = Strokes()) s->DonotDrawWithChalk();
  c->SetPosition(previousPosition);
  if (indicator) indicator->SetActive(false);
  SetSortingLayer(c, GameLayers::kDefault, true);
  SetAnimator(selectedItem, true);
  selectedItem = nullptr;
  stop = false;
}

void AlphabetScript::OnTouchMoved() {
  GameObject* c = selectedItem.get();
  if (!c) return;
  // The gate counts every second step of continuous movement: a chalk rubbed to and fro darkens
  // the letter steadily, a chalk held still adds nothing.
  if (a == 0) {
    cpos = c->position();
    a = 1;
  }
  // Take a chalk going from P0 to P1 to P2. The first call stores P0 and leaves a at 1, so that
  // move is not counted. The second finds the chalk at P1 instead of P0 and clears a, so the move
  // to P2 counts. The third stores P2 and the cycle starts again.
  if (cpos != c->position()) a = 0;
  c->SetPosition(location);
  // A chalk that stops right after an uncounted move still gets a cleared in the next call; this
  // test keeps that call from darkening the letter.
  const bool moved = c->position() != lastPosition;
  GameObject* tip = c->childCount() > 0 ? c->GetChild(0) : nullptr;
  if (moved && c->name == kChalkName && a == 0 && BoundsMeet(selectedBigAlphabet.get(), tip)) {
    if (SpriteRenderer* r = SpriteOf(selectedBigAlphabet)) {
      // From 0.5 in steps of 0.01 a letter takes about fifty counted steps, so roughly a hundred
      // moves with the tip over it.
      r->color.a += kDarkenStep;
      if (r->color.a >= 1) {
        r->color.a = 1;
        LetterFinished();
        return;
      }
    }
  }
  lastPosition = c->position();
}

void AlphabetScript::LetterFinished() {
  if (indicator) indicator->SetActive(false);
  if (SoundManager* sm = SoundManager::instance.get()) sm->StopLoop();
  SoundManager::Effect(playClip);
  if (completePS && selectedBigAlphabet) {
    completePS->gameObject()->SetPosition(selectedBigAlphabet->position());
    completePS->Play();
  }
  RaiseCompletionFlags();
  if (BlackBoardScript* s = Strokes()) s->DonotDrawWithChalk();
  // Held here for the slide back, because clearing selectedItem turns a later OnTouchEnded, also
  // when called from StopPlay, into a no-op.
  GameObject* c = selectedItem.get();
  selectedItem = nullptr;
  stop = true;
  // Won: the pointer is no longer read, so a late release cannot put the chalk anywhere.
  gameComplete = true;
  ShowBackButton(false);
  Ref<AlphabetScript> self = this;
  if (!c) {
    Celebrate();
    return;
  }
  // Each stage starts in the callback of the one before: back to the tray, down out of the way,
  // then the letter fades. The win is declared only after the last, and a letter without a sprite
  // skips the fade.
  Tweens::Move(c, previousPosition, 1).OnComplete([self] {
    if (!self || !self->chalk) return;
    GameObject* ch = self->chalk.get();
    SetSortingLayer(ch, GameLayers::kDefault, true);
    Tweens::Move(ch, {ch->position().x, kChalkAwayY, 0}, 1).OnComplete([self] {
      if (!self) return;
      SpriteRenderer* r = SpriteOf(self->selectedBigAlphabet);
      if (!r) {
        self->Celebrate();
        return;
      }
      Tweens::Fade(r, 0, GameManager::gameSpeed).OnComplete([self] {
        if (self) self->Celebrate();
      });
    });
  });
}

void AlphabetScript::Celebrate() {
  if (GameObject* big = selectedBigAlphabet.get()) {
    big->SetActive(false);
    // The fade left the letter at alpha 0, so its colour is put back to white at the starting
    // faintness.
    if (SpriteRenderer* r = big->GetComponent<SpriteRenderer>()) r->color = Color{1, 1, 1, kFaintAlpha};
  }
  previousIndex = 0;
  selectedBigAlphabet = nullptr;
  selectAlphabet = true;
  ShowBackButton(false);
  gameComplete = true;
  TaskComplete();
  Vibrate();
  RunCheerSequence();
}

void AlphabetScript::SelectButtonPressed() {
  if (selectButton) selectButton->SetActive(false);
  selectAlphabet = false;
  RaiseChalk();
}

void AlphabetScript::StopPlay() {
  stop = true;
  if (selectedItem) OnTouchEnded();
  // OnTouchEnded clears stop when it puts a held chalk back, so it has to be set again here or the
  // board would take presses after play was stopped.
  stop = true;
}
