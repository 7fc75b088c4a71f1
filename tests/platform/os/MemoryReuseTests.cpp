#include "platform/os/MemoryReuse.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#if defined(__GLIBC__)
#include <sys/resource.h>
#endif

namespace {

#if defined(__GLIBC__) && !defined(HALVORN_SANITIZED)
long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}
#endif

} // namespace

TEST(MemoryReuse, WaitReturnsWithoutAWarmUpAndIgnoresOversizedOnes)
{
    MemoryReuse::WaitForWarmHeap();
    MemoryReuse::WarmHeapInBackground(0);
    MemoryReuse::WarmHeapInBackground(std::size_t{1} << 40);
    MemoryReuse::WaitForWarmHeap();
}

// After the warm-up, a few megabytes in small pieces come from memory that is already resident.
TEST(MemoryReuse, WarmedHeapServesSmallAllocationsWithoutFreshPages)
{
#if !defined(__GLIBC__) || defined(HALVORN_SANITIZED)
    GTEST_SKIP() << "the C library's own allocator only";
#else
    MemoryReuse::KeepFreedMemoryForReuse();
    constexpr std::size_t kBytes = 8u * 1024 * 1024;
    MemoryReuse::WarmHeapInBackground(kBytes);
    MemoryReuse::WaitForWarmHeap();

    std::vector<char*> pieces;
    pieces.reserve(kBytes / 2 / 96);
    const long before = MinorFaults();
    for (std::size_t used = 0; used < kBytes / 2; used += 96) {
        char* piece = static_cast<char*>(std::malloc(80));
        piece[0] = 1;
        piece[79] = 1;
        pieces.push_back(piece);
    }
    const long faults = MinorFaults() - before;
    for (char* piece : pieces)
        std::free(piece);
    // 4 MiB of fresh pages would be about a thousand faults.
    EXPECT_LT(faults, 100);
#endif
}
