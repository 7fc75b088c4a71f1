#include "platform/os/MemoryReuse.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>
#endif

namespace MemoryReuse {

namespace {

// Blocks up to this size come from the heap rather than their own mapping.
constexpr std::size_t kHeapBlockLimit = 32u * 1024 * 1024;

struct WarmState
{
    std::mutex mutex;
    std::condition_variable done;
    int running = 0;
};

WarmState& State()
{
    // Never destroyed: a warm-up may still run while the process exits.
    static WarmState* state = new WarmState;
    return *state;
}

} // namespace

void KeepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    // Blocks up to 32 MiB come from the heap rather than their own mapping, and up to 64 MiB of
    // free heap top stays mapped.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kHeapBlockLimit));
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    // Small blocks freed beyond the per-thread cache are merged at once instead of piling up in the
    // fast lists: freeing a large report left millions there, and the next larger request walked
    // them all (an eighth of the time per week of a 5,200-week report, nothing at 52).
    mallopt(M_MXFAST, 0);
#endif
}

void WarmHeapInBackground(std::size_t bytes)
{
#if defined(__GLIBC__)
    // Taken here, so the block lies in this thread's heap (below the 32 MiB mapping threshold); freed
    // on the warm-up thread it goes back to that same heap, where the next allocations find it.
    if (bytes == 0 || bytes > kHeapBlockLimit)
        return;
    char* block = static_cast<char*>(std::malloc(bytes));
    if (!block)
        return;
    WarmState& state = State();
    {
        std::lock_guard lock(state.mutex);
        ++state.running;
    }
    auto warm = [block, bytes, &state] {
        const long page = sysconf(_SC_PAGESIZE) > 0 ? sysconf(_SC_PAGESIZE) : 4096;
        for (std::size_t at = 0; at < bytes; at += static_cast<std::size_t>(page)) {
            block[at] = 0;
            // Keeps the compiler from dropping stores into a block that is freed unread.
            asm volatile("" ::"r"(block + at) : "memory");
        }
        std::free(block);
        std::lock_guard lock(state.mutex);
        --state.running;
        state.done.notify_all();
    };
    try {
        std::thread(warm).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the heap stays cold, nothing waits for it.
        std::free(block);
        std::lock_guard lock(state.mutex);
        --state.running;
        state.done.notify_all();
    }
#else
    (void)bytes;
#endif
}

void WaitForWarmHeap()
{
    WarmState& state = State();
    std::unique_lock lock(state.mutex);
    state.done.wait(lock, [&state] { return state.running == 0; });
}

void GiveBackFreeMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace MemoryReuse
