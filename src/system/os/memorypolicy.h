#pragma once
// How the process's allocator treats large blocks.

namespace sys::os {

// Large blocks come from the allocator's heaps, and freed memory stays there
// for the next request, instead of each large block being mapped afresh and
// unmapped when freed. Fresh pages cost a page fault each at first touch,
// which made up a large share of the start-up (decoded pictures, the
// graphics driver's buffers). false when the allocator refused the policy.
bool KeepFreedMemoryForReuse();

}  // namespace sys::os
