/*
 * Maps each locked file, known by device and inode, to one entry that holds the descriptor
 * carrying the flock and a count of FileLock holders. take() opens the file to learn its key, then
 * either joins an existing entry or locks its fresh descriptor. release() lowers the count and
 * closes the descriptor when the last holder goes. entries() drops what a forked child inherited
 * before the table is used.
 */
#include "platform/filelock.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

struct Entry {
    int fd = -1; // the locked descriptor
    int holders = 0;
};

using Key = std::pair<uint64_t, uint64_t>;

// The entries of this process. A child forked while locks were held
// inherits the table and the locked descriptors, but not the right to
// work on the files: it forgets them (closing its copies leaves the
// parent's locks in place) and takes locks of its own.
std::map<Key, Entry>& entries()
{
    static std::map<Key, Entry> table;
    static pid_t owner = ::getpid();
    // A pid different from the one that built the table means this is a forked child; closing its
    // copies does not unlock, so the parent's flock stays in place.
    if (owner != ::getpid()) {
        for (const auto& [key, entry] : table)
            ::close(entry.fd);
        table.clear();
        owner = ::getpid();
    }
    return table;
}

Key keyOf(const struct stat& st) { return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)}; }

int lockWithoutWaiting(int fd)
{
    int result;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    return result;
}

} // namespace

FileLock::~FileLock() { release(); }

FileLock::FileLock(FileLock&& other) noexcept
    : device_(other.device_), inode_(other.inode_), held_(std::exchange(other.held_, false))
{
}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        release();
        device_ = other.device_;
        inode_ = other.inode_;
        held_ = std::exchange(other.held_, false);
    }
    return *this;
}

FileLock FileLock::take(const std::string& path, Result& result)
{
    FileLock lock;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (fd >= 0)
            ::close(fd);
        result = Result::failed;
        return lock;
    }
    const Key key = keyOf(st);
    auto& table = entries();
    // A file this process already locks only gains a holder; the fresh descriptor is closed,
    // because flocking it would be refused by the lock this process already has.
    if (auto found = table.find(key); found != table.end()) {
        ::close(fd);
        ++found->second.holders;
    } else if (lockWithoutWaiting(fd) == 0) {
        table[key] = Entry{fd, 1};
    } else {
        // errno is read before close() can change it: EWOULDBLOCK means another process holds the
        // lock, and any other error is a failure.
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        result = busy ? Result::busy : Result::failed;
        return lock;
    }
    lock.device_ = key.first;
    lock.inode_ = key.second;
    lock.held_ = true;
    result = Result::held;
    return lock;
}

void FileLock::release()
{
    if (!held_)
        return;
    held_ = false;
    auto& table = entries();
    const auto found = table.find({device_, inode_});
    // A key missing from the table, as after a forked child cleared it, only drops this holder's
    // claim.
    if (found == table.end() || --found->second.holders > 0)
        return;
    ::close(found->second.fd);
    table.erase(found);
}

int FileLock::holders(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return 0;
    const auto found = entries().find(keyOf(st));
    return found == entries().end() ? 0 : found->second.holders;
}

} // namespace platform
