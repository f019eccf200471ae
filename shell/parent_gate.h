#pragma once
// A grown-up check in front of anything that leaves the game (the store page): a sum a reader
// answers at a glance and a four-year-old cannot, with three big answers. A right answer does the
// guarded thing; a wrong one, the close button or the back key just shut the gate again.
#include <functional>
#include <vector>

#include "platform/assets.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/ui.h"

class ParentGate : public sp::Component {
 public:
  SP_COMPONENT(ParentGate)
  ParentGate();

  sp::Ref<sp::GameObject> popUp;  // the dim and the card; hidden while the gate is shut
  sp::Ref<sp::Text> questionText;
  std::vector<sp::Ref<sp::Button>> answerButtons;
  std::vector<sp::Ref<sp::Text>> answerTexts;  // one a button, in the same order
  // The screen's own controls, made non-interactable while the gate asks and given back as they were.
  std::vector<sp::Ref<sp::Button>> buttonsToLock;
  const sp::AudioClip* buttonClickSound = nullptr;

  // Opens the gate; onPassed runs once, only after the right answer. A second Ask while open is ignored.
  void Ask(std::function<void()> onPassed);
  void Answer(int index);
  void Close();
  bool isOpen() const { return open_; }
  int correctAnswerIndex() const { return correct_; }
  // True while any gate of the scene is open, or one shut on this frame's back key, so other
  // back-key handlers leave that key to it whatever order the updates run in.
  static bool AnyOpen();

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void Describe(sp::Fields& f) override;

 private:
  void Click();
  void SetLocked(bool on);
  bool open_ = false;
  int correct_ = -1;
  std::function<void()> onPassed_;
  std::vector<bool> wasInteractable_;
  static inline int openCount_ = 0;
  static inline long backKeyFrame_ = -1;
};
