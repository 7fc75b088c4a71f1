#pragma once
#include <cstddef>

// Start-up: keep memory the program frees for its next use instead of handing it back to the system
// at once. A preview builds and drops a document of some megabytes each time; given back, every
// page of the next one is faulted in afresh, which cost more than building it. What stays held is
// bounded (see MemoryReuse.cpp). Where the C library offers no such setting this does nothing.
namespace MemoryReuse {

void KeepFreedMemoryForReuse();

// Makes the first `bytes` of heap the program will use resident, on a thread of its own, and hands
// them to the allocator as free memory. The first report of a session allocates some megabytes in
// small pieces; on a virtual machine each fresh page costs several microseconds, which made the first
// report three times slower than the next. Call after KeepFreedMemoryForReuse; does nothing where
// KeepFreedMemoryForReuse does nothing.
inline constexpr std::size_t kWarmHeapBytes = 16u * 1024 * 1024;
void WarmHeapInBackground(std::size_t bytes = kWarmHeapBytes);

// Blocks until the warm-up started above has finished (at once when none was started).
void WaitForWarmHeap();

// Hands the free memory the allocator keeps back to the system, after a large part of the program
// (the browser engine's pages) has gone for good.
void GiveBackFreeMemory();

} // namespace MemoryReuse
