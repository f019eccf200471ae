#include "props/register.h"

#include "props/appliances.h"
#include "props/cleaning.h"
#include "props/media.h"
#include "props/running_fixtures.h"

void RegisterPropsComponents() {
  RegisterMediaComponents();
  RegisterRunningFixtureComponents();
  RegisterCleaningComponents();
  RegisterApplianceComponents();
}
