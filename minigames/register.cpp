#include "minigames/register.h"

#include "minigames/basketball/basket_ball_main.h"
#include "minigames/basketball/basket_collider.h"
#include "minigames/frame/mini_game_sounds.h"
#include "minigames/frame/minigame_audio_script.h"
#include "platform/fields.h"

void RegisterMinigameComponents() {
  sp::RegisterComponent<MinigameAudioScript>("MinigameAudioScript");
  sp::RegisterComponent<MiniGameSounds>("MiniGameSounds");
  sp::RegisterComponent<BasketBallMain>("BasketBallMain");
  sp::RegisterComponent<BasketCollider>("BasketCollider");
}
