#pragma once
// Start-up: keep memory the program frees for its next use instead of handing it back to the system
// at once. A preview builds and drops a document of some megabytes each time; given back, every
// page of the next one is faulted in afresh, which cost more than building it. What stays held is
// bounded (see MemoryReuse.cpp). Where the C library offers no such setting this does nothing.
namespace MemoryReuse {

void KeepFreedMemoryForReuse();

} // namespace MemoryReuse
