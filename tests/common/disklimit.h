#pragma once
// A full disk for one stretch of a test: while a DiskLimit lives, no file
// of the process can grow past `bytes` (the file size limit; the write
// fails with EFBIG, its signal ignored), as writes fail on a disk that has
// filled up. Writes inside a file's present length still succeed.
#include <sys/resource.h>

#include <csignal>
#include <cstdint>

class DiskLimit {
public:
    explicit DiskLimit(uint64_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous_;
        limit.rlim_cur = static_cast<rlim_t>(bytes);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~DiskLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    DiskLimit(const DiskLimit&) = delete;
    DiskLimit& operator=(const DiskLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};
