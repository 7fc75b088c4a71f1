#include "platform/os/MemoryReuse.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

TEST(MemoryReuse, WaitReturnsWithoutAWarmUpAndIgnoresOversizedOnes)
{
    MemoryReuse::WaitForWarmHeap();
    MemoryReuse::WarmHeapInBackground(0);
    MemoryReuse::WarmHeapInBackground(std::size_t{1} << 40);
    MemoryReuse::WaitForWarmHeap();
}

// After the warm-up, a few megabytes in small pieces come from the free memory it handed to the
// allocator: the heap the allocator holds does not grow for them (its own count, whatever earlier
// work left in it). How many fresh pages that saves is measured in bench/MemoryReuseBench.cpp.
TEST(MemoryReuse, WarmedHeapServesSmallAllocationsFromTheMemoryItPrepared)
{
#if !defined(__GLIBC__) || defined(HALVORN_SANITIZED)
    GTEST_SKIP() << "the C library's own allocator only";
#else
    MemoryReuse::KeepFreedMemoryForReuse();
    constexpr std::size_t kBytes = 8u * 1024 * 1024;
    MemoryReuse::WarmHeapInBackground(kBytes);
    MemoryReuse::WaitForWarmHeap();
    const struct mallinfo2 warmed = mallinfo2();
    EXPECT_GE(warmed.fordblks, kBytes) << "the warmed block is kept as free heap";

    std::vector<char*> pieces;
    pieces.reserve(kBytes / 2 / 96);
    for (std::size_t used = 0; used < kBytes / 2; used += 96) {
        char* piece = static_cast<char*>(std::malloc(80));
        piece[0] = 1;
        piece[79] = 1;
        pieces.push_back(piece);
    }
    const struct mallinfo2 used = mallinfo2();
    for (char* piece : pieces)
        std::free(piece);
    EXPECT_EQ(used.arena, warmed.arena) << "the pieces took heap beyond the warmed memory";
#endif
}
