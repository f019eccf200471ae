/*
 * Ties each minigame component class to a text name through sp::RegisterComponent, in one function
 * that takes no arguments and keeps no state of its own. The template argument picks the class and
 * the string is the name it is known by. Both are spelled alike throughout, odd spellings and
 * lower-case initials included.
 */
#include "minigames/register.h"

#include "minigames/basketball/basket_ball_main.h"
#include "minigames/basketball/basket_collider.h"
#include "minigames/bird_shooter/game_console_script.h"
#include "minigames/bird_shooter/score_script.h"
#include "minigames/blackboard/alphabet_script.h"
#include "minigames/blackboard/black_board_script.h"
#include "minigames/car_parking/car_hit_script.h"
#include "minigames/car_parking/car_parking_script.h"
#include "minigames/darts/dart_game_script.h"
#include "minigames/dish_making/burger_making_script.h"
#include "minigames/dish_making/dish_making_main_script.h"
#include "minigames/dish_making/donut_making_script.h"
#include "minigames/dish_making/pizza_making_script.h"
#include "minigames/fishing/fish_movement.h"
#include "minigames/fishing/fish_script.h"
#include "minigames/frame/mini_game_sounds.h"
#include "minigames/frame/minigame_audio_script.h"
#include "minigames/light_experiment/experiement_pop_up_script.h"
#include "minigames/light_experiment/light_experiement_script.h"
#include "minigames/soccer/goal_counter_script.h"
#include "minigames/soccer/soccer_scipt.h"
#include "minigames/soccer/wall_collision_script.h"
#include "minigames/whack_a_mole/hammer_hit.h"
#include "minigames/whack_a_mole/hammer_hitting_detected.h"
#include "minigames/whack_a_mole/hole_data.h"
#include "minigames/whack_a_mole/wack_mole.h"
#include "platform/fields.h"

// The compiler checks the class but not the string, so a mistyped name still builds. When a class
// is renamed, keep the string that existing scenes use, or change those scenes along with it.
void RegisterMinigameComponents() {
  sp::RegisterComponent<MinigameAudioScript>("MinigameAudioScript");
  sp::RegisterComponent<MiniGameSounds>("MiniGameSounds");
  sp::RegisterComponent<BasketBallMain>("BasketBallMain");
  sp::RegisterComponent<BasketCollider>("BasketCollider");
  sp::RegisterComponent<SoccerScipt>("SoccerScipt");
  // Works as a pair with SoccerScipt: it looks for that component on the main camera's object when
  // a shot misses.
  sp::RegisterComponent<goalCounterScript>("goalCounterScript");
  sp::RegisterComponent<wallCollisionScript>("wallCollisionScript");
  // Declared in wall_collision_script.h beside wallCollisionScript. It is a different class from
  // ScoreScript below, and the two names differ by a few letters, so take care not to merge them.
  sp::RegisterComponent<scoreScipt>("scoreScipt");
  sp::RegisterComponent<CarParkingScript>("CarParkingScript");
  sp::RegisterComponent<CarHitScript>("CarHitScript");
  sp::RegisterComponent<DishMakingMainScript>("DishMakingMainScript");
  sp::RegisterComponent<PizzaMakingScript>("PizzaMakingScript");
  sp::RegisterComponent<BurgerMakingScript>("BurgerMakingScript");
  sp::RegisterComponent<DonutMakingScript>("DonutMakingScript");
  sp::RegisterComponent<WackMole>("WackMole");
  sp::RegisterComponent<HoleData>("HoleData");
  // Sends the hammer to the tapped item, while HammerHit below decides what the blow counts for; a
  // hammer game needs both.
  sp::RegisterComponent<HammerHittingDetected>("HammerHittingDetected");
  sp::RegisterComponent<HammerHit>("HammerHit");
  sp::RegisterComponent<DartGameScript>("DartGameScript");
  sp::RegisterComponent<AlphabetScript>("AlphabetScript");
  sp::RegisterComponent<BlackBoardScript>("BlackBoardScript");
  sp::RegisterComponent<LightExperiementScript>("LightExperiementScript");
  sp::RegisterComponent<ExperiementPopUpScript>("ExperiementPopUpScript");
  sp::RegisterComponent<GameConsoleScript>("GameConsoleScript");
  sp::RegisterComponent<ScoreScript>("ScoreScript");
  sp::RegisterComponent<DestroyCloudsScript>("DestroyCloudsScript");
  sp::RegisterComponent<FishScript>("FishScript");
  sp::RegisterComponent<FishMovement>("FishMovement");
}
