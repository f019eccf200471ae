// The room props of the play framework (attachers, generators, switches, multi-state props).
#include "platform/fields.h"
#include "play/attacher_objects.h"
#include "play/object_generator.h"
#include "play/state_changer_object.h"
#include "play/switcher_object.h"
#include "play/thread_handler.h"
#include "play/thread_renderer.h"

// Reached through RegisterPlayComponents, which calls it before its own registrations. A new prop
// type needs its own line here, with its header included above, to be registered along with the
// others.
void RegisterPropComponents() {
  using sp::RegisterComponent;
  RegisterComponent<AttacherObjects>("AttacherObjects");
  RegisterComponent<ThreadRenderer>("ThreadRenderer");
  RegisterComponent<ThreadHandler>("ThreadHandler");
  RegisterComponent<ObjectGenerator>("ObjectGenerator");
  RegisterComponent<SwitcherObject>("SwitcherObject");
  RegisterComponent<StateChangerObject>("StateChangerObject");
}
