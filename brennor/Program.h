#pragma once
// ZorbBrennor's start and end: one instance per user, the splash, the shared data module and the
// start window, then the message loop until the start window closes.

// Returns 0 in every case: also when another instance took over, and after a failed start,
// which the plain message dialog reports.
int RunZorbBrennor();
