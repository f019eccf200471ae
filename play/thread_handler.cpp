/*
 * Pressing the collider moves the LineRenderers of objects found under the Thread tag to the drag
 * layer; tagged objects without one are skipped.
 */
#include "play/thread_handler.h"
#include "play/names.h"

#include "platform/render.h"
#include "platform/scene.h"

using namespace sp;

void PutThreadsOnLayer(Scene* scene, const char* layer) {
  if (!scene) return;
  for (GameObject* o : scene->FindAllWithTag("Thread"))
    if (auto* line = o->GetComponent<LineRenderer>()) line->sortingLayerName = layer;
}

void ThreadHandler::OnColliderPressed() { PutThreadsOnLayer(gameObject()->scene(), GameLayers::kDrag); }
