#include "platform/heap.h"

#include "platform/file.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace platform {

namespace {

// MemAvailable in bytes, or 0 when /proc/meminfo cannot be read (an old
// kernel without the line, a system without /proc).
int64_t availableBytes()
{
    const File meminfo = File::open("/proc/meminfo", File::Access::ReadOnly);
    char text[4096];
    const int64_t n = meminfo.readAt(0, text, sizeof text - 1);
    if (n <= 0)
        return 0;
    text[n] = '\0';
    const char* line = std::strstr(text, "MemAvailable:");
    if (!line)
        return 0;
    const long long kiB = std::strtoll(line + std::strlen("MemAvailable:"), nullptr, 10);
    return kiB > 0 ? kiB * 1024 : 0;
}

} // namespace

int64_t freeHeapBytes()
{
    const struct mallinfo2 arenas = mallinfo2();
    return availableBytes() + static_cast<int64_t>(arenas.fordblks);
}

} // namespace platform
