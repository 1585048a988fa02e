#pragma once
// The free-memory figure of the desktop's memory indicator.
//
// The DOS program showed the free heap: the space not yet taken by the heap
// plus the free blocks inside it. The nearest honest figure on Linux is the
// memory the kernel reports as available for new allocations without
// swapping (MemAvailable in /proc/meminfo) plus the bytes the allocator
// holds free inside its arenas (glibc's mallinfo2 fordblks), which this
// process can reuse without asking the kernel. Limits set by a cgroup or
// by setrlimit are not looked at.
//
// glibc offers no consistency check of its heap and an empty heap cannot
// happen once the program runs, so the figure never reports the DOS
// program's "Heap corrupt" or "No heap" states.
#include <cstdint>

namespace platform {

// Free bytes as above; 0 when neither figure can be read.
int64_t freeHeapBytes();

} // namespace platform
