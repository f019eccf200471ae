#include "shell/save_on_leaving.h"

#include "platform/analytics.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "play/state_saver_and_loader.h"

namespace {

void KeepTheVisit(sp::System::Leaving) {
  // Outside a room (menus, minigames) there is no saver and nothing of the room to keep.
  if (StateSaverAndLoader::instance) StateSaverAndLoader::instance->SaveTheState();
  sp::Prefs().Flush();
  sp::Analytics().Flush();
}

}  // namespace

void SaveTheVisitWhenTheAppLeaves() {
  static const char owner = 0;
  sp::System::aboutToLeave().Remove(&owner);
  sp::System::aboutToLeave().Add(&owner, KeepTheVisit);
}
