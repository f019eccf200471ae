#include "props/register.h"

void RegisterRoomPropComponents() {
  RegisterAppliances();
}
