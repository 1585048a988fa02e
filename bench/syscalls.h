#pragma once
// What a benchmark's timings leave out: the system calls each phase of a
// piece of work makes, and the process's own memory apart from the file
// pages it maps. The work runs once more in a child process traced with
// ptrace (untimed: tracing makes every system call slow) and calls
// markPhase() at the end of each phase. The child's memory is sampled as
// it starts and where the work calls sample(); the growth between the two
// is the work's own, apart from what the child shares with its parent.
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Resident {
    long ownKiB = 0;       // anonymous pages: heap, stacks, the page pools
    long fileKiB = 0;      // pages of mapped files: the program, its libraries, mapped tables
    long peakKiB = 0;      // the most resident at any one time (VmHWM)
};

inline Resident residentMemory()
{
    Resident r;
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return r;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        std::sscanf(line, "RssAnon: %ld", &r.ownKiB);
        std::sscanf(line, "RssFile: %ld", &r.fileKiB);
        std::sscanf(line, "VmHWM: %ld", &r.peakKiB);
    }
    std::fclose(status);
    return r;
}

struct Traced {
    std::vector<uint64_t> calls; // system calls of each phase
    Resident memory;             // grown between the child's start and the work's sample
};

// The phase mark: a system call the work makes for nothing else.
inline void markPhase() { ::syscall(SYS_getppid); }

// work(sample) runs in the traced child; it calls markPhase() after each
// phase and sample() once where its memory should be taken.
inline Traced traceSystemCalls(const std::function<void(const std::function<void()>& sample)>& work)
{
    Traced traced;
    int channel[2];
    if (::pipe(channel) != 0)
        return traced;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        ::raise(SIGSTOP);
        const Resident start = residentMemory();
        markPhase();
        work([&] {
            Resident r = residentMemory();
            r.ownKiB -= start.ownKiB;
            r.fileKiB -= start.fileKiB;
            r.peakKiB -= start.peakKiB;
            if (::write(channel[1], &r, sizeof r) != static_cast<ssize_t>(sizeof r))
                std::_Exit(2);
        });
        std::_Exit(0);
    }
    ::close(channel[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
    std::vector<uint64_t> marks;
    uint64_t count = 0;
    bool entering = true;
    int deliver = 0;
    for (;;) {
        ::ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(static_cast<intptr_t>(deliver)));
        deliver = 0;
        if (::waitpid(child, &status, 0) < 0 || WIFEXITED(status) || WIFSIGNALED(status))
            break;
        if (!WIFSTOPPED(status))
            continue;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            deliver = WSTOPSIG(status);
            continue;
        }
        if (entering) {
            const long number = ::ptrace(PTRACE_PEEKUSER, child, offsetof(user_regs_struct, orig_rax), nullptr);
            if (number == SYS_getppid)
                marks.push_back(count);
            else
                ++count;
        }
        entering = !entering;
    }
    for (size_t i = 1; i < marks.size(); ++i)
        traced.calls.push_back(marks[i] - marks[i - 1]);
    if (::read(channel[0], &traced.memory, sizeof traced.memory) != static_cast<ssize_t>(sizeof traced.memory))
        traced.memory = Resident{};
    ::close(channel[0]);
    return traced;
}

} // namespace bench
