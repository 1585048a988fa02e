#include "platform/file.h"

#include "platform/faults.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
constexpr mode_t createPermissions = S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;
int writeFailures = 0;

using faults::Op;

// An injected failure behaves as the system call failing with that errno.
bool injected(Op op)
{
    const int error = faults::check(op);
    if (error == 0)
        return false;
    errno = error;
    return true;
}

int openChecked(const std::string& path, int flags, mode_t mode = 0)
{
    if ((flags & O_ACCMODE) != O_RDONLY && injected(Op::OpenForWriting))
        return -1;
    return ::open(path.c_str(), flags | O_CLOEXEC, mode);
}

// One write call; the fault seam may refuse it or let fewer bytes through.
ssize_t writeOnce(int fd, const char* in, size_t length, int64_t offset)
{
    const Op op = offset < 0 ? Op::Write : Op::PositionedWrite;
    size_t allowed = length;
    if (const int error = faults::check(op, length, &allowed)) {
        errno = error;
        return -1;
    }
    if (offset < 0)
        return ::write(fd, in, allowed);
    return ::pwrite(fd, in, allowed, static_cast<off_t>(offset));
}

// Writes until all is written, retrying short and interrupted writes; the
// bytes written, fewer only when the system refused the rest (errno says
// why), or -1 when it refused the first.
int64_t writeAll(int fd, const void* buffer, size_t length, int64_t offset)
{
    const auto* in = static_cast<const char*>(buffer);
    size_t done = 0;
    while (done < length) {
        const int64_t at = offset < 0 ? -1 : offset + static_cast<int64_t>(done);
        const ssize_t n = writeOnce(fd, in + done, length - done, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return done == 0 ? -1 : static_cast<int64_t>(done);
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(done);
}

// ---- the fault guard around a copy from a mapping ----
// A page of a mapping that lies past the end of a shortened file raises
// SIGBUS when touched. While a guarded copy runs, the handler jumps back out
// of it; any other SIGBUS goes to the handler that was there before. One
// jump point serves the process: files are read from one thread.

volatile sig_atomic_t guarding = 0;
sigjmp_buf guardJump;
struct sigaction previousBus {};

void onBus(int, siginfo_t*, void*)
{
    if (guarding) {
        guarding = 0;
        siglongjmp(guardJump, 1);
    }
    // Not ours (a fault no copy of ours caused ends the program anyway): put
    // the earlier handler back; the faulting access runs again and meets it.
    sigaction(SIGBUS, &previousBus, nullptr);
    if (!(previousBus.sa_flags & SA_SIGINFO) && previousBus.sa_handler == SIG_IGN)
        signal(SIGBUS, SIG_DFL);
}

void installGuard()
{
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_sigaction = onBus;
        // SA_NODEFER: the jump out of the handler leaves SIGBUS unblocked,
        // so the jump point need not save the signal mask (a system call).
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        return sigaction(SIGBUS, &action, &previousBus) == 0;
    }();
    (void)installed;
}

// false when the copy met a page the file no longer has.
bool guardedCopy(void* to, const void* from, size_t length)
{
    if (sigsetjmp(guardJump, 0) != 0)
        return false;
    guarding = 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(to, from, length);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    guarding = 0;
    return true;
}

bool allZero(const void* bytes, size_t length)
{
    const auto* p = static_cast<const unsigned char*>(bytes);
    return std::all_of(p, p + length, [](unsigned char c) { return c == 0; });
}

size_t pageRounded(int64_t bytes)
{
    const auto page = static_cast<int64_t>(::sysconf(_SC_PAGESIZE));
    return static_cast<size_t>((bytes + page - 1) / page * page);
}
} // namespace

WriteFailure::WriteFailure() { ++writeFailures; }
WriteFailure::~WriteFailure() { --writeFailures; }

File::~File() { close(); }

File::File(File&& other) noexcept
    : fd_(other.fd_), mapReads_(other.mapReads_), map_(other.map_), mapLength_(other.mapLength_),
      knownLength_(other.knownLength_)
{
    other.fd_ = -1;
    other.map_ = nullptr;
    other.mapLength_ = 0;
}

File& File::operator=(File&& other) noexcept
{
    if (this != &other) {
        close();
        fd_ = other.fd_;
        mapReads_ = other.mapReads_;
        map_ = other.map_;
        mapLength_ = other.mapLength_;
        knownLength_ = other.knownLength_;
        other.fd_ = -1;
        other.map_ = nullptr;
        other.mapLength_ = 0;
    }
    return *this;
}

File File::open(const std::string& path, Access access)
{
    const int flags = access == Access::ReadOnly ? O_RDONLY : O_RDWR;
    return File(openChecked(path, flags));
}

File File::create(const std::string& path)
{
    return File(openChecked(path, O_RDWR | O_CREAT | O_TRUNC, createPermissions));
}

File File::openForAppend(const std::string& path)
{
    return File(openChecked(path, O_WRONLY | O_CREAT | O_APPEND, createPermissions));
}

File File::createTemporary(const std::string& prefix, std::string& path)
{
    path = prefix + "XXXXXX";
    if (injected(Op::OpenForWriting))
        return File();
    const int fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0)
        return File();
    File file(fd);
    // mkostemp's owner-only permission would hide the file from other users
    // (the BBS): it gets what any new file gets under the process's umask.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(fd, 0666 & ~mask) != 0) {
        const int error = errno;
        file.close();
        ::unlink(path.c_str());
        errno = error;
        return File();
    }
    return file;
}

void File::mapReads()
{
    if (fd_ < 0)
        return;
    installGuard();
    mapReads_ = true;
}

int64_t File::readAt(int64_t offset, void* buffer, size_t length) const
{
    if (fd_ < 0 || offset < 0)
        return -1;
    if (mapReads_ && length > 0 && mappedRead(offset, buffer, length))
        return static_cast<int64_t>(length);
    return systemRead(offset, buffer, length);
}

// true when the mapping answered the whole read; otherwise the system must,
// and it also tells a read past the end from one that is not.
bool File::mappedRead(int64_t offset, void* buffer, size_t length) const
{
    const int64_t end = offset + static_cast<int64_t>(length);
    if (end > knownLength_) {
        knownLength_ = size();
        if (end > knownLength_)
            return false;
    }
    if (static_cast<uint64_t>(end) > mapLength_ && !coverWithMapping(end))
        return false;
    if (!guardedCopy(buffer, map_ + offset, length)) {
        knownLength_ = -1;
        return false;
    }
    // The cut-off tail of a shortened file's last page reads as zeros, and
    // so would a slot the file no longer has: let the system say which.
    return !allZero(buffer, length);
}

// Maps the file with room to grow, so that slots appended later are read
// without mapping again.
bool File::coverWithMapping(int64_t end) const
{
    unmap();
    const size_t length = pageRounded(std::max<int64_t>(end * 2, int64_t{1} << 16));
    void* at = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd_, 0);
    if (at == MAP_FAILED) {
        // A file system without mappings: system reads from now on.
        mapReads_ = false;
        return false;
    }
    map_ = static_cast<const char*>(at);
    mapLength_ = length;
    return true;
}

void File::unmap() const
{
    if (!map_)
        return;
    ::munmap(const_cast<char*>(map_), mapLength_);
    map_ = nullptr;
    mapLength_ = 0;
}

int64_t File::systemRead(int64_t offset, void* buffer, size_t length) const
{
    auto* out = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd_, out + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(done);
}

int64_t File::writeAt(int64_t offset, const void* buffer, size_t length)
{
    if (fd_ < 0 || offset < 0) {
        errno = EBADF;
        return -1;
    }
    if (writeFailures > 0) {
        errno = ENOSPC;
        return -1;
    }
    const int64_t done = writeAll(fd_, buffer, length, offset);
    if (done > 0 && knownLength_ >= 0)
        knownLength_ = std::max(knownLength_, offset + done);
    return done;
}

int64_t File::append(const void* buffer, size_t length)
{
    if (fd_ < 0) {
        errno = EBADF;
        return -1;
    }
    const int64_t done = writeAll(fd_, buffer, length, -1);
    knownLength_ = -1; // the end moved: ask again
    return done;
}

int64_t File::size() const
{
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0)
        return -1;
    return static_cast<int64_t>(st.st_size);
}

int File::sync()
{
    if (fd_ < 0 || injected(Op::Sync))
        return -1;
    return ::fsync(fd_) == 0 ? 0 : -1;
}

bool File::tryLockExclusive()
{
    int result;
    do
        result = ::flock(fd_, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

int File::close()
{
    if (fd_ < 0)
        return 0;
    unmap();
    mapReads_ = false;
    knownLength_ = -1;
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : -1;
}

bool fileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool isEnterableDirectory(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool removeFile(const std::string& path)
{
    if (injected(Op::Unlink))
        return false;
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

std::string linkTarget(const std::string& path)
{
    std::filesystem::path at = path;
    std::error_code error;
    // As many links as the system itself follows before it gives up.
    for (int links = 0; links < 40 && std::filesystem::is_symlink(at, error); ++links) {
        const std::filesystem::path next = std::filesystem::read_symlink(at, error);
        if (error)
            break;
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    return at.string();
}

bool renameFile(const std::string& from, const std::string& to)
{
    if (injected(Op::Rename))
        return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool changeDirectory(const std::string& path, std::string& reason)
{
    if (::chdir(path.c_str()) == 0)
        return true;
    reason = std::strerror(errno);
    return false;
}

} // namespace platform
