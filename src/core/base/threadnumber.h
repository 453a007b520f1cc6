#pragma once
// Small per-thread numbers: the first thread to register (the main thread) is 0.

// Gives the calling thread the next number.
void RegisterThreadNumber();
// The calling thread's number; 0 for a thread that never registered.
int GetThreadNumber();
