/*
 * Each frame it makes the badge opaque if one listed bar is filled to half or less and transparent
 * if none is, changing only the colour.
 */
#include "characters/character_button_notification_script.h"

#include "platform/fields.h"
#include "platform/log.h"
#include "platform/ui.h"

using namespace sp;

void CharacterButtonNotificationScript::Update() {
  if (fillBar.empty()) return;
  GameObject* badgeObj = gameObject()->GetChild(0);
  Image* badge = badgeObj ? badgeObj->GetComponent<Image>() : nullptr;
  if (!badge) {
    // Update runs every frame, so the flag keeps this to a single warning.
    if (!warned_) {
      warned_ = true;
      Warn(this, "child 0 has no Image to use as the badge");
    }
    return;
  }
  for (auto& bar : fillBar) {
    Image* im = bar ? bar->GetComponent<Image>() : nullptr;
    if (im && im->fillAmount <= 0.5f) {
      badge->color = Color{1, 1, 1, 1};
      return;
    }
  }
  badge->color = Color{1, 1, 1, 0};
}

void CharacterButtonNotificationScript::Describe(Fields& f) { f.Field("fillBar", fillBar); }
