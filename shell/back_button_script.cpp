#include "shell/back_button_script.h"

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "play/state_saver_and_loader.h"
#include "shell/go_to_next_scene.h"

void BackButtonScript::Update() {
  if (!sp::Input::GetKeyDown(sp::Key::Back) || stop) return;
  // A next-room or Home exit already running goes on to where it was going.
  if (SceneAlreadyLeaving(Where())) return;
  stop = true;
  if (StateSaverAndLoader::instance) StateSaverAndLoader::instance->SaveTheState();
  // A way back that does not exist yet leaves the child in the room; the key must keep working.
  if (!sp::SceneManager::LoadScene(goToSceneName)) stop = false;
}

void BackButtonScript::Describe(sp::Fields& f) { f.Field("goToSceneName", goToSceneName); }
