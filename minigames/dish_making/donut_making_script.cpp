/*
 * Makes the donut in two phases that are never active together: selectCream while a cream is being
 * picked, addToppings while the recipe is tapped on. InitializeGame opens the first phase,
 * SelectButtonPressed switches to the second, and the tap that places the last topping ends the
 * dish. stop holds back taps during the opening instruction and after the end.
 */
#include "minigames/dish_making/donut_making_script.h"

#include "minigames/frame/minigame_frame.h"
#include "platform/fields.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "play/sound_manager.h"

using namespace sp;

DonutMakingScript::DonutMakingScript() {
  // Registers the confirm step under a string name; OnTouchBegin shows the button but does not
  // call this step itself.
  RegisterOperation("SelectButtonPressed", [this] { SelectButtonPressed(); });
}

void DonutMakingScript::Describe(Fields& f) {
  f.Field("creams", creams);
  f.Field("creamOnDonut", creamOnDonut);
  f.Field("creamSprite", creamSprite);
  DescribeRecipe(f);
  f.Field("text", text);
  f.Field("selectButton", selectButton);
}

// Shows or hides the hints of all creams at once, because any of them is a valid pick, unlike the
// toppings, where ShowNextHint marks a single ingredient.
void DonutMakingScript::ShowCreamHints(bool on) {
  for (auto& cream : creams)
    if (GameObject* hint = HintOf(cream.get())) hint->SetActive(on);
}

// The topping hint is not shown yet; SelectButtonPressed does that once the cream is settled.
// Cream hints appear at once, but taps count only after the instruction's callback clears stop.
void DonutMakingScript::InitializeGame() {
  stop = true;
  selectCream = true;
  addToppings = false;
  MinigameFrame::SetLabel(text.get(), kChooseCreamText);
  ShowCreamHints(true);
  Ref<DonutMakingScript> self = this;
  MinigameFrame::ShowInstruction(this, text.get(), kInstructionHold, [self] {
    if (self) self->stop = false;
  });
}

void DonutMakingScript::Update() {
  if (MinigameFrame::ReadPointer(&location) == MinigameFrame::Pointer::Down) OnTouchBegin();
}

// Picks a cream or adds a topping, depending on the phase. A pick can be changed until the button
// is pressed, because selectCream stays true after it.
void DonutMakingScript::OnTouchBegin() {
  if (stop) return;
  if (selectCream) {
    for (size_t i = 0; i < creams.size(); ++i) {
      if (!MinigameFrame::Hits(creams[i].get(), location)) continue;
      // firstTime turns true with the first pick, and from then on tapping the current cream again
      // does nothing. Before that, cream 0 can be picked although previousIndex already holds 0.
      if (firstTime && previousIndex == static_cast<int>(i)) break;
      if (SoundManager::instance) SoundManager::Effect(SoundManager::instance->buttonClick);
      if (creamOnDonut) {
        if (auto* r = creamOnDonut->GetComponent<SpriteRenderer>(); r && i < creamSprite.size())
          r->sprite = creamSprite[i];
        creamOnDonut->SetActive(true);
      }
      ShowCreamHints(false);
      previousIndex = static_cast<int>(i);
      firstTime = true;
      // The button appears only after a pick, so there is a cream on the donut to confirm.
      Show(selectButton, true);
      if (auto* b = selectButton ? selectButton->GetComponent<Button>() : nullptr) b->interactable = true;
      break;
    }
  }
  // The order of the tests matters: TapRecipe runs only in the topping phase, and the second empty
  // test is true only when this tap placed the last layer.
  if (addToppings && !structure.empty() && TapRecipe() && structure.empty()) {
    addToppings = false;
    stop = true;
    TaskComplete();
  }
}

// Ends the cream phase. Clearing selectCream makes a second press return at once, so the sound,
// burst and topping hint are not repeated.
void DonutMakingScript::SelectButtonPressed() {
  if (!selectCream) return;
  if (auto* b = selectButton ? selectButton->GetComponent<Button>() : nullptr) b->interactable = false;
  Show(selectButton, false);
  selectCream = false;
  SoundManager::Effect(completeSound);
  if (completePS && creamOnDonut) {
    completePS->gameObject()->SetPosition(creamOnDonut->position());
    completePS->Play();
  }
  ShowCreamHints(false);
  ShowNextHint();
  addToppings = true;
  stop = false;
}

void DonutMakingScript::CheckLoaded(std::vector<SceneProblem>& problems) const {
  CheckRecipe(problems);
  if (creams.empty()) problems.push_back({"creams", "no cream to choose"});
  for (size_t i = 0; i < creams.size(); ++i) {
    const GameObject* c = creams[i].get();
    if (!c || !c->GetComponent<BoxCollider2D>() || !HintOf(c))
      problems.push_back({"creams", "cream " + std::to_string(i) +
                                        " is none, has no box collider or no hint (the second child of its parent)"});
  }
  // The two lists run in parallel: tapping creams[i] puts creamSprite[i] on the donut.
  if (creamSprite.size() != creams.size())
    problems.push_back({"creamSprite", "holds " + std::to_string(creamSprite.size()) + " pictures for " +
                                           std::to_string(creams.size()) + " creams"});
  for (size_t i = 0; i < creamSprite.size(); ++i)
    if (!creamSprite[i]) problems.push_back({"creamSprite", "picture " + std::to_string(i) + " is none"});
  if (!creamOnDonut || !creamOnDonut->GetComponent<SpriteRenderer>())
    problems.push_back({"creamOnDonut", "missing or without a sprite to show the cream"});
  if (!selectButton || !selectButton->GetComponent<Button>())
    problems.push_back({"selectButton", "missing or without a button"});
  if (!text || !text->GetComponentInChildren<Text>(true))
    problems.push_back({"text", "missing or without a text label"});
}
