/*
 * Assembles a playable minigame without loading a scene, by creating the objects and putting them
 * into the game's public fields. A test calls BuildGame, sets what it wants to vary, and runs a
 * frame so that Start happens before it uses the game. Hooks called by the frame only raise
 * counters in TinyGame, so a test can see when control came back to the rules.
 */
#pragma once
// A minigame on the frame built in code: a camera carrying a small rules class, three lives, the
// revival offer's buttons and the win and lose pop-ups laid out as the frame expects.
#include <string>
#include <vector>

#include "minigames/frame/minigame_frame.h"
#include "platform/camera.h"
#include "platform/ui.h"
#include "tests/shell/loading_fixture.h"

namespace frame_test {

class TinyGame : public MinigameFrame {
 public:
  SP_COMPONENT(TinyGame)
  int timeUps = 0, revivals = 0, stops = 0, instructionsDone = 0;
  void Start() override { FrameStart(); }
  void Update() override { HandleBackKey(); }

 protected:
  std::string OwnScene() const override { return "Tiny Game"; }
  void TimeUp() override { ++timeUps; }
  void Revived() override { ++revivals; }
  void StopPlay() override { ++stops; }
  void InstructionsDone() override { ++instructionsDone; }
};

class FrameFixture : public loading_test::LoadingFixture {
 protected:
  // Null until BuildGame has run; the component belongs to the camera object.
  TinyGame* game = nullptr;

  sp::GameObject* Control(const std::string& name, sp::GameObject* parent) {
    auto* o = scene().CreateObject(name, parent);
    o->AddComponent<sp::RectTransform>();
    return o;
  }
  sp::GameObject* Button(const std::string& name, sp::GameObject* parent) {
    auto* o = Control(name, parent);
    o->AddComponent<sp::Image>();
    o->AddComponent<sp::Button>();
    return o;
  }
  sp::GameObject* Label(const std::string& name, sp::GameObject* parent) {
    auto* o = Control(name, parent);
    o->AddComponent<sp::Text>();
    return o;
  }
  // A pop-up: a dimmer, then the panel holding a picture and the buttons.
  sp::GameObject* PopUp(const std::string& name, sp::GameObject* canvas, const std::vector<std::string>& buttons) {
    auto* p = Control(name, canvas);
    Control("Dim", p);
    auto* panel = Control("Panel", p);
    Control("Picture", panel);
    // The order of the names fixes the index by which PopUpButton finds each button.
    for (auto& b : buttons) Button(b, panel);
    p->SetActive(false);
    p->SetLocalScale(sp::Vec3::zero());
    return p;
  }

  // Builds the game; it starts on the next frame.
  void BuildGame() {
    Named("Tiny Game");
    // The scenes that can be opened; a test erases a name to make opening it fail.
    files = {"Tiny Game", "LoadingScene", "Selection Scene", "4. Bedroom Scene"};
    Fader();
    auto* cam = scene().CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<sp::Camera>();
    game = cam->AddComponent<TinyGame>();
    auto* canvas = scene().CreateObject("Canvas");
    canvas->AddComponent<sp::Canvas>();
    auto* bar = Control("Lives", canvas);
    // The order matters: Life0 is the first to be lost.
    for (int i = 0; i < 3; ++i) game->lifes.push_back(Control("Life" + std::to_string(i), bar));
    game->backButton = Button("Back", canvas);
    game->videoAdButton = Button("Video", canvas);
    // This has to be the video button's first child, because OfferLabel reads child 0.
    Label("Seconds", game->videoAdButton.get());
    game->skipButton = Button("Skip", canvas);
    game->videoAdButton->SetActive(false);
    game->skipButton->SetActive(false);
    game->winPopUp = PopUp("Win", canvas, {"Collect", "Double", "Retry"});
    game->losePopUp = PopUp("Lose", canvas, {"Retry", "Back"});
    game->cheerText = Label("Cheer", canvas);
    game->timer = Label("Clock", canvas);
    game->text = Label("Instructions", canvas);
  }

  // The class name is needed: the fixture's own Label creates an object, while the frame's reads
  // the text of one.
  std::string OfferLabel() const { return MinigameFrame::Label(game->videoAdButton->GetChild(0)); }
  bool Shown(const sp::Ref<sp::GameObject>& o) const { return o && o->activeSelf(); }
  sp::Button* PopUpButton(const sp::Ref<sp::GameObject>& popUp, int i) const {
    return MinigameFrame::PopUpButtons(popUp.get()).at(static_cast<size_t>(i));
  }
  // LoseLife returns the lives left, so three lives give 2, 1, 0 and the loop ends. It also works
  // when some are already gone. The offer is opened here because losing the last life is not
  // relied on to open it.
  void LoseAllLives() {
    while (game->LoseLife() > 0) {
    }
    game->OpenRevivalOffer();
  }
};

}  // namespace frame_test
