#include "platform/file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
constexpr mode_t createPermissions = S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;
int writeFailures = 0;
} // namespace

WriteFailure::WriteFailure() { ++writeFailures; }
WriteFailure::~WriteFailure() { --writeFailures; }

File::~File() { close(); }

File::File(File&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

File& File::operator=(File&& other) noexcept
{
    if (this != &other) {
        close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

File File::open(const std::string& path, Access access)
{
    const int flags = access == Access::ReadOnly ? O_RDONLY : O_RDWR;
    return File(::open(path.c_str(), flags | O_CLOEXEC));
}

File File::create(const std::string& path)
{
    return File(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, createPermissions));
}

int64_t File::readAt(int64_t offset, void* buffer, size_t length) const
{
    if (fd_ < 0 || offset < 0)
        return -1;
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
    if (fd_ < 0 || offset < 0)
        return -1;
    if (writeFailures > 0) {
        errno = ENOSPC;
        return -1;
    }
    const auto* in = static_cast<const char*>(buffer);
    size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pwrite(fd_, in + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 && done == 0 ? -1 : static_cast<int64_t>(done);
        done += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(done);
}

int64_t File::size() const
{
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0)
        return -1;
    return static_cast<int64_t>(st.st_size);
}

int File::sync() { return fd_ >= 0 && ::fsync(fd_) == 0 ? 0 : -1; }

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

bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }

bool changeDirectory(const std::string& path, std::string& reason)
{
    if (::chdir(path.c_str()) == 0)
        return true;
    reason = std::strerror(errno);
    return false;
}

} // namespace platform
