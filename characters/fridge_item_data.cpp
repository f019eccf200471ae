/*
 * Exposes a stock item's link to its fridge as "fridgeObject".
 */
#include "characters/fridge_item_data.h"

#include "platform/fields.h"

void FridgeItemData::Describe(sp::Fields& f) { f.Field("fridgeObject", fridgeObject); }
