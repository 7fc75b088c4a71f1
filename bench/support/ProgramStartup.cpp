// Linked into every benchmark program: the process settings the program makes at start-up
// (app/main.cpp), so that the figures are those of the program.
#include "platform/os/MemoryReuse.h"

namespace {

const bool kStarted = [] {
    MemoryReuse::KeepFreedMemoryForReuse();
    MemoryReuse::WarmHeapInBackground();
    return true;
}();

} // namespace
