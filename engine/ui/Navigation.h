// The UI module's own links between the event system's parts: the keyboard focus's state, which
// the event system forgets with its pointers and the drawing asks where the ring goes, and the
// queued pointer events, which the frame's key handling dispatches first.
#pragma once

namespace sling {

class GameObject;

namespace Navigation {

/// Forgets the focus and the focus it remembers (scene changes, tests).
void Reset();
/// The object whose ring is drawn this frame, or null.
GameObject* RingObject();

}  // namespace Navigation

/// Dispatches the pointer events the game queued (EventSystem::QueuePointer).
void DispatchQueuedPointers();

}  // namespace sling
