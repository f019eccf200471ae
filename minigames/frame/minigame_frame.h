#pragma once
// What every minigame controller stands on: start-up, the pointer, the instruction text, the
// countdown clock, the score label, lives with the rewarded-video revival offer, the completion
// flags, the cheer and the win and lose pop-ups, retry and the way back to the room.
//
// A minigame is a rules class deriving from this plus a scene file. The rules call the frame's
// operations at the moments their game decides; the frame never knows the game's pieces except
// through the few hooks below (what to hide when play stops, how to put play back after a revival).
//
// Pop-up layout the frame relies on: a pop-up's second child is its panel, and the panel's second,
// third and (for three-button pop-ups) fourth children are the buttons. Scenes that break it are
// refused when they load.
#include <functional>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/particles.h"
#include "platform/scheduler.h"
#include "platform/ui.h"

class MinigameFrame : public sp::Component {
 public:
  // --- scene fields shared by the controllers (each controller describes those it has)
  sp::Ref<sp::GameObject> text;       // instruction text, faded in and out before play
  sp::Ref<sp::GameObject> cheerText;  // starts transparent
  std::vector<std::string> cheerTextToShow;
  sp::Ref<sp::GameObject> winPopUp;
  sp::Ref<sp::GameObject> losePopUp;
  sp::Ref<sp::GameObject> backButton;
  const sp::AudioClip* endSound = nullptr;
  sp::Ref<sp::ParticleSystem> endPS;
  sp::Ref<sp::GameObject> timer;
  int maxMinute = 1;
  float timerSpeed = 1;
  std::vector<sp::Ref<sp::GameObject>> lifes;
  sp::Ref<sp::GameObject> videoAdButton;  // its first child is the seconds label
  sp::Ref<sp::GameObject> skipButton;
  int maxCount = 5;

  // Seconds the instruction text stays before it fades out.
  float instructionHold = 5;
  // Put before the minutes of the countdown clock ("0" reads 01:00).
  std::string timerPrefix;

  // --- state
  int count = 0;
  int timeCount = 0;
  int minute = 0;
  std::vector<sp::Ref<sp::GameObject>> lifesTemp;

  // --- start-up and the pointer
  // Some games keep the room's music playing under their own sounds; the others mute it.
  void FrameStart(bool muteRoomMusic = true);
  enum class Pointer { None, Down, Held, Up };
  // The primary pointer this frame (first touch, else the mouse's first button) and its world point.
  static Pointer ReadPointer(sp::Vec3* world);
  // Whether the world point lies in the box of the object's 2D collider.
  static bool Hits(const sp::GameObject* o, sp::Vec3 world);
  // The device back key does what the on-screen back button does, while that button is up.
  void HandleBackKey();

  // --- instruction text, clock, score
  void FadeOutText();
  // The label under `text` fades in, stays `hold` seconds, fades out, then `done` runs (at once
  // when there is no label). Nothing runs once `owner` is gone.
  static void ShowInstruction(sp::Component* owner, sp::GameObject* text, float hold, std::function<void()> done);
  void CallTimer();
  void InitiateTimer(bool waitFirst);
  static std::string ScoreText(int score, int maxScore) {
    return std::to_string(score) + " / " + std::to_string(maxScore);
  }
  static void SetLabel(sp::GameObject* holder, const std::string& s);
  static std::string Label(const sp::GameObject* holder);

  // --- lives and the revival offer
  // Hides and drops the first life; the lives left.
  int LoseLife();
  void OpenRevivalOffer();
  void FillAmount();
  void SkipButtonPressed();
  void StopVideoButton();
  void ResumeVideoButton();
  void RegainHealth();

  // --- winning and losing
  static void RaiseCompletionFlags();
  void TaskComplete();
  // The cheer fades in, stays, fades out, then the win pop-up grows.
  void RunCheerSequence();
  void ShowCheer(std::function<void()> shown);
  void ChangeCheerText();
  void ShowPopUp(sp::GameObject* popUp);
  static std::vector<sp::Button*> PopUpButtons(const sp::GameObject* popUp);
  static void PopUpTeardown(sp::GameObject* popUp);
  void Vibrate();
  void ReportFailed();
  // Shown again it takes presses again: it was made non-interactable only if it was pressed.
  void ShowBackButton(bool on);

  // --- pop-up buttons and the ways out
  void WinPopUpButtonPressed(bool collectButton);
  void RetryButtonPressed();
  void PopUpButtonPressed(bool pressed);
  // A game with more to stop than the frame knows of (birds in the air, a rod in the hand) says so.
  virtual void BackButtonPressed();
  void GoBack();
  void ReopenScene();

  void CheckLoaded(std::vector<SceneProblem>& problems) const override;

 protected:
  MinigameFrame();
  // The scene's own name, which retry opens again.
  virtual std::string OwnScene() const = 0;
  // Hooks of the rules: the clock ran out; the instruction text has gone; play stops for good
  // (back button); play is put back after a revival.
  virtual void TimeUp() {}
  virtual void InstructionsDone() {}
  virtual void StopPlay() {}
  virtual void Revived() {}
  // Names of the fields as this game's scene calls them, for load messages.
  virtual const char* LosePopUpField() const { return "losePopUp"; }
  virtual const char* LifesField() const { return "lifes"; }
  // Games whose lost lives are not offered back by an advert have no video or skip button.
  virtual bool HasRevivalOffer() const { return true; }
  // Game seconds the way out waits before the fade: most games let the last move land for 1.6 s.
  virtual float ExitWait() const { return 1.6f; }
  // Describes the fields every controller with lives and the revival offer shares.
  void DescribeFrame(sp::Fields& f);

 protected:
  void CheckPopUp(std::vector<SceneProblem>& problems, const char* field, const sp::GameObject* popUp,
                  size_t buttons) const;

 private:
  sp::Routine Countdown(bool waitFirst);
  sp::Routine RevivalCountdown();
  sp::Routine CheerStays();
  void ShowCount();
};
