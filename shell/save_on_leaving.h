#pragma once
// The back key is not the only way out of a room: the window closes, a stop signal comes, the
// system ends the app or sends it to the background (where a phone often ends it unasked). Each
// keeps the visit the way the back key does: the open room is saved and the stores are flushed.

// Subscribes to the platform's leaving event; calling it again changes nothing.
void SaveTheVisitWhenTheAppLeaves();
