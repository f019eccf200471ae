#pragma once
// Sits on an attacher: when the child presses it, every string of the room is lifted onto the drag
// layer so that the string of the object being picked up draws in front of the room with it.
#include "platform/object.h"

class ThreadHandler : public sp::Component {
 public:
  SP_COMPONENT(ThreadHandler)
  void OnColliderPressed() override;
};

// Puts the line of every object tagged "Thread" on the sorting layer.
void PutThreadsOnLayer(sp::Scene* scene, const char* layer);
