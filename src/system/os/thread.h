#pragma once
// Native threads with the three priorities the engine asks for.
#include <cstddef>
#include <functional>
#include <thread>

namespace sys::os {

enum class ThreadPriority { Normal, AboveNormal, BelowNormal, Idle };

// Threads started here have at least this much stack, whatever the stack
// limit of the environment.
constexpr size_t kThreadStackBytes = size_t(8) << 20;

// The stack size threads start with (at least kThreadStackBytes).
size_t ThreadStackBytes();

// Starts a thread running body at the given priority. A priority the process
// may not take (above normal needs privileges) leaves the thread at normal.
std::thread StartThread(std::function<void()> body, ThreadPriority priority);

// Priority of the calling thread, applied from inside it.
void SetCurrentThreadPriority(ThreadPriority priority);

}  // namespace sys::os
