/*
 * Poses a sum, compares the index of the pressed button with the stored one and runs the guarded
 * action on a match. Ask sets up a round, Answer and Close end it, and Update turns the back key
 * into a Close. open_ marks this gate's own round, while the static openCount_ and backKeyFrame_
 * are shared between gates so that AnyOpen can answer for them together. An opening adds one to
 * openCount_, and Close or OnDestroy takes it off again.
 */
#include "shell/parent_gate.h"

#include <algorithm>
#include <string>

#include "platform/audio.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/time.h"

using namespace sp;

ParentGate::ParentGate() {
  RegisterOperation("OnAnswer0", [this] { Answer(0); });
  RegisterOperation("OnAnswer1", [this] { Answer(1); });
  RegisterOperation("OnAnswer2", [this] { Answer(2); });
  RegisterOperation("OnClose", [this] { Close(); });
}

void ParentGate::Describe(Fields& f) {
  f.Field("popUp", popUp);
  f.Field("questionText", questionText);
  f.Records("answers", {{"button", "answerButtons", answerButtons}, {"text", "answerTexts", answerTexts}});
  f.Field("buttonsToLock", buttonsToLock);
  f.Field("buttonClickSound", buttonClickSound);
}

// The frame number serves a handler that runs after Update has shut the gate on the same key
// press: openCount_ may be back to 0, but the frame still matches.
bool ParentGate::AnyOpen() { return openCount_ > 0 || backKeyFrame_ == Time::frameCount(); }

void ParentGate::Start() {
  if (!popUp) Warn(this, "popUp is not set; the gate can never open");
  if (answerButtons.size() < 2 || answerButtons.size() != answerTexts.size())
    Warn(this, "needs at least two answer buttons, each with its text");
  if (popUp) popUp->SetActive(false);
}

// A gate destroyed while open has not gone through Close, so its share of the static count is
// taken off here; otherwise AnyOpen would stay true in later scenes.
void ParentGate::OnDestroy() {
  if (open_) --openCount_;
  open_ = false;
}

void ParentGate::SetLocked(bool on) {
  if (on) {
    wasInteractable_.clear();
    for (auto& b : buttonsToLock) {
      // A null entry is stored as false rather than skipped, which keeps the flags aligned by
      // index with buttonsToLock.
      wasInteractable_.push_back(b && b->interactable);
      if (b) b->interactable = false;
    }
    return;
  }
  for (size_t i = 0; i < buttonsToLock.size() && i < wasInteractable_.size(); ++i)
    if (buttonsToLock[i]) buttonsToLock[i]->interactable = wasInteractable_[i];
}

void ParentGate::Ask(std::function<void()> onPassed) {
  const size_t n = std::min(answerButtons.size(), answerTexts.size());
  if (open_ || !popUp || n < 2) return;
  // Two-digit plus one-digit: instant for a reader, out of reach for a child who cannot read yet.
  const int a = Random::Range(12, 20), b = Random::Range(3, 10);
  // For example 14 + 7 gives 21, with 11, 19, 20, 22, 23 and 31 as the wrong answers to draw from.
  const int sum = a + b;
  correct_ = Random::Range(0, static_cast<int>(n));
  // Wrong answers sit close to the right one, so guessing by size does not help; all differ.
  std::vector<int> wrong{sum - 10, sum - 2, sum - 1, sum + 1, sum + 2, sum + 10};
  for (size_t i = wrong.size(); i > 1; --i) std::swap(wrong[i - 1], wrong[static_cast<size_t>(Random::Range(0, static_cast<int>(i)))]);
  std::vector<int> answers;
  // w moves on only at wrong slots: with three buttons and correct_ = 1 they get wrong[0], sum,
  // wrong[1].
  for (size_t i = 0, w = 0; i < n; ++i) answers.push_back(static_cast<int>(i) == correct_ ? sum : wrong[w++ % wrong.size()]);
  if (questionText) questionText->text = "Grown-ups: what is " + std::to_string(a) + " + " + std::to_string(b) + "?";
  for (size_t i = 0; i < n; ++i)
    if (answerTexts[i]) answerTexts[i]->text = std::to_string(answers[i]);
  onPassed_ = std::move(onPassed);
  open_ = true;
  ++openCount_;
  SetLocked(true);
  popUp->SetActive(true);
  // Close leaves the answers non-interactable, so each round switches them on again.
  for (auto& btn : answerButtons)
    if (btn) btn->interactable = true;
}

void ParentGate::Click() {
  auto* source = gameObject()->GetComponent<AudioSource>();
  if (source && buttonClickSound) source->PlayOneShot(buttonClickSound);
}

void ParentGate::Answer(int index) {
  if (!open_) return;
  Click();
  // The action is moved out before Close clears onPassed_ and runs after it, so it finds the gate
  // shut and may call Ask again.
  std::function<void()> passed = index == correct_ ? std::move(onPassed_) : nullptr;
  Close();
  if (passed) passed();
}

void ParentGate::Close() {
  if (!open_) return;
  open_ = false;
  --openCount_;
  onPassed_ = nullptr;
  correct_ = -1;
  // The answers go dead at once, so a second tap in the same frame cannot answer again.
  for (auto& btn : answerButtons)
    if (btn) btn->interactable = false;
  if (popUp) popUp->SetActive(false);
  SetLocked(false);
}

void ParentGate::Update() {
  if (!open_ || !Input::GetKeyDown(Key::Back)) return;
  backKeyFrame_ = Time::frameCount();
  Close();
}
