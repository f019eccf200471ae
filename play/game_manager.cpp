/*
 * Counts scene changes to decide when an advert may show, and puts the program-wide state back to
 * its starting values.
 */
#include "play/game_manager.h"

#include "platform/engine.h"

void GameManager::ShowAdsOnScene() {
  // Compared before counting: with maxSceneCounter at 2, two calls raise the counter to 1 and 2
  // and the third decides and returns it to 0. In between showAds keeps its last value.
  if (sceneCounter == maxSceneCounter) {
    showAds = sp::System::networkReachable();
    sceneCounter = 0;
  } else {
    ++sceneCounter;
  }
}

void GameManager::ResetDefaults() {
  instance = nullptr;
  showAds = showAdsOnHome = mobAdsInitialized = gamePaused = false;
  showPopUp = true;
  isBannerHide = doOnce = false;
  enableTouchCondition = true;
  currentSceneToReturnTo.clear();
  sceneToReturnTo = 0;
  cameraAspect = 1.3333334f;
  gameSpeed = 0.5f;
  bgMusicVolume = 1.0f;
  sortingOrder = 2;
  reductionOffset = 0.1f;
  addOffset = 0.4f;
  musicState = soundState = true;
  musicValue = soundValue = 1.0f;
  disableVibration = false;
  dishName.clear();
  buttonIndex = 0;
  scored = collidedToWall = ballReleased = false;
  score = 0;
  countOnce = false;
  index = 0;
  sceneRepeated = false;
  mapSelected = 0;
  miniGameComplete = miniGameCompleteFromDropDownMenu = cameFromDropDownMenu = false;
  microwaveDoorClosed = doubleAmount = false;
  minigameOfNewButtonPressed = false;
  sceneCounter = maxSceneCounter = 0;
  minigameName.clear();
  cameraPreviousPosition = {0, 0, -10};
  defaultCameraAspect = 0;
}
