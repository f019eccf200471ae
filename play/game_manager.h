#pragma once
// Program-wide game state that outlives a scene. Everything is static; a scene may carry the
// component so that callers can reach ShowAdsOnScene through instance.
#include <string>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"

class GameManager : public sp::Component {
 public:
  SP_COMPONENT(GameManager)

  static inline sp::Ref<GameManager> instance;
  static inline bool showAds = false;
  static inline bool showAdsOnHome = false;
  static inline bool mobAdsInitialized = false;
  static inline bool gamePaused = false;
  static inline bool showPopUp = true;
  static inline bool isBannerHide = false;
  static inline bool doOnce = false;
  static inline bool enableTouchCondition = true;
  static inline std::string currentSceneToReturnTo;
  static inline int sceneToReturnTo = 0;
  static inline float cameraAspect = 1.3333334f;
  static inline float gameSpeed = 0.5f;
  static inline float bgMusicVolume = 1.0f;
  static inline int sortingOrder = 2;
  static inline float reductionOffset = 0.1f;
  static inline float addOffset = 0.4f;
  static inline bool musicState = true;
  static inline bool soundState = true;
  static inline float musicValue = 1.0f;
  static inline float soundValue = 1.0f;
  static inline bool disableVibration = false;
  static inline std::string dishName;
  static inline int buttonIndex = 0;
  static inline bool scored = false;
  static inline bool collidedToWall = false;
  static inline bool ballReleased = false;
  static inline int score = 0;
  static inline bool countOnce = false;
  static inline int index = 0;
  static inline bool sceneRepeated = false;
  static inline int mapSelected = 0;
  static inline bool miniGameComplete = false;
  static inline bool miniGameCompleteFromDropDownMenu = false;
  static inline bool cameFromDropDownMenu = false;
  static inline bool microwaveDoorClosed = false;
  static inline bool doubleAmount = false;
  static inline bool minigameOfNewButtonPressed = false;  // the dish game was opened with every dish bought
  static inline int sceneCounter = 0;
  static inline int maxSceneCounter = 0;
  // An in-room minigame pop-up: which one is open, where the room camera stood and the aspect
  // it had, so the room can be given back as it was.
  static inline std::string minigameName;
  static inline sp::Vec3 cameraPreviousPosition{0, 0, -10};
  static inline float defaultCameraAspect = 0;

  void Awake() override { instance = this; }
  // Decides at every maxSceneCounter-th scene change whether an interstitial is due.
  void ShowAdsOnScene();
  // Back to the start-of-program values (tests and a fresh run).
  static void ResetDefaults();
};
