#include "platform/os/MemoryReuse.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace MemoryReuse {

void KeepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    // Blocks up to 32 MiB come from the heap rather than their own mapping, and up to 64 MiB of
    // free heap top stays mapped.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

} // namespace MemoryReuse
