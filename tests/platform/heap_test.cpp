#include "platform/heap.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// A line of /proc/meminfo in bytes, or -1.
int64_t meminfoBytes(const std::string& name)
{
    std::ifstream in("/proc/meminfo");
    std::string key;
    int64_t kiB = 0;
    std::string unit;
    while (in >> key >> kiB >> unit)
        if (key == name + ":")
            return kiB * 1024;
    return -1;
}

TEST(Heap, FreeBytesAreTheSystemsAvailableMemoryAndTheArenasFreeBlocks)
{
    const int64_t available = meminfoBytes("MemAvailable");
    const int64_t total = meminfoBytes("MemTotal");
    if (available < 0)
        GTEST_SKIP() << "no MemAvailable in /proc/meminfo";
    const int64_t free = platform::freeHeapBytes();
    // The system's figure moves between the two reads; a quarter of it is
    // far more than it moves, far less than a wrong unit would show.
    EXPECT_GT(free, available - available / 4);
    EXPECT_LT(free, total + total / 4);
}

} // namespace
