#pragma once
// The scene catalogue and the loading screen between scenes.
//
// Every scene a child travels to through a menu has a catalogue index. A caller runs its exit,
// then LoadingScene::LoadScene(index): the index is kept in SceneNumber (which outlives scene
// changes) and "LoadingScene" opens. There the bar fills for about 3.3 s, the due interstitial is
// asked for when the bar passes half way, and the frame after the bar is full the catalogue scene
// replaces the loading screen.
//
// A target that cannot open is refused before anything happens where the child is; if it still
// cannot open once the bar is full (a scene started directly on the loading screen, a bad
// SceneNumber), the loading screen takes the child back to where it came from rather than
// leaving a full bar up for ever.
#include <array>
#include <string>
#include <string_view>

#include "platform/assets.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/ui.h"

class LoadingScene : public sp::Component {
 public:
  SP_COMPONENT(LoadingScene)

  static constexpr std::string_view kLoadingSceneName = "LoadingScene";
  static constexpr std::array<std::string_view, 18> kSceneCatalogue = {
      "1. Main Menu Scene",     "2. Admin Office Scene", "3. Study Room Scene",   "4. Bedroom Scene",
      "5. Playing Lounge Scene", "6. Washroom Scene",    "7. Mess Canteen Scene", "8. Entrance Scene",
      "9. DartGame",            "10. Car Parking Scene", "11. BasketBall Scene",  "12. Soccer Scene",
      "13. Fishing Scene",      "14. Blackboard Scene",  "15. Dish Making Scene", "16. WhackAMoleScene",
      "17. Bird Shooting Scene", "Selection Scene"};
  static constexpr int kMainMenu = 0;

  // The catalogue index the loading screen opens next.
  static inline int SceneNumber = 0;
  // The scene that asked for the loading screen: where a child goes back to when the target
  // cannot open after all. Empty when the loading screen was the first scene.
  static inline std::string cameFrom;

  sp::Ref<sp::Image> LoadingBar;
  float LoadingTime = 0.3f;
  bool barFilled = false;
  sp::Ref<sp::Text> percentageText;
  sp::Ref<sp::GameObject> loadingTextObject;
  sp::Ref<sp::GameObject> adsTextObject;
  // Optional: a picture that rides on the bar's leading edge (its anchors follow the fill).
  sp::Ref<sp::RectTransform> barRider;
  // Optional: heard as the screen starts, through the scene's sound manager, when sound is on.
  const sp::AudioClip* startSound = nullptr;

  // The catalogue name of an index; empty outside 0-17.
  static std::string_view SceneName(int index);
  // Whether the index can be opened through the loading screen now. When it cannot, logs one line
  // that starts with `who` and says what is missing.
  static bool CanOpen(int sceneNumber, const std::string& who);
  // Keeps the index and opens the loading screen; false (with a log line, nothing changed) when
  // the index or its scene cannot open.
  static bool LoadScene(int sceneNumber);
  // "Loading: 37%" for a fill of 0.372.
  static std::string ProgressText(float fill);
  // The active scene's name, also for scenes built in code.
  static std::string ActiveSceneName();

  // Opens the catalogue scene of SceneNumber; when it cannot, goes back (see above).
  void goToNextScene();
  float fill() const { return fill_; }

  void Start() override;
  void Update() override;
  void Describe(sp::Fields& f) override;

 private:
  void ShowFill();
  void RequestInterstitial();
  void GoBack(std::string_view failedTarget);

  // The bar's fill, kept here as well so the screen still moves on without a bar image.
  float fill_ = 0;
};
