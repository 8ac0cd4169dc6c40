#pragma once
// The GUI thread's message queue of platform/win (messages posted or sent to the class library's
// windows from any thread, and their timers), drained from Qt's event loop. Private to the layer.

// Makes queued work on the calling thread's queue wake Qt's event loop; only the main thread's
// queue is hooked. Safe to call more than once.
void HookGuiQueue();
// Serves the messages sent to this thread, then passes each posted message and due timer waiting
// now through the application. True when it handled any.
bool DispatchQueuedMessages();
