#pragma once
// The test every tap-driven room prop puts a tap through before it reacts. A tap is refused while
// the child drags something (the finger belongs to the drag) and while the pointer is on an
// on-screen control (the tap belongs to the control). An accepted tap holds the room camera still,
// so that tapping a prop never slides the room; the release gives the camera back.
//
// The room state replays taps through the same gate, so a replayed tap behaves like a real one.

// True when the tap should be acted on; the camera stops panning until ReleasePropTap().
bool PassPropTapGate();

// The finger left the prop. While something is being dragged the drag mover owns the camera's stop
// flag and clears it itself when the drop runs, so it is left alone then.
void ReleasePropTap();
