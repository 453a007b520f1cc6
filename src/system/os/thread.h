#pragma once
// Native threads with the three priorities the engine asks for.
#include <functional>
#include <thread>

namespace sys::os {

enum class ThreadPriority { Normal, AboveNormal, BelowNormal, Idle };

// Starts a thread running body at the given priority. A priority the process
// may not take (above normal needs privileges) leaves the thread at normal.
std::thread StartThread(std::function<void()> body, ThreadPriority priority);

// Priority of the calling thread, applied from inside it.
void SetCurrentThreadPriority(ThreadPriority priority);

}  // namespace sys::os
